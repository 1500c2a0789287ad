// `kubrelo save show FILE` prints a save file as one JSON object (the 20 members of `Save` by
// name, the skin list as an array of booleans, then `skinListCapacity` and `skinListVersion`);
// `kubrelo save write FILE` reads that JSON on standard input and writes the file (atomically).
// Both take any well-formed `Save` stream, whatever the skin list's length. A damaged file or
// bad JSON gives a message on standard error and exit status 1; a wrong command line, status 2.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace kubrelo {

/// The whole command line, as main() receives it: argv[1] is "save".
int RunSaveTool(int argc, char** argv);

/// The words after "save" ("show FILE" or "write FILE"), with the streams to use.
int RunSaveTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err);

/// The usage lines of the save tool, for --help.
std::string SaveToolUsage();

}  // namespace kubrelo
