// The save file's bytes against the reference files written by an independent implementation,
// and the reader's refusals of everything that is not exactly one Save.
#include <gtest/gtest.h>

#include <random>

#include "engine/serialization/nrbf.h"
#include "menu/save_codec.h"
#include "menu/save_json.h"
#include "save_fixtures.h"

namespace kubrelo {
namespace {

using Bytes = std::vector<uint8_t>;

// Reports the reader's message on failure but still returns the record, so callers that go on see
// default values in a test already marked as failed.
Save MustDecode(const Bytes& bytes) {
  Save save;
  std::string error;
  EXPECT_TRUE(DecodeSave(bytes, &save, &error)) << error;
  return save;
}

// The word "accepted" matches none of the expected messages, so input that is wrongly taken fails
// the caller's comparison without a separate check.
std::string Refusal(const Bytes& bytes) {
  Save save;
  std::string error;
  if (DecodeSave(bytes, &save, &error)) return "accepted";
  return error;
}

Save ResetRecord() {
  Save save;  // a new record: skin 1, volumes 0.5, the rest zero
  // The list is built by appending, so that its capacity and change counter match those in the
  // reference file.
  save.isHaveSkinList = std::make_shared<BoolList>(BoolList::Appended(
      {true,  false, false, false, false, false, false, false, false, false, false, false, false,
       false, false, false, false, false, false, false, false, false, false, false, false}));
  return save;
}

TEST(SaveCodecTest, AResetRecordIsTheReferenceFileByteForByte) {
  Bytes bytes = EncodeSave(ResetRecord());
  EXPECT_EQ(bytes, FileBytes(FixturePath("reset.save")));
  // header 17, library 76, Save 481, list 180, array 42, message end 1
  ASSERT_EQ(bytes.size(), 797u);
  EXPECT_EQ(bytes[0], 0x00);
  // The checks from here step through the sections by adding their lengths: records start at 17,
  // 93, 574 and 754, and the closing byte is at 796, the last of 797. Each first byte names the
  // kind of record.
  EXPECT_EQ(bytes[17], 0x0C);
  EXPECT_EQ(bytes[17 + 76], 0x05);
  EXPECT_EQ(bytes[17 + 76 + 481], 0x04);
  // The array record takes 42 bytes: type 1, id 4, length 4, element type 1 and 32 elements. The
  // spare elements up to the capacity are written too, not just the 25 in use.
  EXPECT_EQ(bytes[17 + 76 + 481 + 180], 0x0F);
  EXPECT_EQ(bytes[17 + 76 + 481 + 180 + 42], 0x0B);
  // The list class name's 128 bytes take a two-byte length prefix.
  EXPECT_EQ(std::string(kBoolListClassName).size(), 128u);
  // The prefix holds seven bits per byte, lowest first, with the top bit meaning that more
  // follows: 0x80 gives 0 and 0x01 gives 1 × 128. It comes after the record's type byte and four
  // id bytes.
  EXPECT_EQ(bytes[17 + 76 + 481 + 5], 0x80);
  EXPECT_EQ(bytes[17 + 76 + 481 + 6], 0x01);
}

TEST(SaveCodecTest, ThePlayedFileReadsAsItsJsonExactly) {
  Save save = MustDecode(FileBytes(FixturePath("played.save")));
  std::string expected = FileText(FixturePath("played.json"));
  EXPECT_EQ(SaveToJson(save), nlohmann::ordered_json::parse(expected));
  // Parsing alone would accept other spacing or number forms, so the text with an indent of one is
  // compared as well.
  EXPECT_EQ(SaveToJson(save).dump(1), expected) << "the same text, member order included";
  EXPECT_EQ(save.fxVol, 0.25f);
  EXPECT_EQ(save.bgmVol, 0.8f);
  EXPECT_EQ(save.isHaveSkinList->capacity(), 32);
  EXPECT_EQ(save.isHaveSkinList->version(), 27);
}

TEST(SaveCodecTest, EveryValueWidthIsFixedSoEveryTwentyFiveSkinFileIs797Bytes) {
  Save save = ResetRecord();
  save.CountItem1 = INT32_MIN;
  save.currency0 = INT32_MAX;
  save.isGetDailyReward = save.isSetAlarm = true;
  // Below the smallest normal float, so it shows that such tiny values survive the byte
  // comparison.
  save.fxVol = 1e-38f;
  // Each assignment counts as a change, even for entry 0, which is already true: 25 appends plus
  // 25 assignments give the 50 expected below.
  for (int i = 0; i < 25; ++i) (*save.isHaveSkinList)[i] = true;
  Bytes bytes = EncodeSave(save);
  EXPECT_EQ(bytes.size(), 797u);
  Save back = MustDecode(bytes);
  EXPECT_EQ(EncodeSave(back), bytes);
  EXPECT_EQ(back.CountItem1, INT32_MIN);
  EXPECT_EQ(back.isHaveSkinList->version(), 50);
}

TEST(SaveCodecTest, ReadingThenWritingEachReferenceFileGivesItsBytes) {
  for (const char* name : {"reset.save", "played.save"}) {
    Bytes bytes = FileBytes(FixturePath(name));
    ASSERT_EQ(bytes.size(), 797u) << name;
    EXPECT_EQ(EncodeSave(MustDecode(bytes)), bytes) << name;
  }
}

TEST(SaveCodecTest, ListsOfAnyLengthAndCapacityAreAcceptedAsStored) {
  // The codec does not insist on 25 entries; fitting the list to the game's skins is left to the
  // Profile's load. Zero covers the empty list.
  for (int count : {0, 3, 25, 40}) {
    Save save = ResetRecord();
    save.isHaveSkinList = std::make_shared<BoolList>(
        BoolList::Appended(std::vector<bool>(static_cast<size_t>(count), true)));
    Bytes bytes = EncodeSave(save);
    Save back = MustDecode(bytes);
    EXPECT_EQ(*back.isHaveSkinList, *save.isHaveSkinList) << count;
    EXPECT_EQ(EncodeSave(back), bytes);
  }
  // One entry in an array of three with a counter of 9. The two spare elements are false because
  // the reader refuses a true beyond the count.
  auto odd = BoolList::FromStorage({true, false, false}, 1, 9);  // a capacity appending never gives
  Save save = ResetRecord();
  save.isHaveSkinList = std::make_shared<BoolList>(*odd);
  EXPECT_EQ(*MustDecode(EncodeSave(save)).isHaveSkinList, *odd);
}

// The reference file as the reader sees it, to build variants from.
nrbf::Stream ResetStream() {
  nrbf::Stream stream;
  nrbf::ReadError error;
  EXPECT_TRUE(nrbf::Read(FileBytes(FixturePath("reset.save")), &stream, &error));
  return stream;
}

// The index is the record's place in the stream: 0 is the library, 1 the Save, 2 the list and 3
// the array. Asking for a record that is not a class throws.
nrbf::ClassObject& Record(nrbf::Stream& s, size_t i) {
  return std::get<nrbf::ClassObject>(s.records[i]);
}

TEST(SaveCodecTest, MembersAreTakenByNameWhateverTheirOrderAndIds) {
  nrbf::Stream stream = ResetStream();
  auto& members = Record(stream, 1).members;
  // Reversing moves values together with their names, so a reader that went by position would mix
  // up the fields.
  std::reverse(members.begin(), members.end());
  std::get<int32_t>(members[members.size() - 7].value);  // still an integer after reversing
  for (auto& m : members)
    if (m.name == "currency0") m.value = int32_t{77};
  // Renumber everything consistently.
  stream.rootId = 10;
  // An id and whatever refers to it must change together: root and Save become 10, the library 20,
  // the list 30 and the array 40. One left behind would point at nothing, and the stream would be
  // refused.
  std::get<nrbf::Library>(stream.records[0]).libraryId = 20;
  Record(stream, 1).objectId = 10;
  Record(stream, 1).libraryId = 20;
  for (auto& m : members)
    if (m.name == "isHaveSkinList") m.value = nrbf::ObjectRef{30};
  Record(stream, 2).objectId = 30;
  Record(stream, 2).members[0].value = nrbf::ObjectRef{40};
  std::get<nrbf::BoolArray>(stream.records[3]).objectId = 40;

  Save save = MustDecode(nrbf::Write(stream));
  EXPECT_EQ(save.currency0, 77);
  EXPECT_EQ(save.skinNum, 1);
  EXPECT_EQ(save.fxVol, 0.5f);
  EXPECT_EQ(save.isHaveSkinList->Count(), 25);
}

TEST(SaveCodecTest, RefusesStreamsThatAreNotExactlyOneSave) {
  struct Case {
    const char* what;
    std::function<void(nrbf::Stream&)> change;
    const char* message;
  };
  // Returns a reference into the stream so that cases can edit the member in place; a misspelled
  // name throws instead of quietly testing nothing.
  auto member = [](nrbf::Stream& s, const char* name) -> nrbf::Member& {
    for (auto& m : Record(s, 1).members)
      if (m.name == name) return m;
    throw std::logic_error(name);
  };
  // Every case makes one departure from a valid stream. Where a member's type changes, its value
  // changes with it, so that the stream can still be written and the refusal concerns the type. In
  // the list record, member 0 is '_items', member 1 is '_size' and the last is '_version'.
  const Case cases[] = {
      {"another class", [](auto& s) { Record(s, 1).name = "Game"; }, "class 'Game', not 'Save'"},
      {"another library", [](auto& s) { std::get<nrbf::Library>(s.records[0]).name = "Other"; },
       "library 'Other'"},
      {"a member missing", [&](auto& s) { member(s, "loginDay").name = "logDay"; },
       "has no member 'loginDay'"},
      {"an extra member",
       [](auto& s) {
         Record(s, 1).members.push_back(
             {"extra", nrbf::MemberType::Of(nrbf::PrimitiveType::Int32), 0});
       },
       "'extra' is not a member of 'Save'"},
      {"a volume as an integer",
       [&](auto& s) {
         member(s, "fxVol").type = nrbf::MemberType::Of(nrbf::PrimitiveType::Int32);
         member(s, "fxVol").value = int32_t{0};
       },
       "'fxVol' of 'Save' is typed Int32 (8), expected Single (11)"},
      {"a flag as an integer",
       [&](auto& s) {
         member(s, "isSetAlarm").type = nrbf::MemberType::Of(nrbf::PrimitiveType::Int32);
         member(s, "isSetAlarm").value = int32_t{1};
       },
       "expected Boolean (1)"},
      {"a null skin list", [&](auto& s) { member(s, "isHaveSkinList").value = nrbf::ObjectRef{0}; },
       "'isHaveSkinList' is null"},
      {"a list of another class",
       [&](auto& s) {
         member(s, "isHaveSkinList").type = nrbf::MemberType::SystemClassNamed("List");
         Record(s, 2).name = "List";
       },
       "expected SystemClass 'System.Collections.Generic.List`1[[System.Boolean"},
      {"a list without _version", [](auto& s) { Record(s, 2).members.pop_back(); },
       "has no member '_version'"},
      {"a list with more members",
       [](auto& s) {
         Record(s, 2).members.push_back(
             {"_syncRoot", nrbf::MemberType::Of(nrbf::PrimitiveType::Int32), 0});
       },
       "'_syncRoot' is not a member"},
      {"a null array", [](auto& s) { Record(s, 2).members[0].value = nrbf::ObjectRef{0}; },
       "'_items' is null"},
      {"more entries than the array", [](auto& s) { Record(s, 2).members[1].value = int32_t{33}; },
       "'_size' is 33, outside its array of 32"},
      {"a negative count", [](auto& s) { Record(s, 2).members[1].value = int32_t{-1}; },
       "'_size' is -1"},
      {"a true past the entries",
       [](auto& s) { std::get<nrbf::BoolArray>(s.records[3]).elements[30] = true; },
       "element 30 of the skin list's array is true, past the list's 25 entries"},
      {"a second library",
       [](auto& s) {
         // Nothing refers to this record. The reader must still refuse it, since dropping it
         // silently would lose bytes when the save is written again.
         s.records.emplace_back(nrbf::Library{9, "x"});
       },
       "not part of the 'Save' record"},
      {"an unused array",
       [](auto& s) {
         s.records.emplace_back(nrbf::BoolArray{9, {}, 0});
       },
       "not part of the 'Save' record"},
      {"header id 0", [](auto& s) { s.headerId = 0; }, "header id 0"},
  };
  for (const Case& c : cases) {
    // Built anew for each case so that one change cannot leak into the next.
    nrbf::Stream stream = ResetStream();
    c.change(stream);
    std::string refusal = Refusal(nrbf::Write(stream));
    EXPECT_NE(refusal.find(c.message), std::string::npos) << c.what << ": " << refusal;
    // rfind with position 0 tests for a prefix: every refusal has to begin with the place in the
    // file.
    EXPECT_EQ(refusal.rfind("at offset ", 0), 0u) << c.what << ": " << refusal;
  }
}

TEST(SaveCodecTest, NamesWhereInTheFileTheProblemIs) {
  Bytes bytes = FileBytes(FixturePath("reset.save"));
  // Offset 0x22D is 557, inside the Save record that runs from 93 to 573. A Boolean byte may be 0
  // or 1, so 2 is refused at exactly that byte.
  bytes[0x22D] = 2;  // the value of isGetDailyReward, after 13 integers
  EXPECT_EQ(Refusal(bytes).rfind(
                "at offset 557: the value of 'isGetDailyReward' of class 'Save' is 2", 0),
            0u)
      << Refusal(bytes);
}

TEST(SaveCodecTest, EveryTruncatedPrefixIsRefused) {
  for (const char* name : {"reset.save", "played.save"}) {
    Bytes bytes = FileBytes(FixturePath(name));
    // Runs from the empty input up to one byte short of the whole file, so a file that lacks just
    // its closing byte is covered too.
    for (size_t n = 0; n < bytes.size(); ++n) {
      std::string refusal = Refusal(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(n)));
      EXPECT_NE(refusal, "accepted") << name << " cut to " << n;
      EXPECT_EQ(refusal.rfind("at offset ", 0), 0u) << refusal;
    }
  }
}

// Seeded random damage: each variant is refused with a message, or (a value byte changed) read as
// a record that writes back to exactly the damaged bytes.
TEST(SaveCodecTest, RandomCorruptionsAreRefusedOrReadWhole) {
  // The fixed seed repeats the same damage on each run with a given standard library, so a
  // reported round number can be reproduced.
  std::mt19937 rng(20251223);
  const Bytes originals[] = {FileBytes(FixturePath("reset.save")),
                             FileBytes(FixturePath("played.save"))};
  int refused = 0, accepted = 0;
  for (int round = 0; round < 4000; ++round) {
    Bytes bytes = originals[round % 2];
    // Gives a number from 0 to n - 1, so n must not be 0; the loop below therefore stops once the
    // bytes are empty.
    auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
    int edits = 1 + static_cast<int>(pick(4));
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      size_t at = pick(bytes.size());
      switch (pick(5)) {
        case 0:
          bytes[at] = static_cast<uint8_t>(pick(256));
          break;
        case 1:
          // Flips exactly one bit, so unlike the overwrite above, this edit by itself changes the
          // byte every time.
          bytes[at] ^= static_cast<uint8_t>(1u << pick(8));
          break;
        case 2:
          // Removing a byte shifts everything behind it, as does the insertion below, so later
          // lengths and ids are read from the wrong place.
          bytes.erase(bytes.begin() + static_cast<long>(at));
          break;
        case 3:
          bytes.insert(bytes.begin() + static_cast<long>(at), static_cast<uint8_t>(pick(256)));
          break;
        case 4:  // a 32-bit field overwritten with an extreme value: counts, lengths, ids
          // Near the end of the file fewer than four bytes are overwritten.
          for (size_t k = 0; k < 4 && at + k < bytes.size(); ++k)
            bytes[at + k] = static_cast<uint8_t>(pick(2) ? 0xFF : 0x7F);
          break;
      }
    }
    Save save;
    std::string error;
    if (DecodeSave(bytes, &save, &error)) {
      ++accepted;
      // An accepted file must write back to the same damaged bytes, which shows that the reader
      // did not skip or correct anything without saying so.
      EXPECT_EQ(EncodeSave(save), bytes) << "round " << round;
    } else {
      ++refused;
      EXPECT_EQ(error.rfind("at offset ", 0), 0u) << error;
    }
  }
  // The two bounds, out of 4000 rounds, keep the test meaningful: a reader that refused
  // everything, or damage that rarely mattered, would fail here.
  EXPECT_GT(refused, 3000);
  EXPECT_GT(accepted, 10) << "damage to values alone still reads";
}

}  // namespace
}  // namespace kubrelo
