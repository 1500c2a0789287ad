/*
 * Helpers around the records of an NRBF stream, the .NET binary serialization format: readable
 * names for its type codes, lookups of records by id, and text for error messages. The Describe
 * overloads go through one template that picks the matching NameOf. The Find functions of Stream
 * share one linear search, which selects by record type as well as by id. Nothing here changes a
 * record.
 */
#include "engine/serialization/nrbf.h"

namespace kubrelo::nrbf {

namespace {

// Gives null for a code that is no enumerator, which an enum cast from a number can hold;
// DescribeCode relies on that. With no default case, compilers can warn when a new enumerator is
// left out.
const char* NameOf(RecordType type) {
  switch (type) {
    case RecordType::SerializedStreamHeader:
      return "SerializedStreamHeader";
    case RecordType::ClassWithId:
      return "ClassWithId";
    case RecordType::SystemClassWithMembers:
      return "SystemClassWithMembers";
    case RecordType::ClassWithMembers:
      return "ClassWithMembers";
    case RecordType::SystemClassWithMembersAndTypes:
      return "SystemClassWithMembersAndTypes";
    case RecordType::ClassWithMembersAndTypes:
      return "ClassWithMembersAndTypes";
    case RecordType::BinaryObjectString:
      return "BinaryObjectString";
    case RecordType::BinaryArray:
      return "BinaryArray";
    case RecordType::MemberPrimitiveTyped:
      return "MemberPrimitiveTyped";
    case RecordType::MemberReference:
      return "MemberReference";
    case RecordType::ObjectNull:
      return "ObjectNull";
    case RecordType::MessageEnd:
      return "MessageEnd";
    case RecordType::BinaryLibrary:
      return "BinaryLibrary";
    case RecordType::ObjectNullMultiple256:
      return "ObjectNullMultiple256";
    case RecordType::ObjectNullMultiple:
      return "ObjectNullMultiple";
    case RecordType::ArraySinglePrimitive:
      return "ArraySinglePrimitive";
    case RecordType::ArraySingleObject:
      return "ArraySingleObject";
    case RecordType::ArraySingleString:
      return "ArraySingleString";
    case RecordType::MethodCall:
      return "MethodCall";
    case RecordType::MethodReturn:
      return "MethodReturn";
  }
  return nullptr;
}

const char* NameOf(BinaryType type) {
  switch (type) {
    case BinaryType::Primitive:
      return "Primitive";
    case BinaryType::String:
      return "String";
    case BinaryType::Object:
      return "Object";
    case BinaryType::SystemClass:
      return "SystemClass";
    case BinaryType::Class:
      return "Class";
    case BinaryType::ObjectArray:
      return "ObjectArray";
    case BinaryType::StringArray:
      return "StringArray";
    case BinaryType::PrimitiveArray:
      return "PrimitiveArray";
  }
  return nullptr;
}

const char* NameOf(PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Boolean:
      return "Boolean";
    case PrimitiveType::Byte:
      return "Byte";
    case PrimitiveType::Char:
      return "Char";
    case PrimitiveType::Decimal:
      return "Decimal";
    case PrimitiveType::Double:
      return "Double";
    case PrimitiveType::Int16:
      return "Int16";
    case PrimitiveType::Int32:
      return "Int32";
    case PrimitiveType::Int64:
      return "Int64";
    case PrimitiveType::SByte:
      return "SByte";
    case PrimitiveType::Single:
      return "Single";
    case PrimitiveType::TimeSpan:
      return "TimeSpan";
    case PrimitiveType::DateTime:
      return "DateTime";
    case PrimitiveType::UInt16:
      return "UInt16";
    case PrimitiveType::UInt32:
      return "UInt32";
    case PrimitiveType::UInt64:
      return "UInt64";
    case PrimitiveType::Null:
      return "Null";
    case PrimitiveType::String:
      return "String";
  }
  return nullptr;
}

// Known codes read like "Class (4)", with the number the enumerator has; others become "unknown
// code" and the number, so a message never loses the raw value.
template <class E>
std::string DescribeCode(E type) {
  const char* name = NameOf(type);
  std::string code = std::to_string(static_cast<int>(type));
  return name ? std::string(name) + " (" + code + ")" : "unknown code " + code;
}

}  // namespace

std::string Describe(RecordType type) {
  return DescribeCode(type);
}
std::string Describe(BinaryType type) {
  return DescribeCode(type);
}
std::string Describe(PrimitiveType type) {
  return DescribeCode(type);
}

// Adds the detail that matters for the kind: the primitive for a primitive or an array of them,
// the class name for a system class. The other kinds show their name and code alone.
std::string MemberType::ToString() const {
  switch (binaryType) {
    case BinaryType::Primitive:
      return Describe(primitive);
    case BinaryType::SystemClass:
      return "SystemClass '" + className + "'";
    case BinaryType::PrimitiveArray:
      return "PrimitiveArray of " + Describe(primitive);
    default:
      return Describe(binaryType);
  }
}

// Returns the first member of that name, or null. The pointer leads into members and is good only
// until that vector changes.
const Member* ClassObject::Find(std::string_view memberName) const {
  for (const Member& member : members)
    if (member.name == memberName) return &member;
  return nullptr;
}

namespace {
// Finds the first record that holds a T whose id field matches. The caller passes the field as a
// member pointer, since libraries keep theirs under another name than objects. Records of other
// types are passed over even with the same number: FindClass(7) does not return a BoolArray with
// id 7. The result points into records, so adding records can invalidate it.
template <class T, class Id>
const T* FindRecord(const std::vector<Record>& records, Id id, int32_t T::*field) {
  for (const Record& record : records)
    if (const T* found = std::get_if<T>(&record); found && found->*field == id) return found;
  return nullptr;
}
}  // namespace

const ClassObject* Stream::FindClass(int32_t objectId) const {
  return FindRecord<ClassObject>(records, objectId, &ClassObject::objectId);
}
const BoolArray* Stream::FindBoolArray(int32_t objectId) const {
  return FindRecord<BoolArray>(records, objectId, &BoolArray::objectId);
}
const Library* Stream::FindLibrary(int32_t libraryId) const {
  return FindRecord<Library>(records, libraryId, &Library::libraryId);
}

std::string ReadError::ToString() const {
  return "at offset " + std::to_string(offset) + ": " + message;
}

// Makes text fit for a message on one line: printable ASCII stays, and other bytes, the quote and
// the backslash become hex escapes, so a line feed shows as \x0a and a quote as \x27. The limit of
// 160 counts bytes of the input, not of the output, where an escape takes four characters.
std::string Quoted(const std::string& s) {
  std::string out = "'";
  size_t shown = 0;
  // The bytes are read as unsigned: with a signed char, one from 0x80 up would be negative and c
  // >> 4 would index before the digits.
  for (unsigned char c : s) {
    if (++shown > 160) {
      out += "...";
      break;
    }
    if (c >= 0x20 && c < 0x7F && c != '\'' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out + "'";
}

// The bytes that a length takes when written seven bits a byte, with the high bit marking that
// more follow. 127 takes one byte and 128 two; 300 shifts to 2 and also takes two; 16384 takes
// three. Zero still takes one, hence the start at 1.
size_t LengthPrefixSize(size_t length) {
  size_t bytes = 1;
  while (length >= 0x80) {
    length >>= 7;
    ++bytes;
  }
  return bytes;
}

}  // namespace kubrelo::nrbf
