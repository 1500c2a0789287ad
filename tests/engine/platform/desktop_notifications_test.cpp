/*
 * Checks scheduled notifications, which wait in game time and are written to the runtime's log
 * when delivered, and the quoting of texts for the gdbus command line. The scheduling tests load
 * an empty scene, install the headless service, schedule reminders and run frames, then read the
 * service's entries and count log lines. The quoting tests call static functions and need no
 * runtime.
 */
#include "engine/platform/desktop_notifications.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/scene.h"

namespace kubrelo {
namespace {

LocalNotification Reminder(float delay, std::string text = "reminder") {
  LocalNotification n;
  n.delaySeconds = delay;
  n.title = "Kubrelo";
  n.text = std::move(text);
  n.smallIcon = NotificationIcon::Message;
  n.smallIconColor = {0, 0.6f, 1, 1};
  return n;
}

int CountLines(const Runtime& rt, const std::string& line) {
  // Only whole lines that are equal count, so a delivery with any other text is not included.
  const auto& lines = const_cast<Runtime&>(rt).log().lines();
  return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// A runtime with an empty scene (frames run only with a scene loaded).
void LoadEmptyScene(Runtime& rt) {
  rt.RegisterScene("Empty", [](Scene&) {});
  rt.LoadScene("Empty");
}

// Runs frames of 1/60 s until the game time reaches `seconds`.
void RunUntil(Runtime& rt, double seconds) {
  while (rt.time().time < seconds) rt.RunFrame(1.0f / 60, 1.0f / 60);
}

TEST(ScheduledNotifications, DeliversOnceAfterItsDelayInGameTime) {
  Runtime rt;
  rt.log().SetEchoToStderr(false);
  LoadEmptyScene(rt);
  ScheduledNotifications& service = InstallNotifications(rt, /*headless=*/true);
  ASSERT_EQ(rt.Find<NotificationService>(), &service);
  service.Schedule(Reminder(5));

  // Frames are 1/60 s long, so a run can pass its target by up to about 0.017 s; stopping 0.1 s
  // either side of the 5 s delay keeps that from mattering.
  RunUntil(rt, 4.9);
  EXPECT_EQ(service.entries()[0].state, ScheduledNotifications::State::Pending);
  EXPECT_EQ(CountLines(rt, "Notification: Kubrelo: reminder"), 0);
  RunUntil(rt, 5.1);
  EXPECT_EQ(service.entries()[0].state, ScheduledNotifications::State::Delivered);
  // Running on to twice the delay would show a second delivery.
  RunUntil(rt, 10);
  EXPECT_EQ(CountLines(rt, "Notification: Kubrelo: reminder"), 1);
}

TEST(ScheduledNotifications, CancelAllStopsOnlyWhatIsStillPending) {
  Runtime rt;
  rt.log().SetEchoToStderr(false);
  LoadEmptyScene(rt);
  ScheduledNotifications& service = InstallNotifications(rt, true);
  service.Schedule(Reminder(0.1f, "early"));
  RunUntil(rt, 0.5);
  // Scheduled at about 0.5 s, this would be due at about 5.5 s, so without the cancel the run to 6
  // s would deliver it.
  service.Schedule(Reminder(5, "late"));
  service.CancelAll();
  service.Schedule(Reminder(5, "again"));
  RunUntil(rt, 6);

  using State = ScheduledNotifications::State;
  // A cancelled entry keeps its place in the list, so the indices follow the order of scheduling.
  ASSERT_EQ(service.entries().size(), 3u);
  EXPECT_EQ(service.entries()[0].state, State::Delivered);
  EXPECT_EQ(service.entries()[1].state, State::Cancelled);
  EXPECT_EQ(service.entries()[2].state, State::Delivered);
  EXPECT_EQ(CountLines(rt, "Notification: Kubrelo: late"), 0);

  nlohmann::ordered_json dump = service.ToJson();
  EXPECT_EQ(dump[1]["text"], "late");
  EXPECT_EQ(dump[1]["cancelled"], true);
  EXPECT_EQ(dump[1]["delivered"], false);
  EXPECT_EQ(dump[2]["iconKind"], 4);
  EXPECT_FLOAT_EQ(dump[2]["iconColor"][1].get<float>(), 0.6f);
  EXPECT_FLOAT_EQ(dump[2]["delay"].get<float>(), 5.0f);
}

TEST(DesktopNotifications, TextsReachTheBusExactlyAsWritten) {
  // gdbus parses each argument as a GVariant text: quotes, backslashes and control characters
  // in a title or text must not change what arrives, nor add arguments.
  EXPECT_EQ(DesktopNotifications::GVariantString("Kubrelo"), "\"Kubrelo\"");
  EXPECT_EQ(DesktopNotifications::GVariantString("a\"b\\c"), "\"a\\\"b\\\\c\"");
  EXPECT_EQ(DesktopNotifications::GVariantString("x\ny"), "\"x\\u000ay\"");
  EXPECT_EQ(DesktopNotifications::GVariantString("핫타임"), "\"핫타임\"");

  std::vector<std::string> args = DesktopNotifications::GdbusArguments(Reminder(5, "it's \"now\""));
  ASSERT_EQ(args.size(), 19u);
  EXPECT_EQ(args[0], "gdbus");
  EXPECT_EQ(args[14], "\"Kubrelo\"");
  // The apostrophe stays bare because the text is wrapped in double quotes; only the inner double
  // quotes gain a backslash.
  EXPECT_EQ(args[15], "\"it's \\\"now\\\"\"");
}

}  // namespace
}  // namespace kubrelo
