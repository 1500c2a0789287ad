/*
 * Keeps a list of booleans in a backing array that may be longer than its entries, with a counter
 * raised on every change. Appended goes through Add, so growth and counter follow one path, while
 * FromStorage checks saved fields and adopts them without touching the counter. Slots past the
 * count stay false.
 */
#include "engine/serialization/bool_list.h"

#include <stdexcept>
#include <string>

namespace kubrelo {

namespace {
// The counter wraps around like the platform's unchecked integer (a file may hold any value).
int32_t Raised(int32_t version) {
  // The sum is done unsigned because signed overflow is undefined: 2147483647 becomes -2147483648.
  return static_cast<int32_t>(static_cast<uint32_t>(version) + 1u);
}
}  // namespace

std::optional<BoolList> BoolList::FromStorage(std::vector<bool> items, int32_t count,
                                              int32_t version) {
  if (count < 0 || items.size() > static_cast<size_t>(kMaxCapacity) ||
      static_cast<size_t>(count) > items.size())
    return std::nullopt;
  // A true slot past the count would break the false-tail rule that items() promises.
  for (size_t i = static_cast<size_t>(count); i < items.size(); ++i)
    if (items[i]) return std::nullopt;
  BoolList list;
  list.items_ = std::move(items);
  list.count_ = count;
  list.version_ = version;
  return list;
}

BoolList BoolList::Appended(const std::vector<bool>& entries) {
  BoolList list;
  for (bool entry : entries) list.Add(entry);
  return list;
}

std::vector<bool> BoolList::Entries() const {
  return std::vector<bool>(items_.begin(), items_.begin() + count_);
}

bool BoolList::Get(int32_t index) const {
  if (index < 0 || index >= count_)
    throw std::out_of_range("BoolList index " + std::to_string(index) + " outside 0.." +
                            std::to_string(count_ - 1));
  return items_[static_cast<size_t>(index)];
}

void BoolList::Set(int32_t index, bool value) {
  if (index < 0 || index >= count_)
    throw std::out_of_range("BoolList index " + std::to_string(index) + " outside 0.." +
                            std::to_string(count_ - 1));
  items_[static_cast<size_t>(index)] = value;
  version_ = Raised(version_);
}

void BoolList::Add(bool value) {
  if (count_ == capacity()) {
    if (count_ == kMaxCapacity) throw std::length_error("BoolList is full");
    // Doubling in 64 bits cannot overflow before the clamp. An adopted array of 3 slots grows to
    // 6, not 8.
    int64_t grown = items_.empty() ? 4 : static_cast<int64_t>(items_.size()) * 2;
    if (grown > kMaxCapacity) grown = kMaxCapacity;
    items_.resize(static_cast<size_t>(grown), false);
  }
  items_[static_cast<size_t>(count_)] = value;
  ++count_;
  version_ = Raised(version_);
}

int32_t BoolList::CapacityWhenAppended(int32_t count) {
  if (count <= 0) return 0;
  // Mirrors the growth in Add: a count of 9 goes 4, 8, 16.
  int64_t capacity = 4;
  while (capacity < count) capacity *= 2;
  return capacity > kMaxCapacity ? kMaxCapacity : static_cast<int32_t>(capacity);
}

}  // namespace kubrelo
