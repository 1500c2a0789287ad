// The save file's bytes: one `Save` record as the platform's object serializer writes it (a
// library, the `Save` class with its 20 members and their types, the skin list as the system
// list class of booleans with its backing array, the message end). DecodeSave is strict: it
// takes the members by name, checks each one's type, and refuses a stream that holds anything
// besides the record, its list and the list's array. It accepts a skin list of any length; the
// 25 skins are the game's rule, checked by LoadGame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "menu/save.h"

namespace kubrelo {

/// The assembly that the `Save` class belongs to, as the file names it.
inline constexpr const char* kSaveLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
/// The system list class of booleans (128 bytes, so its length prefix takes two bytes).
inline constexpr const char* kBoolListClassName =
    "System.Collections.Generic.List`1[[System.Boolean, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";

/// A save file larger than this is not read (a 25-skin save is 797 bytes).
inline constexpr size_t kMaxSaveFileBytes = size_t{16} << 20;

/// The bytes of a save file holding this record (797 for a 25-entry list of capacity 32).
/// A record without a list object is written with an empty list.
std::vector<uint8_t> EncodeSave(const Save& save);

/// Reads a save file's bytes into *out (with a new list object). False, with a message that says
/// what was wrong and at which offset, for anything that is not exactly one `Save` stream.
bool DecodeSave(std::span<const uint8_t> bytes, Save* out, std::string* error);

}  // namespace kubrelo
