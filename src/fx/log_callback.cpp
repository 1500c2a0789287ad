/*
 * Copies messages from the runtime's log to two labels while subscribed; token_ is zero exactly
 * when there is no subscription.
 */
#include "fx/log_callback.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/text.h"

namespace kubrelo {

LogCallback::~LogCallback() {
  Unsubscribe();
}

void LogCallback::OnEnable() {
  if (token_ != 0) return;
  log_ = &log();
  token_ = log_->Subscribe([this](const std::string& line, const std::string& trace) {
    HandleLog(line, trace, LogType::Log);
  });
}

void LogCallback::OnDisable() {
  Unsubscribe();
}

void LogCallback::OnDestroy() {
  Unsubscribe();
}

void LogCallback::Unsubscribe() {
  // Disabling, destroying and the destructor all end here, so a repeated call finds a zero token
  // and never touches log_.
  if (token_ == 0) return;
  log_->Unsubscribe(token_);
  token_ = 0;
}

void LogCallback::HandleLog(const std::string& logString, const std::string& stackTrace,
                            LogType /*type*/) {
  if (Text* label = output.get()) label->text = logString;
  if (Text* label = stack.get()) label->text = stackTrace;
}

}  // namespace kubrelo
