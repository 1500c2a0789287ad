// The writer: records exactly as the format lays them out, little-endian, strings with a 7-bit
// variable-length prefix.
#include <bit>
#include <cstring>
#include <stdexcept>

#include "engine/serialization/nrbf.h"

namespace kubrelo::nrbf {

namespace {

// An append-only buffer. The methods build on U8 and I32, so byte order is decided in one place,
// and bytes is public so that Write() can move the result out.
class Out {
 public:
  void U8(uint8_t v) { bytes.push_back(v); }
  void I32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    // Shifts an unsigned copy, lowest byte first: 300 becomes 2C 01 00 00.
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  void F32(float v) { I32(std::bit_cast<int32_t>(v)); }
  void String(const std::string& s) {
    // The same limit the reader enforces on a length prefix, 2^31 - 1.
    if (s.size() > 0x7FFFFFFF) throw std::logic_error("string too long for the stream");
    size_t length = s.size();
    // Seven bits at a time, lowest first, with the top bit set while more follow. 300 gives AC,
    // then 300 >> 7 = 2 gives 02. Stopping below 0x80 yields the shortest form, which the reader
    // insists on; an empty string is a single 00.
    while (length >= 0x80) {
      U8(static_cast<uint8_t>(length | 0x80));
      length >>= 7;
    }
    U8(static_cast<uint8_t>(length));
    bytes.insert(bytes.end(), s.begin(), s.end());
  }
  void Type(RecordType t) { U8(static_cast<uint8_t>(t)); }

  std::vector<uint8_t> bytes;
};

// The declared type, not the alternative held by the variant, decides the layout, since the reader
// will go by the declared type. Each case therefore checks the alternative before writing.
void WriteValue(Out& out, const Member& member, const std::string& className) {
  // Returns the exception instead of throwing it, so that each use reads as a throw and the text
  // is built only on a mismatch.
  auto mismatch = [&] {
    return std::logic_error("member '" + member.name + "' of '" + className +
                            "' holds a value that is not its declared " + member.type.ToString());
  };
  switch (member.type.binaryType) {
    case BinaryType::Primitive:
      switch (member.type.primitive) {
        case PrimitiveType::Boolean:
          if (!std::holds_alternative<bool>(member.value)) throw mismatch();
          out.U8(std::get<bool>(member.value) ? 1 : 0);
          return;
        case PrimitiveType::Int32:
          if (!std::holds_alternative<int32_t>(member.value)) throw mismatch();
          out.I32(std::get<int32_t>(member.value));
          return;
        case PrimitiveType::Single:
          if (!std::holds_alternative<float>(member.value)) throw mismatch();
          out.F32(std::get<float>(member.value));
          return;
        default:
          throw std::logic_error("unsupported primitive type " + member.type.ToString());
      }
    case BinaryType::SystemClass:
    case BinaryType::PrimitiveArray: {
      if (!std::holds_alternative<ObjectRef>(member.value)) throw mismatch();
      // The id goes out as given; whoever builds the stream must see to it that a record carries
      // it, as Read() refuses a reference that leads nowhere.
      int32_t id = std::get<ObjectRef>(member.value).id;
      if (id == 0) {
        out.Type(RecordType::ObjectNull);
      } else {
        out.Type(RecordType::MemberReference);
        out.I32(id);
      }
      return;
    }
    default:
      throw std::logic_error("unsupported member type " + member.type.ToString());
  }
}

// Writes the columns in the order ReadClass() expects them: names, type codes, type details,
// library id, values. The two functions must change together.
void WriteClass(Out& out, const ClassObject& object) {
  out.Type(object.isSystemClass() ? RecordType::SystemClassWithMembersAndTypes
                                  : RecordType::ClassWithMembersAndTypes);
  out.I32(object.objectId);
  out.String(object.name);
  out.I32(static_cast<int32_t>(object.members.size()));
  for (const Member& member : object.members) out.String(member.name);
  for (const Member& member : object.members) out.U8(static_cast<uint8_t>(member.type.binaryType));
  for (const Member& member : object.members) {
    switch (member.type.binaryType) {
      case BinaryType::Primitive:
      case BinaryType::PrimitiveArray:
        out.U8(static_cast<uint8_t>(member.type.primitive));
        break;
      case BinaryType::SystemClass:
        out.String(member.type.className);
        break;
      default:
        throw std::logic_error("unsupported member type " + member.type.ToString());
    }
  }
  // Only the user class record has this field; writing it for a system class would shift every
  // value by four bytes.
  if (!object.isSystemClass()) out.I32(object.libraryId);
  for (const Member& member : object.members) WriteValue(out, member, object.name);
}

}  // namespace

// Checks no ids and no references, only member types and string lengths. A default Stream gives 18
// bytes, the 17 of the header and the message end.
std::vector<uint8_t> Write(const Stream& stream) {
  Out out;
  out.Type(RecordType::SerializedStreamHeader);
  out.I32(stream.rootId);
  out.I32(stream.headerId);
  out.I32(stream.majorVersion);
  out.I32(stream.minorVersion);
  for (const Record& record : stream.records) {
    if (const auto* library = std::get_if<Library>(&record)) {
      out.Type(RecordType::BinaryLibrary);
      out.I32(library->libraryId);
      out.String(library->name);
    } else if (const auto* object = std::get_if<ClassObject>(&record)) {
      WriteClass(out, *object);
    } else {
      // BoolArray is the only alternative left; a fourth kind of Record would make this get throw
      // std::bad_variant_access.
      const auto& array = std::get<BoolArray>(record);
      out.Type(RecordType::ArraySinglePrimitive);
      out.I32(array.objectId);
      out.I32(static_cast<int32_t>(array.elements.size()));
      out.U8(static_cast<uint8_t>(PrimitiveType::Boolean));
      for (bool element : array.elements) out.U8(element ? 1 : 0);
    }
  }
  out.Type(RecordType::MessageEnd);
  // bytes is a member of a local, not a local itself, so without the move it would be copied.
  return std::move(out.bytes);
}

}  // namespace kubrelo::nrbf
