/*
 * Hands out ids made of a slot index and a generation, and reuses freed slots. Remove raises the
 * generation, so with slot 5 freed at generation 1, the next Add to take it returns {5, 2} and
 * Get({5, 1}) gives null.
 */
#include "engine/core/object_id.h"

#include <vector>

namespace kubrelo::object_table {

namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct Table {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used: index 0 is the null id's
  std::vector<uint32_t> free;
  size_t live = 0;
};
Table& table() {
  static Table t;
  return t;
}
}  // namespace

ObjectId Add(Object* object) {
  Table& t = table();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[index].object = object;
  ++t.live;
  return {index, t.slots[index].generation};
}

void Remove(ObjectId id) {
  Table& t = table();
  if (id.index == 0 || id.index >= t.slots.size()) return;
  Slot& slot = t.slots[id.index];
  // A second Remove of the same id stops here, which keeps its index from entering the free list
  // twice.
  if (slot.generation != id.generation || slot.object == nullptr) return;
  slot.object = nullptr;
  // Wrapping round skips 0, since that generation marks the null id.
  if (++slot.generation == 0) slot.generation = 1;
  t.free.push_back(id.index);
  --t.live;
}

Object* Get(ObjectId id) {
  Table& t = table();
  if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
  const Slot& slot = t.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

size_t LiveCount() {
  return table().live;
}

}  // namespace kubrelo::object_table
