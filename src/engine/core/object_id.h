// Generational object ids. Every live object has a slot in one process-wide table; removing the
// object bumps the slot's generation, so an id kept across frames reads as dead from then on.
// The table is the runtime's object database: main thread only, like everything else.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kubrelo {

class Object;

struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 is the null id
  friend bool operator==(ObjectId, ObjectId) = default;
  explicit operator bool() const { return generation != 0; }
};

namespace object_table {
ObjectId Add(Object* object);
void Remove(ObjectId id);
/// The object of a live id, or null.
Object* Get(ObjectId id);
/// Live objects in the whole process (tests use it to see that nothing leaks).
size_t LiveCount();
}  // namespace object_table

}  // namespace kubrelo
