// Prefetch: hints that let a pass over thousands of small objects (balls, their trails and
// poses, each in memory of its own) ask for the data of an item a few places ahead while it
// works on the current one. They change no value; a processor may ignore them.
#pragma once

#include <cstddef>

namespace kubrelo {

/// Asks for every cache line of [begin, begin + bytes).
inline void PrefetchRange(const void* begin, size_t bytes) {
  const char* at = static_cast<const char*>(begin);
  for (size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(at + offset);
}

/// Asks for the whole of one object.
template <class T>
void PrefetchObject(const T* object) {
  PrefetchRange(object, sizeof(T));
}

}  // namespace kubrelo
