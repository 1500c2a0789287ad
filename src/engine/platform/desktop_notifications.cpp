/*
 * Keeps a record of scheduled notifications and, once a frame, hands those that are due to a
 * Deliver method that either logs them or starts a gdbus process. The desktop variant never waits
 * for that process within a frame: Deliver stores its pid, and the Reap at the start of later
 * frames collects the result. A notification that could not be shown ends as a log line, whether
 * the bus was missing, the start failed or the call itself failed.
 */
#include "engine/platform/desktop_notifications.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace kubrelo {

namespace {

const char* StateName(ScheduledNotifications::State state) {
  switch (state) {
    case ScheduledNotifications::State::Pending:
      return "pending";
    case ScheduledNotifications::State::Cancelled:
      return "cancelled";
    case ScheduledNotifications::State::Delivered:
      return "delivered";
  }
  return "pending";
}

// Whether a session bus can be reached at all: without one there is no notification server.
bool HasSessionBus() {
  // Only looks for an address and does not connect. If no bus answers there, gdbus fails and Reap
  // writes the log line.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
    return true;
  if (const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR"); runtimeDir && *runtimeDir) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(runtimeDir) / "bus", ec);
  }
  return false;
}

}  // namespace

// Entries are marked, not erased, so the record stays complete; delivered ones keep their state.
void ScheduledNotifications::CancelAll() {
  for (Entry& entry : entries_)
    if (entry.state == State::Pending) entry.state = State::Cancelled;
}

void ScheduledNotifications::Schedule(const LocalNotification& notification) {
  // The due time is fixed here: scheduled at 10 with a delay of 5, it is due at 15. A delay of
  // zero is due at the next check.
  entries_.push_back({notification, now_() + notification.delaySeconds, State::Pending});
}

void ScheduledNotifications::BeginFrame(Runtime& runtime) {
  double now = now_();
  // Goes by index and reads the size again each round, because Deliver may schedule more and so
  // move the vector's storage; an iterator or reference would then dangle.
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].state != State::Pending || entries_[i].dueAt > now) continue;
    // Set before Deliver, so a CancelAll called from within it cannot mark this entry as
    // cancelled.
    entries_[i].state = State::Delivered;
    LocalNotification shown = entries_[i].notification;  // Deliver may schedule more
    Deliver(runtime, shown);
  }
}

nlohmann::ordered_json ScheduledNotifications::ToJson() const {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Entry& entry : entries_) {
    const LocalNotification& n = entry.notification;
    nlohmann::ordered_json item;
    item["delay"] = n.delaySeconds;
    item["title"] = n.title;
    item["text"] = n.text;
    item["iconKind"] = static_cast<int>(n.smallIcon);
    item["iconColor"] = {n.smallIconColor.r, n.smallIconColor.g, n.smallIconColor.b,
                         n.smallIconColor.a};
    item["state"] = StateName(entry.state);
    item["cancelled"] = entry.state == State::Cancelled;
    item["delivered"] = entry.state == State::Delivered;
    list.push_back(item);
  }
  return list;
}

std::string NotificationLogLine(const LocalNotification& notification) {
  return "Notification: " + notification.title + ": " + notification.text;
}

void HeadlessNotifications::Deliver(Runtime& runtime, const LocalNotification& notification) {
  runtime.log().Write(NotificationLogLine(notification));
}

DesktopNotifications::~DesktopNotifications() {
  // A call still running is left to finish on its own; only its zombie would remain, and the
  // process is ending anyway.
}

std::string DesktopNotifications::GVariantString(const std::string& text) {
  std::string out = "\"";
  // Unsigned, so that the bytes of UTF-8 characters (0x80 and up) pass through unchanged; as
  // negative chars they would count as control characters.
  for (unsigned char c : text) {
    if (c == '\\' || c == '"') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// gdbus parses each method argument as GVariant text, so the strings must go through
// GVariantString, and the others carry their type ("@u 0" is an unsigned 0, meaning that no
// earlier notification is replaced). The timeout of 5 seconds limits how long a call waits for an
// answer.
std::vector<std::string> DesktopNotifications::GdbusArguments(const LocalNotification& n) {
  // org.freedesktop.Notifications.Notify(app_name, replaces_id, app_icon, summary, body,
  // actions, hints, expire_timeout): the app's name and icon, no actions, the server's default
  // timeout.
  return {"gdbus",
          "call",
          "--session",
          "--timeout",
          "5",
          "--dest",
          "org.freedesktop.Notifications",
          "--object-path",
          "/org/freedesktop/Notifications",
          "--method",
          "org.freedesktop.Notifications.Notify",
          GVariantString("Kubrelo"),
          "@u 0",
          GVariantString("kubrelo"),
          GVariantString(n.title),
          GVariantString(n.text),
          "@as []",
          "@a{sv} {}",
          "@i -1"};
}

void DesktopNotifications::Deliver(Runtime& runtime, const LocalNotification& notification) {
  if (!HasSessionBus()) {
    runtime.log().Write(NotificationLogLine(notification));
    return;
  }
#ifdef __EMSCRIPTEN__
  // A page has no session bus and starts no programs (HasSessionBus is false there).
  (void)notification;
#else
  std::vector<std::string> args = GdbusArguments(notification);
  std::vector<char*> argv;
  // argv points into the strings of args, so args must stay alive and unchanged until the spawn
  // has returned.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // gdbus prints the reply and its errors; without these two redirections they would appear in the
  // game's own output.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // Returns the error number itself instead of setting errno, and pid is meaningful only when it
  // is 0. The child gets the game's environment, where gdbus finds the bus address.
  int failed = posix_spawnp(&pid, "gdbus", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) {
    runtime.log().Write(NotificationLogLine(notification));
    return;
  }
  // The call is reaped by a later frame, so the game never waits for the bus.
  running_.push_back({static_cast<int>(pid), notification});
#endif
}

void DesktopNotifications::BeginFrame(Runtime& runtime) {
  // Comes before delivery, so a call started in this frame is first looked at in the next one.
  Reap(runtime, false);
  ScheduledNotifications::BeginFrame(runtime);
}

void DesktopNotifications::Reap(Runtime& runtime, bool wait) {
  // i advances only past calls that are still running; erasing one moves the next into its place.
  for (size_t i = 0; i < running_.size();) {
    int status = 0;
    // With WNOHANG a running call gives 0 at once; with wait set, this blocks until the process
    // ends.
    pid_t done = waitpid(running_[i].pid, &status, wait ? 0 : WNOHANG);
    if (done == 0) {
      ++i;
      continue;
    }
    // A call that failed (no notification server on the bus) leaves the log line instead.
    if (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      runtime.log().Write(NotificationLogLine(running_[i].notification));
    // A collected pid must not be waited for again, since the system may give the number to
    // another process.
    running_.erase(running_.begin() + static_cast<long>(i));
  }
}

ScheduledNotifications& InstallNotifications(Runtime& runtime, bool headless) {
  // Holds the runtime by reference, so the service must not be used after the runtime is gone.
  auto clock = [&runtime] { return runtime.time().time; };
  std::unique_ptr<ScheduledNotifications> service;
  if (headless) {
    service = std::make_unique<HeadlessNotifications>(clock);
  } else {
    service = std::make_unique<DesktopNotifications>(clock);
  }
  // Taken while the pointer still holds the object: the next line gives up ownership, and the
  // reference serves both the system list and the caller.
  ScheduledNotifications& ref = *service;
  runtime.Install<NotificationService>(std::move(service));
  runtime.AddRuntimeSystem(&ref);
  return ref;
}

}  // namespace kubrelo
