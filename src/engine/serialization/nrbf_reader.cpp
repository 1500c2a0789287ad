// The strict reader. Every field is read through Cursor, which checks that the bytes are there
// before touching them; every count and length is checked against the bytes that remain before
// anything is allocated for it. A refusal is thrown as Refusal inside this file only and comes
// out of Read() as a ReadError.
#include <bit>
#include <map>
#include <set>

#include "engine/serialization/nrbf.h"

namespace kubrelo::nrbf {

namespace {

// Not derived from std::exception, so a handler for that type would miss it; Read() is the one
// place that catches it and turns it into a ReadError.
struct Refusal {
  size_t offset;
  std::string message;
};

// Depends on Describe() starting its text with "unknown" for a code outside the enum, so rewording
// that text changes what counts as known here. rfind with position 0 tests only the start of the
// string.
bool IsKnown(RecordType t) {
  return Describe(t).rfind("unknown", 0) != 0;
}
// These codes run from 0 to 7 without a gap, so a range test is enough; the other two enums have
// holes (18 to 20 among the record types, 4 among the primitives).
bool IsKnown(BinaryType t) {
  return static_cast<uint8_t>(t) <= 7;
}
bool IsKnown(PrimitiveType t) {
  return Describe(t).rfind("unknown", 0) != 0;
}

// Well-formed UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::span<const uint8_t> s) {
  // Each pass reads one character: the lead byte gives the number of continuation bytes, the
  // smallest code point that length may encode and the first bits of cp. E2 82 AC gives extra 2
  // and cp 2, then 0x82, then 0x20AC, which is above min 0x800 and accepted.
  size_t i = 0;
  while (i < s.size()) {
    uint8_t c = s[i];
    size_t extra;
    uint32_t min;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, min = 0x80, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, min = 0x800, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, min = 0x10000, cp = c & 0x07;
    } else {
      // Reached by a continuation byte with no lead (0x80 to 0xBF) and by 0xF8 and above, which
      // start no character.
      return false;
    }
    // The count of bytes left includes the lead byte, so the character needs extra + 1 of them.
    // This must come before the loop below, which indexes up to i + extra.
    if (s.size() - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // The bit patterns alone would admit these. C0 80 decodes to 0, under its min of 0x80; ED A0
    // 80 decodes to 0xD800, a surrogate; F4 90 80 80 decodes to 0x110000, past the last code
    // point.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// A forward-only view of the input, which it does not own, so the bytes must outlive it. pos_
// moves only after Need() has passed, so it never goes beyond the end and remaining() cannot wrap
// around.
class Cursor {
 public:
  explicit Cursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  size_t pos() const { return pos_; }
  size_t remaining() const { return bytes_.size() - pos_; }

  [[noreturn]] void Refuse(size_t offset, std::string message) const {
    throw Refusal{offset, std::move(message)};
  }

  // Compares with what is left instead of adding count to pos_, so a huge count cannot overflow
  // the test. Nothing has been consumed when it refuses, and the offset is where the missing bytes
  // should have begun.
  void Need(size_t count, const std::string& what) const {
    if (count > remaining())
      Refuse(pos_, "the stream ends inside " + what + " (" + std::to_string(count) +
                       " bytes needed, " + std::to_string(remaining()) + " left)");
  }

  uint8_t U8(const std::string& what) {
    Need(1, what);
    return bytes_[pos_++];
  }

  // Little-endian: 2C 01 00 00 is 0x2C + 0x01 * 256 = 300. The bytes are assembled unsigned so
  // that shifting into the top bit stays defined, and the cast at the end restores negative
  // values.
  int32_t I32(const std::string& what) {
    Need(4, what);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return static_cast<int32_t>(v);
  }

  // Every bit pattern is accepted, NaN and the infinities included; a caller that needs a finite
  // number has to test for it.
  float F32(const std::string& what) { return std::bit_cast<float>(I32(what)); }

  // The result is a view into the input, not a copy.
  std::span<const uint8_t> Take(size_t count, const std::string& what) {
    Need(count, what);
    auto taken = bytes_.subspan(pos_, count);
    pos_ += count;
    return taken;
  }

  bool Bool(const std::string& what) {
    size_t at = pos_;
    uint8_t b = U8(what);
    if (b > 1) Refuse(at, what + " is " + std::to_string(b) + ", not a boolean (0 or 1)");
    return b == 1;
  }

  // A length-prefixed UTF-8 string; the prefix is 1 to 5 bytes of 7 bits, in its shortest form.
  std::string String(const std::string& what) {
    // Kept so that a bad prefix is reported at its first byte, not at the byte where it went
    // wrong.
    size_t start = pos_;
    uint32_t length = 0;
    // Five bytes carry 35 bits; a fifth byte above 7 (a continuation bit included) would pass
    // the largest length, 2^31 - 1.
    for (int i = 0;; ++i) {
      uint8_t b = U8("the length prefix of " + what);
      // This also ends the loop: a fifth byte of at most 7 has no continuation bit, so i never
      // reaches 5 and the shift below never exceeds 28.
      if (i == 4 && b > 0x07)
        Refuse(start, "the length prefix of " + what + " exceeds the largest string length");
      // Lowest seven bits first: AC 02 gives 0x2C = 44, then 2 << 7 = 256, together 300.
      length |= static_cast<uint32_t>(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) {
        // A final zero byte adds no bits, so 80 00 would be a second spelling of length 0. A lone
        // 00 stays valid as the empty string, hence the test on i.
        if (b == 0 && i > 0)
          Refuse(start, "the length prefix of " + what + " is not in its shortest form");
        break;
      }
    }
    // Has to precede subspan, whose behaviour is undefined for a count past the end of the span.
    Need(length, what + " of " + std::to_string(length) + " bytes");
    auto text = bytes_.subspan(pos_, length);
    // pos_ still stands at the first byte of the text here, which makes it the offset to report;
    // it advances only once the text is accepted.
    if (!IsUtf8(text)) Refuse(pos_, what + " is not valid UTF-8");
    pos_ += length;
    return std::string(text.begin(), text.end());
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// Holds the state of a single pass: the cursor and the ids defined so far. The ids are never
// cleared, so each stream needs a fresh Parser.
class Parser {
 public:
  explicit Parser(std::span<const uint8_t> bytes) : in_(bytes) {}

  void Parse(Stream* out) {
    ReadHeader(out);
    for (;;) {
      // Taken before the type byte is read, since both the records and the refusals give the
      // offset of that byte.
      size_t at = in_.pos();
      auto type = static_cast<RecordType>(in_.U8("the next record's type"));
      switch (type) {
        case RecordType::BinaryLibrary:
          out->records.emplace_back(ReadLibrary(at));
          break;
        case RecordType::ClassWithMembersAndTypes:
        case RecordType::SystemClassWithMembersAndTypes:
          out->records.emplace_back(
              ReadClass(at, type == RecordType::SystemClassWithMembersAndTypes));
          break;
        case RecordType::ArraySinglePrimitive:
          out->records.emplace_back(ReadBoolArray(at));
          break;
        case RecordType::MessageEnd:
          // A member may refer to a record that comes later in the stream, so references can be
          // judged only here, once every id is known.
          if (in_.remaining() != 0)
            in_.Refuse(in_.pos(), std::to_string(in_.remaining()) +
                                      " bytes follow the message end; a stream ends there");
          Resolve(*out);
          return;
        case RecordType::SerializedStreamHeader:
          in_.Refuse(at, "a second serialization header; a stream has one, at its start");
        default:
          if (IsKnown(type))
            in_.Refuse(at, "record type " + Describe(type) + " is not supported here");
          in_.Refuse(at, "record type " + std::to_string(static_cast<int>(type)) +
                             " does not exist in the format");
      }
    }
  }

 private:
  // Reads 17 bytes: the type and four integers. The root id is only checked for sign here, as no
  // record has been read yet, and the header id is taken as it comes.
  void ReadHeader(Stream* out) {
    auto type = static_cast<RecordType>(in_.U8("the serialization header"));
    if (type != RecordType::SerializedStreamHeader)
      in_.Refuse(0, "expected the serialization header, " +
                        Describe(RecordType::SerializedStreamHeader) + ", found " + Describe(type));
    size_t rootAt = in_.pos();
    out->rootId = in_.I32("the header's root id");
    if (out->rootId <= 0)
      in_.Refuse(rootAt,
                 "the root id is " + std::to_string(out->rootId) + "; object ids are positive");
    out->headerId = in_.I32("the header's header id");
    size_t versionAt = in_.pos();
    out->majorVersion = in_.I32("the header's major version");
    out->minorVersion = in_.I32("the header's minor version");
    if (out->majorVersion != 1 || out->minorVersion != 0)
      in_.Refuse(versionAt, "format version " + std::to_string(out->majorVersion) + "." +
                                std::to_string(out->minorVersion) + "; only 1.0 exists");
  }

  // Object and library ids share one numbering: positive and used once.
  enum class Kind { Library, Class, SystemClass, BoolArray };

  // Reads an id at the cursor and registers it with its kind. emplace leaves an existing entry
  // alone and reports false, which is how a duplicate is noticed, whichever kinds the two records
  // have.
  int32_t NewId(const std::string& what, Kind kind) {
    size_t at = in_.pos();
    int32_t id = in_.I32(what);
    if (id <= 0) in_.Refuse(at, what + " is " + std::to_string(id) + "; ids are positive");
    if (!ids_.emplace(id, kind).second)
      in_.Refuse(at, what + " " + std::to_string(id) + " is already used by an earlier record");
    return id;
  }

  Library ReadLibrary(size_t at) {
    Library library;
    library.offset = at;
    library.libraryId = NewId("the library id", Kind::Library);
    library.name = in_.String("the library name");
    return library;
  }

  // The format stores members by column: all names, all type codes, all type details, the library
  // id of a user class, then all values. Hence one loop over the members for each column, filling
  // the same vector in place.
  ClassObject ReadClass(size_t at, bool system) {
    ClassObject object;
    object.offset = at;
    object.objectId = NewId("the object id", system ? Kind::SystemClass : Kind::Class);
    object.name = in_.String("the class name");
    if (system) systemClassNames_[object.objectId] = object.name;
    std::string ofClass = " of class " + Quoted(object.name);

    size_t countAt = in_.pos();
    // remaining() is now what follows the count. With 10 bytes left at most 5 members are
    // possible, which bounds the resize below by the size of the input.
    int32_t count = in_.I32("the member count" + ofClass);
    // Each member needs at least a one-byte name prefix and a type code.
    if (count < 0 || static_cast<size_t>(count) > in_.remaining() / 2)
      in_.Refuse(countAt, "member count " + std::to_string(count) + ofClass +
                              " is not possible with " + std::to_string(in_.remaining()) +
                              " bytes left");
    object.members.resize(static_cast<size_t>(count));

    // Unique names keep ClassObject::Find unambiguous.
    std::set<std::string> names;
    for (Member& member : object.members) {
      member.nameOffset = in_.pos();
      member.name = in_.String("a member name" + ofClass);
      if (!names.insert(member.name).second)
        in_.Refuse(member.nameOffset, "member " + Quoted(member.name) + ofClass + " appears twice");
    }
    for (Member& member : object.members) {
      member.typeOffset = in_.pos();
      auto binaryType = static_cast<BinaryType>(in_.U8("the type code of " + Quoted(member.name)));
      // From here on a member is one of these three kinds, and the later branches rely on it: what
      // is neither Primitive nor SystemClass is handled as an array.
      if (binaryType != BinaryType::Primitive && binaryType != BinaryType::SystemClass &&
          binaryType != BinaryType::PrimitiveArray) {
        in_.Refuse(member.typeOffset,
                   "member " + Quoted(member.name) + ofClass + " has binary type " +
                       Describe(binaryType) +
                       (IsKnown(binaryType) ? ", which is not supported here" : ""));
      }
      member.type.binaryType = binaryType;
    }
    for (Member& member : object.members) {
      std::string what = "the type information of " + Quoted(member.name) + ofClass;
      size_t infoAt = in_.pos();
      if (member.type.binaryType == BinaryType::SystemClass) {
        member.type.className = in_.String(what);
        continue;
      }
      auto primitive = static_cast<PrimitiveType>(in_.U8(what));
      member.type.primitive = primitive;
      // A plain member may be Boolean, Int32 or Single, an array only Boolean. The value switch
      // below counts on this, as its default case reads a float.
      bool supported = member.type.binaryType == BinaryType::Primitive
                           ? primitive == PrimitiveType::Boolean ||
                                 primitive == PrimitiveType::Int32 ||
                                 primitive == PrimitiveType::Single
                           : primitive == PrimitiveType::Boolean;
      if (!supported)
        in_.Refuse(infoAt, "member " + Quoted(member.name) + ofClass + " is typed " +
                               member.type.ToString() +
                               (IsKnown(primitive) ? ", which is not supported here" : ""));
    }
    // ids_ holds positive ids only, so library id 0 is refused here and a user class cannot end up
    // looking like a system class, which isSystemClass() recognises by that 0.
    if (!system) {
      size_t libAt = in_.pos();
      object.libraryId = in_.I32("the library id" + ofClass);
      auto library = ids_.find(object.libraryId);
      if (library == ids_.end() || library->second != Kind::Library)
        in_.Refuse(libAt, "class " + Quoted(object.name) + " names library " +
                              std::to_string(object.libraryId) +
                              ", which no earlier record defines");
    }
    for (Member& member : object.members) {
      member.valueOffset = in_.pos();
      std::string what = "the value of " + Quoted(member.name) + ofClass;
      if (member.type.binaryType == BinaryType::Primitive) {
        switch (member.type.primitive) {
          case PrimitiveType::Boolean:
            member.value = in_.Bool(what);
            break;
          case PrimitiveType::Int32:
            member.value = in_.I32(what);
            break;
          default:
            member.value = in_.F32(what);
            break;
        }
        continue;
      }
      // A reference or null is itself a small record with its own type byte. An object written
      // inline in this place is refused, which is what keeps the reading free of recursion.
      auto type = static_cast<RecordType>(in_.U8(what));
      if (type == RecordType::ObjectNull) {
        member.value = ObjectRef{0};
      } else if (type == RecordType::MemberReference) {
        size_t idAt = in_.pos();
        int32_t id = in_.I32("the reference id of " + what);
        // Zero is how ObjectRef marks null, so a reference record carrying 0 must not pass for
        // one.
        if (id <= 0)
          in_.Refuse(idAt, what + " refers to id " + std::to_string(id) + "; ids are positive");
        member.value = ObjectRef{id};
      } else {
        in_.Refuse(member.valueOffset, "expected " + Describe(RecordType::MemberReference) +
                                           " or " + Describe(RecordType::ObjectNull) + " for " +
                                           what + ", found " + Describe(type));
      }
    }
    return object;
  }

  // The length comes before the element type but is judged after it, when remaining() covers just
  // the elements and what follows them. lengthAt keeps the offset for that refusal.
  BoolArray ReadBoolArray(size_t at) {
    BoolArray array;
    array.offset = at;
    array.objectId = NewId("the array's object id", Kind::BoolArray);
    size_t lengthAt = in_.pos();
    int32_t length = in_.I32("the array length");
    size_t typeAt = in_.pos();
    auto primitive = static_cast<PrimitiveType>(in_.U8("the array's element type"));
    if (primitive != PrimitiveType::Boolean)
      in_.Refuse(typeAt, "array " + std::to_string(array.objectId) + " holds " +
                             Describe(primitive) + "; only arrays of Boolean are supported");
    if (length < 0 || static_cast<size_t>(length) > in_.remaining())
      in_.Refuse(lengthAt, "array length " + std::to_string(length) + " is not possible with " +
                               std::to_string(in_.remaining()) + " bytes left");
    array.elements.resize(static_cast<size_t>(length));
    std::span<const uint8_t> bytes = in_.Take(static_cast<size_t>(length), "the array elements");
    for (size_t i = 0; i < bytes.size(); ++i) {
      // Take() has already moved the cursor past the elements. With 4 elements from offset 100 it
      // stands at 104, so element 2 is reported at 104 - 4 + 2 = 102.
      if (bytes[i] > 1)
        in_.Refuse(in_.pos() - bytes.size() + i,
                   "element " + std::to_string(i) + " of array " + std::to_string(array.objectId) +
                       " is " + std::to_string(bytes[i]) + ", not a boolean (0 or 1)");
      array.elements[i] = bytes[i] == 1;
    }
    return array;
  }

  // Every reference must lead to an object of the declared kind; the root must be a class.
  void Resolve(const Stream& stream) {
    // The refusal points at offset 1 because the root id directly follows the header's type byte.
    auto root = ids_.find(stream.rootId);
    if (root == ids_.end() || (root->second != Kind::Class && root->second != Kind::SystemClass))
      in_.Refuse(1, "the root id " + std::to_string(stream.rootId) + " names no class record");
    for (const Record& record : stream.records) {
      const auto* object = std::get_if<ClassObject>(&record);
      if (!object) continue;
      for (const Member& member : object->members) {
        const auto* ref = std::get_if<ObjectRef>(&member.value);
        // Inline values and nulls have nothing to resolve.
        if (!ref || ref->id == 0) continue;
        std::string what = "member " + Quoted(member.name) + " of class " + Quoted(object->name);
        auto target = ids_.find(ref->id);
        // The order of the tests matters: at() throws for an id without a stored name, and only
        // ids of kind SystemClass are sure to have one.
        if (member.type.binaryType == BinaryType::SystemClass) {
          if (target == ids_.end() || target->second != Kind::SystemClass ||
              systemClassNames_.at(ref->id) != member.type.className)
            in_.Refuse(member.valueOffset, what + " refers to id " + std::to_string(ref->id) +
                                               ", which is not a system class " +
                                               Quoted(member.type.className));
        } else if (target == ids_.end() || target->second != Kind::BoolArray) {
          in_.Refuse(member.valueOffset, what + " refers to id " + std::to_string(ref->id) +
                                             ", which is not an array of Boolean");
        }
      }
    }
  }

  Cursor in_;
  // What each id read so far stands for. NewId() fills it; ReadClass() consults it for libraries
  // and Resolve() for the root and the references.
  std::map<int32_t, Kind> ids_;
  // The class name of each system class, by object id, for checking references to it.
  std::map<int32_t, std::string> systemClassNames_;
};

}  // namespace

// error may be null, out may not. After a refusal out keeps the records read up to that point.
// Only Refusal is caught, so a failed allocation still reaches the caller as an exception.
bool Read(std::span<const uint8_t> bytes, Stream* out, ReadError* error) {
  *out = Stream{};
  out->records.clear();
  try {
    Parser(bytes).Parse(out);
    return true;
  } catch (const Refusal& refusal) {
    if (error) *error = {refusal.offset, refusal.message};
    return false;
  }
}

}  // namespace kubrelo::nrbf
