// A list of booleans that behaves like the platform's growable list class as its serialized form
// stores it: a backing array whose length is the capacity, the entry count, and a change counter.
// Appending grows the capacity 0 -> 4 -> 8 -> 16 ...; every append and every element write raise
// the counter. A list read back from a file keeps the backing array, count and counter it had, so
// writing it again gives the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace kubrelo {

class BoolList {
 public:
  /// One element, assignable: `list[i] = true` counts as a change.
  class Reference {
   public:
    Reference& operator=(bool value) {
      list_->Set(index_, value);
      return *this;
    }
    operator bool() const { return list_->Get(index_); }  // NOLINT: reads like the element

   private:
    friend class BoolList;
    Reference(BoolList* list, int index) : list_(list), index_(index) {}
    BoolList* list_;
    int index_;
  };

  /// An empty list that was never appended to (capacity 0, counter 0).
  BoolList() = default;

  /// The list with this backing array (its length is the capacity), whose first `count` elements
  /// are the entries, and this change counter. Nullopt when count is negative or exceeds the
  /// array, an element past the entries is true, or the array is longer than the largest list.
  static std::optional<BoolList> FromStorage(std::vector<bool> items, int32_t count,
                                             int32_t version);

  /// The list built by appending these entries one by one (as a reset builds the skin list).
  static BoolList Appended(const std::vector<bool>& entries);

  int32_t Count() const { return count_; }
  int32_t capacity() const { return static_cast<int32_t>(items_.size()); }
  int32_t version() const { return version_; }
  /// The whole backing array; elements at and past Count() are false.
  const std::vector<bool>& items() const { return items_; }
  /// The entries, without the unused tail of the backing array.
  std::vector<bool> Entries() const;

  /// Entry i; throws std::out_of_range outside 0..Count()-1.
  bool Get(int32_t index) const;
  bool operator[](int32_t index) const { return Get(index); }
  Reference operator[](int32_t index) { return Reference(this, index); }
  /// Writes entry i (a change even when the value stays); throws std::out_of_range when outside.
  void Set(int32_t index, bool value);
  /// Appends one entry, growing the backing array when it is full.
  void Add(bool value);

  /// The capacity a list of `count` entries has when built by appending.
  static int32_t CapacityWhenAppended(int32_t count);
  /// The largest backing array a list may have.
  static constexpr int32_t kMaxCapacity = 0x7FFFFFC7;

  friend bool operator==(const BoolList&, const BoolList&) = default;

 private:
  std::vector<bool> items_;
  int32_t count_ = 0;
  int32_t version_ = 0;
};

}  // namespace kubrelo
