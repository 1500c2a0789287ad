/*
 * Edits one line of text from key events, with the caret kept as a byte offset that must stay on a
 * character boundary of the UTF-8 text. Typed and assigned text both pass through Printable and
 * then Accept before they are stored. Focus brackets an edit: gaining it saves the text for Escape
 * to restore, and losing it reports the end of the edit. The label is a copy, refreshed by
 * ShowText after each change of text, caret or focus.
 */
#include "engine/ui/input_field.h"

#include "engine/core/utf8.h"
#include "engine/ui/ui_system.h"

namespace kubrelo {

namespace {

// True for the bytes 10xxxxxx, which follow the lead byte of a longer character.
bool Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Steps back over a whole character: from offset 2 in a text of one two-byte character it returns
// 0, not 1.
size_t PreviousBoundary(const std::string& s, size_t at) {
  if (at == 0) return 0;
  --at;
  while (at > 0 && Continuation(s[at])) --at;
  return at;
}

size_t NextBoundary(const std::string& s, size_t at) {
  if (at >= s.size()) return s.size();
  ++at;
  while (at < s.size() && Continuation(s[at])) ++at;
  return at;
}

// Drops every byte that does not begin well-formed UTF-8 (overlong forms, surrogates and code
// points past U+10FFFF included, so that what is typed can always be written as JSON) and the
// control characters (typed text never holds a line break).
std::string Printable(const std::string& typed) {
  std::string out;
  for (size_t i = 0; i < typed.size();) {
    auto lead = static_cast<unsigned char>(typed[i]);
    size_t len = Utf8SequenceLength(std::string_view(typed).substr(i));
    if (len == 0) {
      // Skipping a single byte lets the scan pick up again at the next well-formed character.
      ++i;
      continue;
    }
    if (len > 1 || (lead >= 0x20 && lead != 0x7F)) out.append(typed, i, len);
    i += len;
  }
  return out;
}

}  // namespace

size_t Utf8Length(const std::string& text) {
  size_t n = 0;
  for (char c : text) n += !Continuation(c);
  return n;
}

void InputField::Awake() {
  Selectable::Awake();
  ShowText();
}

void InputField::OnDisable() {
  if (focused_) DeactivateInputField();
}

std::string InputField::Accept(const std::string& typed, size_t at) const {
  // What of the typed text may go in at that place: the content type's characters, up to the limit.
  std::string result;
  // A working copy, so that each accepted character counts towards the limit, the sign and the
  // point for those after it. For a decimal field, "1-2.3.4" typed into an empty text gives
  // "12.34": the minus is not at the start and the second point is a repeat.
  std::string current = text_;
  for (size_t i = 0; i < typed.size();) {
    size_t next = NextBoundary(typed, i);
    std::string ch = typed.substr(i, next - i);
    i = next;
    if (characterLimit > 0 && Utf8Length(current) >= static_cast<size_t>(characterLimit)) break;
    if (contentType != InputContentType::Standard) {
      // A multi-byte character becomes '\0', which fails all three tests below.
      char c = ch.size() == 1 ? ch[0] : '\0';
      bool digit = c >= '0' && c <= '9';
      bool minus = c == '-' && at == 0 && (current.empty() || current[0] != '-');
      bool point = contentType == InputContentType::DecimalNumber && c == '.' &&
                   current.find('.') == std::string::npos;
      if (!digit && !minus && !point) continue;
      // With "-5" and the caret at 0, a typed 3 would otherwise give "3-5".
      if (at == 0 && !current.empty() && current[0] == '-' && !minus)
        continue;  // nothing before the sign
    }
    current.insert(at, ch);
    at += ch.size();
    result += ch;
  }
  return result;
}

void InputField::Replace(const std::string& text, bool notify) {
  std::string old = text_;
  // Emptied first, so that the old text does not use up the limit or block a sign or point in the
  // new one.
  text_.clear();
  caret_ = 0;
  std::string accepted = Accept(Printable(text), 0);
  text_ = accepted;
  caret_ = text_.size();
  if (text_ != old) Changed(notify);
  ShowText();
}

void InputField::Changed(bool notify) {
  ShowText();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (focused_) return;
  focused_ = true;
  textAtFocus_ = text_;
  caret_ = text_.size();
  scene().GetSystem<UiSystem>().SetFocus(this);
  ShowText();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the calls below, so a nested deactivation returns at once and onEndEdit fires
  // once. Listeners run last and find the caret mark already gone from the label.
  focused_ = false;
  scene().GetSystem<UiSystem>().ClearFocus(this);
  ShowText();
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerDown(Vec2, const DrawContext&) {
  ActivateInputField();
}

void InputField::ProcessKey(const KeyEvent& key) {
  if (!focused_) return;
  switch (key.key) {
    case Key::Text: {
      std::string accepted = Accept(Printable(key.text), caret_);
      if (accepted.empty()) return;
      text_.insert(caret_, accepted);
      caret_ += accepted.size();
      Changed(true);
      return;
    }
    case Key::Backspace: {
      if (caret_ == 0) return;
      size_t from = PreviousBoundary(text_, caret_);
      text_.erase(from, caret_ - from);
      caret_ = from;
      Changed(true);
      return;
    }
    case Key::Delete: {
      if (caret_ >= text_.size()) return;
      text_.erase(caret_, NextBoundary(text_, caret_) - caret_);
      Changed(true);
      return;
    }
    case Key::Left:
      caret_ = PreviousBoundary(text_, caret_);
      break;
    case Key::Right:
      caret_ = NextBoundary(text_, caret_);
      break;
    case Key::Home:
      caret_ = 0;
      break;
    case Key::End:
      caret_ = text_.size();
      break;
    case Key::Return:
      DeactivateInputField();
      return;
    case Key::Escape:
      // The text is put back before deactivating, so onEndEdit reports the restored text. The
      // caret moves too, since its old offset may lie past the end of a shorter text.
      if (text_ != textAtFocus_) {
        text_ = textAtFocus_;
        caret_ = text_.size();
        Changed(true);
      }
      DeactivateInputField();
      return;
    case Key::F3:
      return;  // not an editing key
  }
  ShowText();
}

void InputField::ShowText() const {
  if (Text* t = textComponent.get()) {
    std::string shown = text_;
    // The caret mark goes only into the copy: "ab" with the caret at 1 shows as "a|b" while text_
    // stays "ab".
    if (focused_) shown.insert(caret_, "|");
    t->text = shown;
  }
  if (Graphic* p = placeholder.get()) p->controlAlpha = text_.empty() && !focused_ ? 1.0f : 0.0f;
}

}  // namespace kubrelo
