// Where the game's font is: DejaVu Sans from Debian's fonts-dejavu-core. The build finds it when
// it is configured and copies it into the build's data folder (build/<preset>/data/fonts/); the
// installed game reads the system's copy where the build found it or where Debian puts it.
#pragma once

#include <string>

namespace kubrelo {

/// The font file to draw text with: $KUBRELO_FONT when set, else fonts/DejaVuSans.ttf in the game's
/// data folder, else the file the build found, else Debian's fonts-dejavu-core file; "" when none
/// of them exists.
std::string FindFontFile();

}  // namespace kubrelo
