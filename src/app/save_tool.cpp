#include "app/save_tool.h"

#include <iostream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/utf8.h"
#include "engine/platform/atomic_file.h"
#include "menu/save_codec.h"
#include "menu/save_json.h"

namespace kubrelo {

namespace {

// Standard input larger than this is not a save's JSON (a 25-skin save is about 800 bytes of
// JSON; the largest skin list the JSON form takes is about 110 MiB).
constexpr size_t kMaxJsonBytes = size_t{256} << 20;
// A save's JSON nests two deep (the object, the skin list); past this a document is not one,
// and is refused before the parser builds it.
constexpr int kMaxJsonDepth = 64;

// The byte offset of the first bracket past kMaxJsonDepth, or npos. Brackets inside strings do
// not count; anything else malformed is left to the parser.
size_t TooDeepAt(const std::string& text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string::npos;
}

int Show(const std::string& file, std::ostream& out, std::ostream& err) {
  std::vector<uint8_t> bytes;
  if (FileResult read = ReadWholeFile(file, kMaxSaveFileBytes, &bytes); !read) {
    err << "kubrelo save: " << EscapeForTerminal(read.error()) << "\n";
    return 1;
  }
  Save save;
  std::string error;
  if (!DecodeSave(bytes, &save, &error)) {
    err << "kubrelo save: " << EscapeForTerminal(file)
        << " is not a readable save: " << EscapeForTerminal(error) << "\n";
    return 1;
  }
  out << SaveToJson(save).dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
  return 0;
}

int Write(const std::string& file, std::istream& in, std::ostream& err) {
  std::string text;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    text.append(buffer, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxJsonBytes) {
      err << "kubrelo save: standard input is larger than " << kMaxJsonBytes
          << " bytes; that is not a save\n";
      return 1;
    }
  }
  if (size_t at = TooDeepAt(text); at != std::string::npos) {
    err << "kubrelo save: standard input is not a save: it nests deeper than " << kMaxJsonDepth
        << " levels at byte " << at << "\n";
    return 1;
  }
  nlohmann::ordered_json json;
  try {
    json = nlohmann::ordered_json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    // Malformed text, and numbers no double can hold (1E400), are both refused here.
    err << "kubrelo save: standard input is not JSON: " << EscapeForTerminal(e.what()) << "\n";
    return 1;
  }
  Save save;
  std::string error;
  if (!SaveFromJson(json, &save, &error)) {
    err << "kubrelo save: standard input is not a save: " << EscapeForTerminal(error) << "\n";
    return 1;
  }
  std::vector<uint8_t> bytes = EncodeSave(save);
  if (FileResult written = WriteFileAtomically(file, bytes); !written) {
    err << "kubrelo save: " << EscapeForTerminal(written.error()) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

std::string SaveToolUsage() {
  return "  kubrelo save show FILE    print a save file as JSON\n"
         "  kubrelo save write FILE   write a save file from JSON on standard input\n";
}

int RunSaveTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                std::ostream& err) {
  if (args.size() == 2 && args[0] == "show") return Show(args[1], out, err);
  if (args.size() == 2 && args[0] == "write") return Write(args[1], in, err);
  err << "usage:\n" << SaveToolUsage();
  return 2;
}

int RunSaveTool(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 2; i < argc; ++i) args.emplace_back(argv[i]);
  return RunSaveTool(args, std::cin, std::cout, std::cerr);
}

}  // namespace kubrelo
