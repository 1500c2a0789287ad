// Local notifications that the game itself delivers while it runs: a scheduled notification waits
// its delay in game time, then is delivered once, unless it was cancelled first. Every
// notification stays in the record with its state, in the order it was scheduled, so that tests
// and the headless dump ("notifications") can tell what was scheduled, cancelled and delivered.
//
// Two deliveries share the queue:
//  - DesktopNotifications shows a freedesktop desktop notification by running `gdbus call` on
//    the session bus (argv only, no shell; the texts are passed as quoted GVariant strings). With
//    no session bus, no gdbus, or when the call fails (no notification server), it writes a log
//    line instead.
//  - HeadlessNotifications writes only the log line (headless runs and tests).
//
// The service is installed on the runtime as NotificationService and added as a runtime system
// (BeginFrame delivers what is due), e.g. InstallNotifications below.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/platform/notifications.h"

namespace kubrelo {

class ScheduledNotifications : public NotificationService, public RuntimeSystem {
 public:
  enum class State { Pending, Cancelled, Delivered };
  struct Entry {
    LocalNotification notification;
    double dueAt = 0;  // seconds on the service's clock
    State state = State::Pending;
  };

  /// now: the clock the delays run on (game seconds).
  explicit ScheduledNotifications(std::function<double()> now) : now_(std::move(now)) {}

  void CancelAll() override;
  void Schedule(const LocalNotification& notification) override;
  /// Delivers every pending notification whose delay has passed, in scheduling order.
  void BeginFrame(Runtime& runtime) override;

  const std::vector<Entry>& entries() const { return entries_; }
  /// The record as JSON: one object a notification with delay, title, text, iconKind,
  /// iconColor [r, g, b, a], state ("pending", "cancelled", "delivered"), cancelled, delivered.
  nlohmann::ordered_json ToJson() const;

 protected:
  /// Shows the notification to the player (called once per notification).
  virtual void Deliver(Runtime& runtime, const LocalNotification& notification) = 0;

 private:
  std::function<double()> now_;
  std::vector<Entry> entries_;
};

/// The log line that stands for a notification nobody can see.
std::string NotificationLogLine(const LocalNotification& notification);

class HeadlessNotifications final : public ScheduledNotifications {
 public:
  using ScheduledNotifications::ScheduledNotifications;

 protected:
  void Deliver(Runtime& runtime, const LocalNotification& notification) override;
};

class DesktopNotifications final : public ScheduledNotifications {
 public:
  using ScheduledNotifications::ScheduledNotifications;
  ~DesktopNotifications() override;
  void BeginFrame(Runtime& runtime) override;

  /// The arguments of the `gdbus call` that shows the notification (tests check the quoting).
  static std::vector<std::string> GdbusArguments(const LocalNotification& notification);
  /// A GVariant text literal for the string: double-quoted, with \ and " escaped and control
  /// characters written as \uXXXX, so that gdbus reads back exactly the same string.
  static std::string GVariantString(const std::string& text);

 protected:
  void Deliver(Runtime& runtime, const LocalNotification& notification) override;

 private:
  struct Running {
    int pid;
    LocalNotification notification;
  };
  void Reap(Runtime& runtime, bool wait);
  std::vector<Running> running_;
};

/// Installs the service as NotificationService and as a runtime system, on game time.
/// headless: HeadlessNotifications, else DesktopNotifications. Returns it.
ScheduledNotifications& InstallNotifications(Runtime& runtime, bool headless);

}  // namespace kubrelo
