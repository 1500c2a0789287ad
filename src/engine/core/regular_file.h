// Whether a path names a regular file, found out without blocking: opening a FIFO for reading
// would wait for a writer that may never come. The readers of the game's own data ask this before
// they open a file with a library that would block.
#pragma once

#include <string>

namespace kubrelo {

bool IsRegularFile(const std::string& path);

}  // namespace kubrelo
