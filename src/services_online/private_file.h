// Replacing a file that only its owner may read (mode 0600 from the moment it exists), as
// WriteFileAtomically does for other files: a crash leaves the old content or the new, whole.
#pragma once

#include <string>

namespace kubrelo {

bool WritePrivateFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace kubrelo
