// The developer overlay: a canvas of its own over everything, with the frame-rate label
// (FPSDisplay) and the last log line and its trace (LogCallback). It is always in the scene tree
// and hidden by default; F3 shows and hides it. Hidden, its components do not run, so the log
// mirror is subscribed only while the overlay is shown.
#pragma once

namespace kubrelo {

class Object;
class Scene;

/// Adds "DevOverlayCanvas" (with its "DevOverlay" panel, inactive) and the F3 key to a scene;
/// returns the panel.
Object& AddDeveloperOverlay(Scene& scene);

}  // namespace kubrelo
