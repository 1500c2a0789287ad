/*
 * Translates between a `Save` record and the bytes of the save file, going through an nrbf::Stream
 * of linked records in both directions. EncodeSave builds four records that refer to each other by
 * fixed ids and hands them to the nrbf writer. DecodeSave lets the nrbf reader parse the bytes,
 * then Decode follows the ids from the root to the list and its array, checking every step. Both
 * directions walk the fields with ForEachSaveField and take the member types from TypeOf, so what
 * is written and what is accepted stay in agreement.
 */
#include "menu/save_codec.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <type_traits>

#include "engine/serialization/nrbf.h"
#include "menu/save_fields.h"

namespace kubrelo {

namespace {

// One numbering for objects and the library, in the order the serializer hands them out.
constexpr int32_t kSaveId = 1;
constexpr int32_t kLibraryId = 2;
constexpr int32_t kListId = 3;
constexpr int32_t kArrayId = 4;
// Record type, object id, length and element type come before an array's elements.
constexpr size_t kArrayHeaderSize = 10;

// Gives the file's member type for a field's C++ type. A field of a new type needs its own branch
// here, and one in both Decode and EncodeSave.
template <class T>
nrbf::MemberType TypeOf() {
  if constexpr (std::is_same_v<T, int>) return nrbf::MemberType::Of(nrbf::PrimitiveType::Int32);
  if constexpr (std::is_same_v<T, bool>) return nrbf::MemberType::Of(nrbf::PrimitiveType::Boolean);
  if constexpr (std::is_same_v<T, float>) return nrbf::MemberType::Of(nrbf::PrimitiveType::Single);
  if constexpr (std::is_same_v<T, std::shared_ptr<BoolList>>)
    return nrbf::MemberType::SystemClassNamed(kBoolListClassName);
}

const nrbf::MemberType kItemsType = nrbf::MemberType::ArrayOf(nrbf::PrimitiveType::Boolean);
const nrbf::MemberType kInt32Type = nrbf::MemberType::Of(nrbf::PrimitiveType::Int32);

// Thrown by Refuse and caught in DecodeSave, so the checks in between need no error returns. The
// offset is a position in the file's bytes, for the message.
struct Refusal {
  size_t offset;
  std::string message;
};

[[noreturn]] void Refuse(size_t offset, std::string message) {
  throw Refusal{offset, std::move(message)};
}

// The member of that name with that type, or a refusal that says what is missing or wrong.
const nrbf::Member& Expect(const nrbf::ClassObject& object, const char* name,
                           const nrbf::MemberType& type) {
  const nrbf::Member* member = object.Find(name);
  if (!member)
    Refuse(object.offset, "class " + nrbf::Quoted(object.name) + " has no member '" + name + "'");
  // This check is what makes the later std::get calls on the value sound: with another type the
  // variant would hold something else and std::get would throw an exception that DecodeSave does
  // not catch.
  if (member->type != type)
    Refuse(member->typeOffset, "member '" + std::string(name) + "' of " +
                                   nrbf::Quoted(object.name) + " is typed " +
                                   member->type.ToString() + ", expected " + type.ToString());
  return *member;
}

// Refuses the first member that is not one of the expected names. Called after every expected
// name was found, so with names unique a class passes exactly when it has no other member.
void ExpectNoOthers(const nrbf::ClassObject& object,
                    std::initializer_list<std::string_view> names) {
  for (const nrbf::Member& member : object.members)
    if (std::find(names.begin(), names.end(), member.name) == names.end())
      Refuse(member.nameOffset,
             nrbf::Quoted(member.name) + " is not a member of " + nrbf::Quoted(object.name));
}

void Decode(const nrbf::Stream& stream, Save* out) {
  // Offset 5 is where the header id sits: one byte of record type and four bytes of root id come
  // before it.
  if (stream.headerId != -1)
    Refuse(5, "header id " + std::to_string(stream.headerId) + "; a plain object stream has -1");
  const nrbf::ClassObject* save = stream.FindClass(stream.rootId);
  if (save->isSystemClass() || save->name != "Save")
    Refuse(save->offset, "the root object is " +
                             std::string(save->isSystemClass() ? "system " : "") + "class " +
                             nrbf::Quoted(save->name) + ", not 'Save'");
  const nrbf::Library* library = stream.FindLibrary(save->libraryId);
  if (library->name != kSaveLibraryName)
    Refuse(library->offset, "'Save' belongs to library " + nrbf::Quoted(library->name) + ", not '" +
                                kSaveLibraryName + "'");

  // Points into the stream's own member, so that the list can be followed after the walk over the
  // fields, with its offset at hand for messages.
  const nrbf::Member* listMember = nullptr;
  Save result;
  ForEachSaveField(result, [&](const char* name, auto& field) {
    using T = std::decay_t<decltype(field)>;
    const nrbf::Member& member = Expect(*save, name, TypeOf<T>());
    if constexpr (std::is_same_v<T, int>) {
      field = std::get<int32_t>(member.value);
    } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, float>) {
      field = std::get<T>(member.value);
    } else {
      listMember = &member;
    }
  });
  // Same rule as ExpectNoOthers, with the names taken from kSaveFields, so a field added to that
  // table is accepted here without a change.
  for (const nrbf::Member& member : save->members)
    if (std::none_of(kSaveFields.begin(), kSaveFields.end(),
                     [&](const SaveField& f) { return member.name == f.name; }))
      Refuse(member.nameOffset, nrbf::Quoted(member.name) + " is not a member of 'Save'");

  int32_t listId = std::get<nrbf::ObjectRef>(listMember->value).id;
  // Id 0 stands for a null reference, so it is refused before the lookup.
  if (listId == 0) Refuse(listMember->valueOffset, "'isHaveSkinList' is null");
  const nrbf::ClassObject* list = stream.FindClass(listId);
  const nrbf::Member& items = Expect(*list, "_items", kItemsType);
  const nrbf::Member& size = Expect(*list, "_size", kInt32Type);
  const nrbf::Member& version = Expect(*list, "_version", kInt32Type);
  ExpectNoOthers(*list, {"_items", "_size", "_version"});
  int32_t arrayId = std::get<nrbf::ObjectRef>(items.value).id;
  if (arrayId == 0) Refuse(items.valueOffset, "the skin list's '_items' is null");
  const nrbf::BoolArray* array = stream.FindBoolArray(arrayId);
  int32_t count = std::get<int32_t>(size.value);
  // The array may be longer than the list, as spare capacity: 25 entries in an array of 32 pass,
  // 33 entries do not. The loop below relies on the count being in this range.
  if (count < 0 || static_cast<size_t>(count) > array->elements.size())
    Refuse(size.valueOffset, "the skin list's '_size' is " + std::to_string(count) +
                                 ", outside its array of " +
                                 std::to_string(array->elements.size()));
  // The list clears every slot it does not use, so a true past the entries is not a list's.
  for (size_t i = static_cast<size_t>(count); i < array->elements.size(); ++i)
    if (array->elements[i])
      Refuse(array->offset + kArrayHeaderSize + i,
             "element " + std::to_string(i) +
                 " of the skin list's array is true, past the list's " + std::to_string(count) +
                 " entries");
  // Passes the whole array with its spare slots, the count and the version, the same three things
  // EncodeSave writes for a list.
  auto skins = BoolList::FromStorage(array->elements, count, std::get<int32_t>(version.value));
  if (!skins) Refuse(array->offset, "the skin list's array is longer than any list");

  // Nothing else may travel in the file: the library, the record, the list and its array.
  for (const nrbf::Record& record : stream.records) {
    size_t offset = std::visit([](const auto& r) { return r.offset; }, record);
    const auto* object = std::get_if<nrbf::ClassObject>(&record);
    const auto* other = std::get_if<nrbf::BoolArray>(&record);
    const auto* lib = std::get_if<nrbf::Library>(&record);
    // Compares addresses, not names or ids: a second library, list or array is refused even if its
    // content equals the one in use.
    bool expected = (object && (object == save || object == list)) || (other && other == array) ||
                    (lib && lib == library);
    if (!expected) Refuse(offset, "a record that is not part of the 'Save' record");
  }

  // Reached only when every check has passed. The fields were gathered in a local record, so a
  // refusal leaves *out untouched.
  result.isHaveSkinList = std::make_shared<BoolList>(std::move(*skins));
  *out = std::move(result);
}

}  // namespace

std::vector<uint8_t> EncodeSave(const Save& save) {
  nrbf::ClassObject record{kSaveId, "Save", kLibraryId, {}, 0};
  // Stands in when the record has no list object. The member still refers to kListId rather than
  // null, which Decode would refuse.
  const BoolList empty;
  // Borrowed, not owned: it points at `empty` or at the record's list, and is read until the array
  // is added to the stream below.
  const BoolList* skins = &empty;
  ForEachSaveField(save, [&](const char* name, const auto& field) {
    using T = std::decay_t<decltype(field)>;
    nrbf::Value value;
    if constexpr (std::is_same_v<T, std::shared_ptr<BoolList>>) {
      if (field) skins = field.get();
      value = nrbf::ObjectRef{kListId};
    } else if constexpr (std::is_same_v<T, int>) {
      value = static_cast<int32_t>(field);
    } else {
      value = field;
    }
    // Members are added in the order of kSaveFields, which gives the file its member order.
    record.members.push_back({name, TypeOf<T>(), value});
  });

  // Library id 0 because the list is a system class; `Save` carries kLibraryId instead.
  nrbf::ClassObject list{kListId, kBoolListClassName, 0, {}, 0};
  list.members.push_back({"_items", kItemsType, nrbf::ObjectRef{kArrayId}});
  // The count of entries in use, which can be smaller than the array written below, since that one
  // includes the spare slots.
  list.members.push_back({"_size", kInt32Type, skins->Count()});
  list.members.push_back({"_version", kInt32Type, skins->version()});

  nrbf::Stream stream;
  stream.rootId = kSaveId;
  // The library goes before the class that names it, and the list and array follow in the order in
  // which they are referred to.
  stream.records.emplace_back(nrbf::Library{kLibraryId, kSaveLibraryName});
  stream.records.emplace_back(std::move(record));
  stream.records.emplace_back(std::move(list));
  stream.records.emplace_back(nrbf::BoolArray{kArrayId, skins->items()});
  return nrbf::Write(stream);
}

// Works in two stages: bytes that do not parse fail in nrbf::Read, and a well-formed stream that
// is not a `Save` fails in Decode. Both report through ReadError, so the messages share one form.
// The error pointer may be null.
bool DecodeSave(std::span<const uint8_t> bytes, Save* out, std::string* error) {
  nrbf::Stream stream;
  nrbf::ReadError readError;
  if (!nrbf::Read(bytes, &stream, &readError)) {
    if (error) *error = readError.ToString();
    return false;
  }
  try {
    Decode(stream, out);
    return true;
  } catch (const Refusal& refusal) {
    if (error) *error = nrbf::ReadError{refusal.offset, refusal.message}.ToString();
    return false;
  }
}

}  // namespace kubrelo
