// The list keeps the capacity and change counter that the save file stores.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/serialization/bool_list.h"

namespace kubrelo {
namespace {

// The cases sit on both sides of the growth steps: 4 entries fit the first capacity of 4, the 5th
// raises it to 8 and the 9th to 16. An empty list has capacity 0.
TEST(BoolListTest, AppendingGrowsTheCapacityByDoublingFromFour) {
  struct Case {
    int appended;
    int capacity;
  };
  for (Case c : {Case{0, 0}, Case{1, 4}, Case{4, 4}, Case{5, 8}, Case{8, 8}, Case{9, 16},
                 Case{25, 32}, Case{33, 64}}) {
    BoolList list = BoolList::Appended(std::vector<bool>(static_cast<size_t>(c.appended), true));
    EXPECT_EQ(list.Count(), c.appended);
    EXPECT_EQ(list.capacity(), c.capacity) << c.appended << " appended";
    // The capacity computed from the count alone must agree with that of a list really grown.
    EXPECT_EQ(BoolList::CapacityWhenAppended(c.appended), c.capacity);
    EXPECT_EQ(list.version(), c.appended) << "one change per append";
  }
}

TEST(BoolListTest, EveryElementWriteIsAChangeAndTheTailStaysFalse) {
  BoolList list = BoolList::Appended({true, false, false});
  list[1] = true;
  list.Set(1, true);  // the same value again still counts
  // Three appends and two writes make 5. The read of list[1] below does not count, as the last
  // check shows.
  EXPECT_EQ(list.version(), 5);
  EXPECT_TRUE(list[1]);
  // items() is the whole array of capacity 4, Entries() only the 3 in use.
  EXPECT_EQ(list.items(), (std::vector<bool>{true, true, false, false}));
  EXPECT_EQ(list.Entries(), (std::vector<bool>{true, true, false}));
  EXPECT_THROW(list.Set(3, true), std::out_of_range) << "the capacity is not the count";
  EXPECT_THROW(list.Get(-1), std::out_of_range);
  EXPECT_EQ(list.version(), 5) << "a refused write changes nothing";
}

TEST(BoolListTest, TheCounterWrapsAroundLikeTheStoredInteger) {
  // The counter starts at the largest 32-bit value, so one more change takes it to -2147483648.
  auto list = BoolList::FromStorage({true, false}, 1, 0x7FFFFFFF);
  ASSERT_TRUE(list);
  list->Add(true);
  EXPECT_EQ(list->version(), INT32_MIN);
}

// The count must lie between 0 and the array's size, and the slots past it must be false.
TEST(BoolListTest, StorageMustDescribeAList) {
  EXPECT_TRUE(BoolList::FromStorage({}, 0, 0));
  EXPECT_TRUE(BoolList::FromStorage({true, false, false}, 1, 7));
  EXPECT_FALSE(BoolList::FromStorage({true}, 2, 0)) << "more entries than the array holds";
  EXPECT_FALSE(BoolList::FromStorage({true}, -1, 0));
  EXPECT_FALSE(BoolList::FromStorage({true, true}, 1, 0)) << "a used slot past the entries";
}

}  // namespace
}  // namespace kubrelo
