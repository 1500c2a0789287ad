#include "engine/core/runtime.h"
#include "engine/ui/text.h"
#include "fx/fps_display.h"

#include <string>

namespace kubrelo {

void FPSDisplay::Update() {
  if (current > 0.5f) {
    current = 0;
    // A frame of no measurable real time has no rate: keep the last one rather than divide by 0.
    float real = time().unscaledDeltaTime;
    if (real > 0) avgFrameRate = static_cast<int>(1.0f / real);
    if (Text* label = display_Text.get()) label->text = std::to_string(avgFrameRate);
    return;
  }
  current += time().deltaTime;
}

}  // namespace kubrelo
