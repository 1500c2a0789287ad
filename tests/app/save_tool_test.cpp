// `kubrelo save show|write`: exact in both directions, and a clear refusal of anything damaged.
#include <gtest/gtest.h>

#include <bit>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "../menu/save_fixtures.h"
#include "app/save_tool.h"
#include "engine/platform/temp_directory.h"
#include "menu/save_codec.h"
#include "menu/save_json.h"

namespace kubrelo {
namespace {

// What one run of the tool leaves behind. The tests below expect status 0 for success, 1 for a
// file or input that is refused and 2 for a wrong command line.
struct ToolRun {
  int status;
  std::string out, err;
};

// Runs the tool inside the test process, with string streams in place of the standard ones; paths
// in the arguments still name real files.
ToolRun Tool(std::vector<std::string> args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  int status = RunSaveTool(args, in, out, err);
  return {status, out.str(), err.str()};
}

TEST(SaveToolTest, ShowPrintsTheReferenceJson) {
  for (const char* name : {"played", "reset"}) {
    ToolRun run = Tool({"show", FixturePath(std::string(name) + ".save")});
    EXPECT_EQ(run.status, 0) << run.err;
    // The tool ends its output with one newline more than the reference text.
    EXPECT_EQ(run.out, FileText(FixturePath(std::string(name) + ".json")) + "\n");
    EXPECT_EQ(run.err, "");
  }
}

TEST(SaveToolTest, ShowThenWriteGivesTheSameBytes) {
  TempDirectory dir;
  for (const char* name : {"played.save", "reset.save"}) {
    ToolRun shown = Tool({"show", FixturePath(name)});
    // The output of show goes in as standard input unchanged, so a value that the JSON form lost
    // or rounded would appear as a difference in the bytes.
    ToolRun written = Tool({"write", dir / name}, shown.out);
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(FileBytes(dir / name), FileBytes(FixturePath(name))) << name;
  }
}

// Volumes that are no number, every NaN by its own bits, come back through show and write.
TEST(SaveToolTest, NonFiniteVolumesKeepTheirBitsThroughShowAndWrite) {
  TempDirectory dir;
  // Quiet and signalling NaNs, with either sign and with extra payload bits, then the two
  // infinities.
  for (uint32_t bits : {0x7FC00000u, 0xFFC00000u, 0x7FC00001u, 0x7F800001u, 0xFFFFFFFFu,
                        0x7F800000u, 0xFF800000u}) {
    SCOPED_TRACE(bits);
    Save save;
    std::string error;
    ASSERT_TRUE(DecodeSave(FileBytes(FixturePath("played.save")), &save, &error)) << error;
    save.fxVol = std::bit_cast<float>(bits);
    // Flipping the top bit changes only the sign, so the two volumes always differ: 0x7F800000
    // puts plus infinity in one and minus infinity in the other. Swapped fields would be noticed.
    save.bgmVol = std::bit_cast<float>(bits ^ 0x80000000u);
    WriteBytes(dir / "nan.save", EncodeSave(save));
    ToolRun shown = Tool({"show", dir / "nan.save"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    ToolRun written = Tool({"write", dir / "back.save"}, shown.out);
    ASSERT_EQ(written.status, 0) << written.err;
    // Files are compared rather than floats, because a NaN is unequal even to itself.
    EXPECT_EQ(FileBytes(dir / "back.save"), FileBytes(dir / "nan.save")) << shown.out;
  }
}

// A document nested past any save is refused before it is built, with where it went too deep.
TEST(SaveToolTest, ADeeplyNestedDocumentIsRefusedWithItsOffset) {
  TempDirectory dir;
  // The message is the same for each depth, as reading stops at the same bracket. The object is
  // level 1 and its text before the first bracket takes 5 bytes, so level 65 opens with the 64th
  // bracket, at byte 5 + 63 = 68 counted from zero.
  for (int depth : {65, 30000, 100000, 1000000}) {
    SCOPED_TRACE(depth);
    std::string input = "{\"a\":" + std::string(static_cast<size_t>(depth), '[') +
                        std::string(static_cast<size_t>(depth), ']') + ",\"b\":1}";
    ToolRun run = Tool({"write", dir / "deep.save"}, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.err,
        "kubrelo save: standard input is not a save: it nests deeper than 64 levels at byte 68\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "deep.save"));
  }
  // Brackets inside a string are text.
  ToolRun text =
      Tool({"write", dir / "deep.save"}, "{\"a\": \"" + std::string(100, '[') + "\\\"\"}");
  // Being refused for the member name shows that the 100 brackets passed the depth check. The
  // escaped quote after them must not be taken for the end of the string.
  EXPECT_EQ(text.err, "kubrelo save: standard input is not a save: 'a' is not a member of Save\n");
}

TEST(SaveToolTest, AnySkinListLengthGoesBothWays) {
  TempDirectory dir;
  nlohmann::ordered_json json = nlohmann::ordered_json::parse(FileText(FixturePath("played.json")));
  // With capacity and version removed, write has to work both out from the length of the list.
  json.erase("skinListCapacity");
  json.erase("skinListVersion");
  for (size_t count : {0u, 3u, 40u}) {
    json["isHaveSkinList"] = std::vector<bool>(count, true);
    ASSERT_EQ(Tool({"write", dir / "s"}, json.dump()).status, 0);
    ToolRun shown = Tool({"show", dir / "s"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    auto back = nlohmann::ordered_json::parse(shown.out);
    EXPECT_EQ(back["isHaveSkinList"].size(), count);
    // The expected capacities fit a list that starts at 4 and doubles when full: 3 elements need
    // 4, and 40 need 64.
    EXPECT_EQ(back["skinListCapacity"], count == 0 ? 0 : count == 3 ? 4 : 64);
    EXPECT_EQ(back["skinListVersion"], count);
  }
}

TEST(SaveToolTest, DamageAndBadInputAreRefusedWithStatusOne) {
  TempDirectory dir;
  std::vector<uint8_t> cut = FileBytes(FixturePath("played.save"));
  cut.resize(770);  // 6 of the skin array's 32 elements
  WriteBytes(dir / "cut.save", cut);
  ToolRun run = Tool({"show", dir / "cut.save"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  // The cut leaves 770 bytes, 6 of them elements, so the elements begin at 764. The message points
  // 5 bytes before that, to where the array's own header starts.
  EXPECT_EQ(run.err, "kubrelo save: " + (dir / "cut.save") +
                         " is not a readable save: at offset 759: array length 32 is not possible "
                         "with 6 bytes left\n");

  EXPECT_EQ(Tool({"show", dir / "missing.save"}).status, 1);
  EXPECT_NE(Tool({"show", dir.path()}).err.find("not a regular file"), std::string::npos);

  // Bad JSON leaves the target as it was.
  WriteBytes(dir / "keep.save", FileBytes(FixturePath("reset.save")));
  // In turn: text that breaks off, an array where an object is needed, an object without the other
  // members, and a number too large for a double.
  for (const std::string& input :
       {std::string("{"), std::string("[]"), std::string("{\"CountItem1\": 1}"),
        std::string("{\"CountItem1\": 1E400}")}) {
    ToolRun bad = Tool({"write", dir / "keep.save"}, input);
    EXPECT_EQ(bad.status, 1) << input;
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message, which depends on the input, open.
    EXPECT_EQ(bad.err.rfind("kubrelo save: standard input is not", 0), 0u) << bad.err;
  }
  EXPECT_EQ(FileBytes(dir / "keep.save"), FileBytes(FixturePath("reset.save")));
  // A refused write must leave no temporary file beside the target either.
  EXPECT_FALSE(std::filesystem::exists(dir / "keep.save.tmp"));

  // The largest skin list the JSON form takes still gives a save that reads back.
  nlohmann::json big = nlohmann::json::parse(FileText(FixturePath("reset.json")));
  // Both sides of the limit are tried: the largest capacity is written and read back, one more is
  // refused.
  big["skinListCapacity"] = kMaxJsonSkinListCapacity;
  ASSERT_EQ(Tool({"write", dir / "big.save"}, big.dump()).status, 0);
  EXPECT_EQ(Tool({"show", dir / "big.save"}).status, 0);
  big["skinListCapacity"] = kMaxJsonSkinListCapacity + 1;
  EXPECT_EQ(Tool({"write", dir / "big.save"}, big.dump()).status, 1);

  // The JSON is a good one, so the failure can come only from the missing folder.
  ToolRun unwritable =
      Tool({"write", dir / "no/such/dir.save"}, FileText(FixturePath("reset.json")));
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_NE(unwritable.err.find("No such file or directory"), std::string::npos) << unwritable.err;
}

TEST(SaveToolTest, AWrongCommandLineShowsTheUsage) {
  // The first element spells out its type because the type of the whole list is deduced from it;
  // the bare braces after it are then converted to the same type.
  for (auto args : {std::vector<std::string>{}, {"show"}, {"print", "f"}, {"show", "a", "b"}}) {
    ToolRun run = Tool(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("kubrelo save show FILE"), std::string::npos);
  }
}

}  // namespace
}  // namespace kubrelo
