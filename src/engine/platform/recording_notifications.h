// A notification service for tests: it shows nothing and records every call in order, and
// keeps the list of notifications still pending (scheduled since the last CancelAll).
#pragma once

#include <vector>

#include "engine/platform/notifications.h"

namespace kubrelo {

class RecordingNotifications : public NotificationService {
 public:
  struct Call {
    enum class Kind { CancelAll, Schedule } kind;
    LocalNotification notification;  // Schedule only
  };

  void CancelAll() override {
    calls.push_back({Call::Kind::CancelAll, {}});
    pending.clear();
  }
  void Schedule(const LocalNotification& notification) override {
    calls.push_back({Call::Kind::Schedule, notification});
    pending.push_back(notification);
  }

  int CancelAllCount() const {
    int n = 0;
    for (const Call& call : calls) n += call.kind == Call::Kind::CancelAll;
    return n;
  }

  std::vector<Call> calls;
  std::vector<LocalNotification> pending;
};

}  // namespace kubrelo
