#include "fx/fps_display.h"
#include "engine/core/runtime.h"
#include "engine/ui/text.h"

#include <string>

namespace kubrelo {

void FPSDisplay::Update() {
  if (current > 0.5f) {
    current = 0;
    // A frame of no measurable real time has no rate: keep the last one rather than divide by 0.
    // A presented frame's game frames each carry an equal share of its real time.
    int speed = perPresentedFrame ? runtime().gameSpeed() : 1;
    float real = time().unscaledDeltaTime * static_cast<float>(speed);
    if (real > 0) avgFrameRate = static_cast<int>(1.0f / real);
    if (Text* label = display_Text.get()) label->text = std::to_string(avgFrameRate);
    if (Text* unit = speed_Text.get())
      unit->text = speed > 1 ? "fps at " + std::to_string(speed) + "x" : "fps";
    return;
  }
  current += time().deltaTime;
}

}  // namespace kubrelo
