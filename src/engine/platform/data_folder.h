// Where the game's data (settings, fonts, assets) is: beside the binary in a build, in the
// installed data folder once installed, or where $KUBRELO_DATA_DIR says.
#pragma once

#include <string>

namespace kubrelo {

/// The folder of the game's installed data (settings, assets): $KUBRELO_DATA_DIR when set, else
/// the first of <executable dir>/data and the installed data folder (InstalledDataDir) that
/// exists. The executable is the one /proc/self/exe names, or (where /proc is not mounted, as in
/// a bare chroot) the one the program was started as (RememberProgramName).
std::string FindGameDataDir();

/// Keeps argv[0] for FindGameDataDir.
void RememberProgramName(std::string argv0);

/// The file a program started as argv0 runs from: argv0 itself when it names a path (has a '/'),
/// else the first executable file of that name in the folders of `path` (PATH, ':' between
/// them); empty when there is none.
std::string ProgramFile(const std::string& argv0, const std::string& path);

/// Where the install puts the game's data, seen from the folder of its binary: the relative path
/// from CMAKE_INSTALL_BINDIR to CMAKE_INSTALL_DATADIR/kubrelo ("../share/games/kubrelo" in
/// Debian's games layout), or an absolute folder when the build was configured with one.
std::string InstalledDataDir();

/// The data folder beside an executable file: <dir>/data or <dir>/`installed` (relative to
/// <dir> unless absolute), the first that exists; <dir>/data when neither does.
std::string DataDirBeside(const std::string& executable,
                          const std::string& installed = InstalledDataDir());

}  // namespace kubrelo
