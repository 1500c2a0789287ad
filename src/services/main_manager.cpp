/*
 * Connects the test screen's buttons to the shared game-services calls, handing each call that has
 * an outcome a function that adds text to the on-screen label. The score button first parses the
 * typed text and sends nothing unless it is a valid number.
 */
#include "services/main_manager.h"

#include <charconv>
#include <cstdint>

#include "engine/core/runtime.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

namespace kubrelo {

void MainManager::Awake() {
  SetUpGameServices(runtime());
}

AppendText MainManager::Append() const {
  // The label is held weakly: an answer that comes after the screen is gone changes nothing.
  return [label = txtLog](const std::string& text) {
    if (Text* t = label.get()) t->text += text;
  };
}

void MainManager::OnBtnLoginClicked() {
  SignInOrName(runtime(), Append());
}

void MainManager::OnBtnLogoutClicked() {
  SignOutOfGameServices(runtime());
}

void MainManager::OnBtnQuitClicked() {
  runtime().Quit();
}

void MainManager::OnBtnShowLeaderboardClicked() {
  ShowGameLeaderboard(runtime(), Append());
}

// Both a missing input field and unusable text end the call silently, with nothing logged or
// appended.
void MainManager::OnBtnReportScoreClicked() {
  if (!inputScore) return;
  auto score = ParseScore(inputScore->text());
  if (!score) return;
  ReportToLeaderboard(runtime(), static_cast<int64_t>(*score), Append());
}

std::optional<int> MainManager::ParseScore(const std::string& text) {
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  size_t begin = 0, end = text.size();
  while (begin < end && isSpace(text[begin])) ++begin;
  while (end > begin && isSpace(text[end - 1])) --end;
  bool plus = begin < end && text[begin] == '+';
  if (plus) ++begin;  // from_chars takes a minus sign only
  // Without the last test "+-7" would lose its plus and be read as -7. Empty or blank text and a
  // lone "+" stop here too.
  if (begin == end || text[begin] == '+' || (plus && text[begin] == '-')) return std::nullopt;
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data() + begin, text.data() + end, value);
  // "2147483648" fails through ec as out of range, while "12a" parses 12 but leaves ptr at the
  // "a", short of the end.
  if (ec != std::errc() || ptr != text.data() + end) return std::nullopt;
  return value;
}

}  // namespace kubrelo
