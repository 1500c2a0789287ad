// The local-notification service: notifications that the platform shows to the player after a
// delay, outside the game. The game cancels all of them (a reset, the terms panel) and schedules
// the hot-time reminder. Front ends install their implementation on the runtime; tests install
// RecordingNotifications (recording_notifications.h).
#pragma once

#include <string>

#include "engine/core/math.h"

namespace kubrelo {

/// The service's small-icon kinds, in its order (Message is 4).
enum class NotificationIcon { Bell = 0, Clock = 1, Event = 2, Heart = 3, Message = 4, Star = 5 };

struct LocalNotification {
  float delaySeconds = 0;
  std::string title;
  std::string text;
  std::string tickerText;
  NotificationIcon smallIcon = NotificationIcon::Bell;
  Color smallIconColor;
  bool largeIconIsAppIcon = true;
  bool sound = true;
  bool vibrate = true;
  bool light = true;
  bool repeats = false;
  friend bool operator==(const LocalNotification&, const LocalNotification&) = default;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  /// Cancels every notification scheduled and not yet shown.
  virtual void CancelAll() = 0;
  /// Schedules one notification to appear once after its delay.
  virtual void Schedule(const LocalNotification& notification) = 0;
};

}  // namespace kubrelo
