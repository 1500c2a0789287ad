// Where the game's font is: DejaVu Sans from Debian's fonts-dejavu-core. The build finds it when
// it is configured, copies it into the game's data folder (build/<preset>/data/fonts/, installed
// to share/kubrelo/fonts/) and records where it found it as a last resort for binaries that run
// outside the build folder, such as the tests.
#pragma once

#include <string>

namespace kubrelo {

/// The font file to draw text with: $KUBRELO_FONT when set, else fonts/DejaVuSans.ttf in the game's
/// data folder, else the file the build found; "" when none of them exists.
std::string FindFontFile();

}  // namespace kubrelo
