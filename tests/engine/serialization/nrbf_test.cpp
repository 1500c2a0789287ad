// The object stream: exact layout of what the writer produces, and the reader's refusals, each
// with the offset it names.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>

#include "engine/serialization/nrbf.h"

namespace kubrelo::nrbf {
namespace {

using Bytes = std::vector<uint8_t>;

// A user class with one member of each supported kind, a system class holding an array.
Stream SmallStream() {
  // Ids tie the records together: Thing (1) belongs to library 2, its member 'list' points to Sys
  // (3), and the member 'items' of Sys points to the array (4). Both references point forward, to
  // records later in the stream. Adding or reordering anything here shifts the byte offsets
  // written out in the tests below.
  Stream stream;
  stream.records.emplace_back(Library{2, "Lib"});
  ClassObject thing{1, "Thing", 2, {}, 0};
  thing.members.push_back({"a", MemberType::Of(PrimitiveType::Int32), int32_t{-7}});
  thing.members.push_back({"b", MemberType::Of(PrimitiveType::Boolean), true});
  thing.members.push_back({"c", MemberType::Of(PrimitiveType::Single), 0.8f});
  thing.members.push_back({"list", MemberType::SystemClassNamed("Sys"), ObjectRef{3}});
  stream.records.emplace_back(std::move(thing));
  // Library id 0 marks a system class: it gets record type 0x04 and no library id, where Thing
  // gets 0x05 and four bytes for its library.
  ClassObject sys{3, "Sys", 0, {}, 0};
  sys.members.push_back({"items", MemberType::ArrayOf(PrimitiveType::Boolean), ObjectRef{4}});
  stream.records.emplace_back(std::move(sys));
  stream.records.emplace_back(BoolArray{4, {true, false}, 0});
  return stream;
}

// The offsets in the tests are places in these 120 bytes: header at 0, library at 17, Thing at 26,
// Sys at 81, array at 107, message end at 119.
const Bytes kSmall = Write(SmallStream());

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. After a refused
// read the failure is recorded and the test goes on with whatever the stream holds.
Stream MustRead(const Bytes& bytes) {
  Stream stream;
  ReadError error;
  EXPECT_TRUE(Read(bytes, &stream, &error)) << error.ToString();
  return stream;
}

TEST(NrbfTest, WritesTheRecordsByteForByte) {
  // Numbers of several bytes are little-endian: -7 is F9 FF FF FF, and 0.8f, with the bits
  // 0x3F4CCCCD, is CD CC 4C 3F. The binary types of the four members stand together, then the
  // additional info in the same order, then the library id and the values.
  const Bytes expected = {0x00, 1,    0,    0,    0,   0xFF, 0xFF, 0xFF, 0xFF,
                          1,    0,    0,    0,    0,   0,    0,    0,          // header
                          0x0C, 2,    0,    0,    0,   3,    'L',  'i',  'b',  // library
                          0x05, 1,    0,    0,    0,   5,    'T',  'h',  'i',
                          'n',  'g',  4,    0,    0,   0,  // class, 4 members
                          1,    'a',  1,    'b',  1,   'c',  4,    'l',  'i',
                          's',  't',                               // member names
                          0,    0,    0,    3,                     // binary types
                          8,    1,    11,   3,    'S', 'y',  's',  // additional info
                          2,    0,    0,    0,                     // library id
                          0xF9, 0xFF, 0xFF, 0xFF, 1,   0xCD, 0xCC, 0x4C, 0x3F,
                          0x09, 3,    0,    0,    0,  // values
                          0x04, 3,    0,    0,    0,   3,    'S',  'y',  's',
                          1,    0,    0,    0,    5,   'i',  't',  'e',  'm',
                          's',  7,    1,    0x09, 4,   0,    0,    0,  // system class and its value
                          0x0F, 4,    0,    0,    0,   2,    0,    0,    0,
                          1,    1,    0,  // array of two booleans
                          0x0B};          // message end
  EXPECT_EQ(kSmall, expected);
}

TEST(NrbfTest, ReadsBackWhatItWroteWithTheOffsetsOfEveryPart) {
  Stream stream = MustRead(kSmall);
  EXPECT_EQ(Write(stream), kSmall);
  const ClassObject* thing = stream.FindClass(1);
  ASSERT_TRUE(thing);
  // Thing follows 17 header bytes and 9 library bytes, so it starts at 26. The name of 'a' starts
  // with its length byte at 41, after record type, id, class name and member count (26 + 1 + 4 + 6
  // + 4). Its type is at 52, after 11 bytes of names, and its value at 67, after 4 types, 7 bytes
  // of additional info and the library id.
  EXPECT_EQ(thing->offset, 26u);
  EXPECT_EQ(thing->Find("a")->nameOffset, 41u);
  EXPECT_EQ(thing->Find("a")->typeOffset, 52u);
  EXPECT_EQ(thing->Find("a")->valueOffset, 67u);
  EXPECT_EQ(std::get<int32_t>(thing->Find("a")->value), -7);
  EXPECT_EQ(std::get<float>(thing->Find("c")->value), 0.8f);
  EXPECT_EQ(thing->Find("list")->type, MemberType::SystemClassNamed("Sys"));
  EXPECT_EQ(stream.FindBoolArray(4)->elements, (std::vector<bool>{true, false}));
  EXPECT_EQ(stream.FindLibrary(2)->name, "Lib");
}

TEST(NrbfTest, NullReferencesAndFloatBitsSurvive) {
  Stream stream = SmallStream();
  auto& thing = std::get<ClassObject>(stream.records[1]);
  // Id 0 stands for null in memory only; a MemberReference with id 0 in the bytes is refused by
  // the reader.
  thing.members[3].value = ObjectRef{0};
  thing.members[2].value = std::bit_cast<float>(0x7FA00001u);  // a NaN with a payload
  // Drops Sys and its array, which nothing refers to once 'list' is null.
  stream.records.resize(2);
  Bytes bytes = Write(stream);
  Stream back = MustRead(bytes);
  EXPECT_EQ(std::get<ObjectRef>(back.FindClass(1)->Find("list")->value).id, 0);
  // Compared as bits, because a NaN is unequal even to itself. Its quiet bit is clear, so a step
  // that quiets it would show up as 0x7FE00001.
  EXPECT_EQ(std::bit_cast<uint32_t>(std::get<float>(back.FindClass(1)->Find("c")->value)),
            0x7FA00001u);
  EXPECT_EQ(Write(back), bytes);
}

TEST(NrbfTest, StringLengthsUseTheShortestSevenBitPrefix) {
  struct Case {
    size_t length;
    Bytes prefix;
  };
  // Each prefix byte holds seven bits, lowest first, with the top bit set when more follow: 300 is
  // 2 * 128 + 44, so 44 + 0x80 = 0xAC and then 0x02. 127 and 128 lie on either side of the step to
  // two bytes, and 16384 is the first length that takes three.
  for (const Case& c : {Case{0, {0x00}}, Case{127, {0x7F}}, Case{128, {0x80, 0x01}},
                        Case{300, {0xAC, 0x02}}, Case{16384, {0x80, 0x80, 0x01}}}) {
    Stream stream;
    stream.records.emplace_back(Library{2, std::string(c.length, 'x')});
    // The root id in the header must name a class record, so a library alone would not read back.
    stream.records.emplace_back(ClassObject{1, "C", 2, {}, 0});
    Bytes bytes = Write(stream);
    EXPECT_EQ(LengthPrefixSize(c.length), c.prefix.size());
    // The prefix starts at 22, after the 17 header bytes, the record type and the four-byte id.
    EXPECT_EQ(Bytes(bytes.begin() + 22, bytes.begin() + 22 + static_cast<long>(c.prefix.size())),
              c.prefix)
        << c.length;
    EXPECT_EQ(MustRead(bytes).FindLibrary(2)->name.size(), c.length);
  }
}

TEST(NrbfTest, WritingAValueOfAnotherTypeIsAProgrammingError) {
  Stream stream = SmallStream();
  std::get<ClassObject>(stream.records[1]).members[0].value = true;  // 'a' is Int32
  EXPECT_THROW(Write(stream), std::logic_error);
}

// Overwrites count bytes of a copy. A count of 0 means as many as are put in, so the length stays
// and a plain insertion is not possible. A count of 1 with two new bytes makes the stream one byte
// longer.
Bytes Replaced(Bytes bytes, size_t at, const Bytes& with, size_t count = 0) {
  if (count == 0) count = with.size();
  bytes.erase(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + count));
  bytes.insert(bytes.begin() + static_cast<long>(at), with.begin(), with.end());
  return bytes;
}

TEST(NrbfTest, RefusesWhatIsNotAStreamOfTheSubsetSayingWhatAndWhere) {
  struct Case {
    const char* what;
    Bytes bytes;
    size_t offset;
    const char* message;
  };
  // The expected offset is where the faulty item starts, which need not be the changed byte: a bad
  // reference id at 77 is reported at 76, where the reference record begins. In "name past the
  // end" the prefix FF FF 03 means 65535 and takes three bytes, so the name itself starts at 34.
  const Case cases[] = {
      {"no header", Replaced(kSmall, 0, {0x01}), 0, "serialization header"},
      {"version 2.0", Replaced(kSmall, 9, {2}), 9, "version 2.0"},
      {"root id 0", Replaced(kSmall, 1, {0}), 1, "ids are positive"},
      {"root is the array", Replaced(kSmall, 1, {4}), 1, "names no class record"},
      {"record type 0x63", Replaced(kSmall, 17, {0x63}), 17, "does not exist in the format"},
      {"a string record", Replaced(kSmall, 17, {0x06}), 17,
       "BinaryObjectString (6) is not supported"},
      {"a second header", Replaced(kSmall, 17, {0x00}), 17, "second serialization header"},
      {"prefix of 6 bytes", Replaced(kSmall, 31, {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, 1), 31,
       "exceeds the largest"},
      {"prefix past 2^31", Replaced(kSmall, 31, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, 1), 31,
       "exceeds the largest"},
      {"overlong prefix", Replaced(kSmall, 31, {0x85, 0x00}, 1), 31, "shortest form"},
      {"name past the end", Replaced(kSmall, 31, {0xFF, 0xFF, 0x03}, 1), 34,
       "ends inside the class name of 65535 bytes"},
      {"not UTF-8", Replaced(kSmall, 32, {0xFF}), 32, "not valid UTF-8"},
      {"member count 2^31-1", Replaced(kSmall, 37, {0xFF, 0xFF, 0xFF, 0x7F}), 37,
       "member count 2147483647"},
      {"negative member count", Replaced(kSmall, 37, {0xFF, 0xFF, 0xFF, 0xFF}), 37,
       "member count -1"},
      {"a name twice", Replaced(kSmall, 44, {'a'}), 43, "'a' of class 'Thing' appears twice"},
      {"a Class member", Replaced(kSmall, 52, {4}), 52, "Class (4), which is not supported"},
      {"binary type 9", Replaced(kSmall, 52, {9}), 52, "unknown code 9"},
      {"an Int64 member", Replaced(kSmall, 56, {9}), 56, "typed Int64 (9), which is not supported"},
      {"library never defined", Replaced(kSmall, 63, {7}), 63, "names library 7"},
      {"a boolean of 2", Replaced(kSmall, 71, {2}), 71, "is 2, not a boolean"},
      {"reference to nothing", Replaced(kSmall, 77, {9}), 76,
       "refers to id 9, which is not a system class 'Sys'"},
      {"reference to the array", Replaced(kSmall, 77, {4}), 76, "not a system class"},
      {"a string value", Replaced(kSmall, 76, {0x06}), 76,
       "expected MemberReference (9) or ObjectNull (10)"},
      {"reference id 0", Replaced(kSmall, 77, {0}), 77, "ids are positive"},
      {"an id used twice", Replaced(kSmall, 82, {2}), 82, "id 2 is already used"},
      {"items of the class", Replaced(kSmall, 103, {3}), 102, "not an array of Boolean"},
      {"array length 2^31-1", Replaced(kSmall, 112, {0xFF, 0xFF, 0xFF, 0x7F}), 112,
       "array length 2147483647"},
      {"array of Int32", Replaced(kSmall, 116, {8}), 116, "only arrays of Boolean"},
      {"array element 5", Replaced(kSmall, 118, {5}), 118, "element 1 of array 4 is 5"},
      {"no message end", Bytes(kSmall.begin(), kSmall.end() - 1), 119, "the stream ends inside"},
      {"a byte after the end", Replaced(kSmall, 119, {0x0B, 0x00}, 1), 120,
       "1 bytes follow the message end"},
  };
  for (const Case& c : cases) {
    Stream stream;
    ReadError error;
    // Stops the table at the first stream that is accepted, since there would be no error to
    // compare.
    ASSERT_FALSE(Read(c.bytes, &stream, &error)) << c.what;
    EXPECT_EQ(error.offset, c.offset) << c.what << ": " << error.ToString();
    EXPECT_NE(error.message.find(c.message), std::string::npos)
        << c.what << ": " << error.ToString();
  }
}

TEST(NrbfTest, NoPrefixAndNoSingleByteChangeBreaksTheReader) {
  for (size_t n = 0; n < kSmall.size(); ++n) {
    Stream stream;
    ReadError error;
    EXPECT_FALSE(Read(std::span(kSmall).first(n), &stream, &error)) << n;
    EXPECT_FALSE(error.message.empty());
  }
  // Every value at every position: whatever is accepted writes back to the same bytes.
  for (size_t at = 0; at < kSmall.size(); ++at) {
    for (int value = 0; value < 256; ++value) {
      Bytes bytes = kSmall;
      bytes[at] = static_cast<uint8_t>(value);
      Stream stream;
      ReadError error;
      if (Read(bytes, &stream, &error)) {
        // Catches a reader that tolerates a second spelling of the same content, such as a boolean
        // of 2, which the writer would turn into 1.
        EXPECT_EQ(Write(stream), bytes) << at << " = " << value;
      } else {
        // Equality is allowed: an error about missing bytes points just past the last one.
        EXPECT_LE(error.offset, bytes.size());
      }
    }
  }
}

TEST(NrbfTest, QuotesNamesFromTheStreamSafely) {
  EXPECT_EQ(Quoted("Save"), "'Save'");
  // The quote is escaped as well, so a name can't seem to end early inside a message.
  EXPECT_EQ(Quoted(std::string("a\n'\x01", 4)), "'a\\x0a\\x27\\x01'");
  EXPECT_EQ(Quoted(std::string(500, 'x')).size(), 165u);
}

}  // namespace
}  // namespace kubrelo::nrbf
