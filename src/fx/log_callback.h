// LogCallback: the on-screen mirror of the runtime's log. It listens to the log exactly while it
// is enabled (and its object active), so a hidden, disabled or removed mirror receives nothing;
// each message replaces the previous one on its two labels.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace kubrelo {

class Log;
class Text;

/// The kinds a log message can have; the mirror shows every kind the same way.
enum class LogType : int { Error, Assert, Warning, Log, Exception };

class LogCallback : public Component {
 public:
  /// Scene: shows the last message.
  Ref<Text> output;
  /// Scene: shows the stack trace of the last message.
  Ref<Text> stack;

  ~LogCallback() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void HandleLog(const std::string& logString, const std::string& stackTrace, LogType type);

  bool subscribed() const { return token_ != 0; }

 private:
  void Unsubscribe();
  Log* log_ = nullptr;  // the log subscribed to (the runtime's, which outlives every scene)
  uint64_t token_ = 0;
};

}  // namespace kubrelo
