// The binary object stream of the platform's object serializer [MS-NRBF], in the subset that
// plain data records need: a header, libraries, classes with members and types (user classes in
// a library and system classes), member values that are booleans, 32-bit integers, 32-bit floats
// or references to other objects (or null), single-dimension arrays of booleans, and the message
// end.
//
// Write() turns a Stream into bytes, records in the order given. Read() is strict: it accepts
// only that subset, checks every record type, id, count, length and type code as it goes, bounds
// every length by the bytes that remain (so no input makes it read out of bounds or allocate more
// than a small multiple of the input), resolves every reference once the message end is reached,
// and refuses trailing bytes. A refusal says what was wrong and at which byte offset. Records are
// read in a loop, never by recursion, so no input can exhaust the stack.
//
// The reader knows nothing about any particular class: callers check the classes they expect
// (by name, member names and member types) on the Stream it returns, using the offsets it keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace kubrelo::nrbf {

enum class RecordType : uint8_t {
  SerializedStreamHeader = 0,
  ClassWithId = 1,
  SystemClassWithMembers = 2,
  ClassWithMembers = 3,
  SystemClassWithMembersAndTypes = 4,
  ClassWithMembersAndTypes = 5,
  BinaryObjectString = 6,
  BinaryArray = 7,
  MemberPrimitiveTyped = 8,
  MemberReference = 9,
  ObjectNull = 10,
  MessageEnd = 11,
  BinaryLibrary = 12,
  ObjectNullMultiple256 = 13,
  ObjectNullMultiple = 14,
  ArraySinglePrimitive = 15,
  ArraySingleObject = 16,
  ArraySingleString = 17,
  MethodCall = 21,
  MethodReturn = 22,
};

enum class BinaryType : uint8_t {
  Primitive = 0,
  String = 1,
  Object = 2,
  SystemClass = 3,
  Class = 4,
  ObjectArray = 5,
  StringArray = 6,
  PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t {
  Boolean = 1,
  Byte = 2,
  Char = 3,
  Decimal = 5,
  Double = 6,
  Int16 = 7,
  Int32 = 8,
  Int64 = 9,
  SByte = 10,
  Single = 11,
  TimeSpan = 12,
  DateTime = 13,
  UInt16 = 14,
  UInt32 = 15,
  UInt64 = 16,
  Null = 17,
  String = 18,
};

/// "ClassWithMembersAndTypes (5)": names for messages.
std::string Describe(RecordType type);
std::string Describe(BinaryType type);
std::string Describe(PrimitiveType type);

/// The declared type of one member: a primitive, a system class (by name), or an array of a
/// primitive type.
struct MemberType {
  BinaryType binaryType = BinaryType::Primitive;
  PrimitiveType primitive = PrimitiveType::Int32;  // Primitive and PrimitiveArray
  std::string className;                           // SystemClass

  static MemberType Of(PrimitiveType primitive) { return {BinaryType::Primitive, primitive, {}}; }
  static MemberType SystemClassNamed(std::string name) {
    return {BinaryType::SystemClass, PrimitiveType::Int32, std::move(name)};
  }
  static MemberType ArrayOf(PrimitiveType primitive) {
    return {BinaryType::PrimitiveArray, primitive, {}};
  }
  /// "Int32", "SystemClass 'X'", "PrimitiveArray of Boolean".
  std::string ToString() const;
  friend bool operator==(const MemberType&, const MemberType&) = default;
};

/// A reference to another object of the stream; id 0 is null (ObjectNull in the stream).
struct ObjectRef {
  int32_t id = 0;
  friend bool operator==(ObjectRef, ObjectRef) = default;
};

/// A member value: booleans, 32-bit integers and floats inline, everything else by reference.
/// Floats are kept and written bit for bit.
using Value = std::variant<bool, int32_t, float, ObjectRef>;

struct Member {
  std::string name;
  MemberType type;
  Value value;
  // Where the reader found them (0 for a stream built in memory).
  size_t nameOffset = 0;
  size_t typeOffset = 0;
  size_t valueOffset = 0;
};

/// A class record with its members, types and values. A user class names its library; a
/// system class has libraryId 0.
struct ClassObject {
  int32_t objectId = 0;
  std::string name;
  int32_t libraryId = 0;
  std::vector<Member> members;
  size_t offset = 0;  // of the record's type byte

  bool isSystemClass() const { return libraryId == 0; }
  /// The member of that name, or null.
  const Member* Find(std::string_view memberName) const;
};

/// ArraySinglePrimitive of Boolean: one byte per element, 1 or 0.
struct BoolArray {
  int32_t objectId = 0;
  std::vector<bool> elements;
  size_t offset = 0;
};

/// BinaryLibrary: the assembly that user classes belong to.
struct Library {
  int32_t libraryId = 0;
  std::string name;
  size_t offset = 0;
};

using Record = std::variant<Library, ClassObject, BoolArray>;

struct Stream {
  int32_t rootId = 1;
  int32_t headerId = -1;
  int32_t majorVersion = 1;
  int32_t minorVersion = 0;
  /// Every record between the header and the message end, in stream order.
  std::vector<Record> records;

  const ClassObject* FindClass(int32_t objectId) const;
  const BoolArray* FindBoolArray(int32_t objectId) const;
  const Library* FindLibrary(int32_t libraryId) const;
};

/// Serializes the stream: the header, each record in order, the message end. Member values must
/// match their declared types (a mismatch is a programming error and throws std::logic_error).
std::vector<uint8_t> Write(const Stream& stream);

struct ReadError {
  size_t offset = 0;
  std::string message;
  /// "at offset N: message".
  std::string ToString() const;
};

/// Reads one whole stream. False with *error filled when the bytes are not exactly one stream of
/// the supported subset (and *out is then unspecified).
bool Read(std::span<const uint8_t> bytes, Stream* out, ReadError* error);

/// A name from a stream quoted for a message: 'name', with anything unprintable as \xNN and
/// a long name cut short.
std::string Quoted(const std::string& s);

/// The length of a string's variable-length 7-bit prefix.
size_t LengthPrefixSize(size_t length);

}  // namespace kubrelo::nrbf
