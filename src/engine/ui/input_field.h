// InputField: a line of text the player types. A press focuses it; typed text goes in at the
// caret; Backspace, Delete, Left, Right, Home and End edit and move; Return (or a press elsewhere)
// ends the edit and Escape ends it with the text it had when the edit began. Every change runs
// the change handlers, every end of an edit the end handlers. The text shows in textComponent
// (with a caret while focused), the placeholder while the text is empty.
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/input/input.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace kubrelo {

enum class InputContentType : uint8_t {
  Standard,
  IntegerNumber,  // digits, with one leading minus sign
  DecimalNumber,  // digits and one decimal point, with one leading minus sign
};

class InputField : public Selectable {
 public:
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  /// The most characters the text may hold (0: no limit).
  int characterLimit = 0;
  InputContentType contentType = InputContentType::Standard;
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  /// Replaces the text, kept to the content type and the limit as typing is; handlers run when
  /// it changes. The caret goes to the end.
  void SetText(const std::string& text) { Replace(text, true); }
  void SetTextWithoutNotify(const std::string& text) { Replace(text, false); }

  bool isFocused() const { return focused_; }
  /// Focuses the field for typing (the UI system sends it the keyboard).
  void ActivateInputField();
  /// Ends the edit: the end handlers run.
  void DeactivateInputField();
  /// One key or piece of typed text, as the focused field receives them.
  void ProcessKey(const KeyEvent& key);
  /// The caret's place, in bytes of the text.
  size_t caret() const { return caret_; }

  std::string_view TypeName() const override { return "InputField"; }
  void OnPointerDown(Vec2 screen, const DrawContext& context) override;
  void Awake() override;
  void OnDisable() override;

 private:
  std::string Accept(const std::string& typed, size_t at) const;
  void Replace(const std::string& text, bool notify);
  void Changed(bool notify);
  void ShowText() const;
  std::string text_, textAtFocus_;
  size_t caret_ = 0;
  bool focused_ = false;
};

/// The number of characters (code points) of UTF-8 text.
size_t Utf8Length(const std::string& text);

}  // namespace kubrelo
