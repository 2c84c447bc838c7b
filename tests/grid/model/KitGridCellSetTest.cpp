// The disjunct cell selection's set of (column, row) pairs against a plain
// reference over many random steps, and cells that a 16-bit packing would
// have mixed up.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "grid/model/KitGridCellSet.h"

TEST(GridCellSet, ModelAgainstAnOrderedReference) {
  std::mt19937 rng(34);
  TKitGridCellSet set;
  std::vector<std::pair<int, int>> ref;  // in the order added, no repeats
  auto find = [&](int c, int r) { return std::find(ref.begin(), ref.end(), std::make_pair(c, r)); };
  for (int step = 0; step < 20000; ++step) {
    // Coordinates from 0 to 5 give only 36 cells, so repeated adds, removes of present cells and
    // toggles back and forth happen often.
    const int c = int(rng() % 6), r = int(rng() % 6);
    // Cases 0 and 1 both add, so adds come twice as often as removes or toggles; case 4 clears
    // only one time in 50.
    switch (rng() % 5) {
      case 0:
      case 1: {
        const bool absent = find(c, r) == ref.end();
        EXPECT_EQ(set.Add(c, r), absent);
        if (absent) ref.emplace_back(c, r);
        break;
      }
      case 2: {
        const auto it = find(c, r);
        EXPECT_EQ(set.Remove(c, r), it != ref.end());
        if (it != ref.end()) ref.erase(it);
        break;
      }
      case 3: {
        const auto it = find(c, r);
        const bool present = it == ref.end();
        EXPECT_EQ(set.Toggle(c, r), present);
        // Erasing from the vector keeps the order of the rest, which the item check at step % 97
        // relies on: Items(i) must follow insertion order with removed pairs closing the gap.
        if (it != ref.end()) ref.erase(it);
        else ref.emplace_back(c, r);
        break;
      }
      default:
        if (rng() % 50 == 0) {
          set.Clear();
          ref.clear();
        }
        break;
    }
    ASSERT_EQ(set.Count(), int(ref.size())) << "step " << step;
    if (step % 97 == 0) {
      for (int i = 0; i < set.Count(); ++i) {
        EXPECT_EQ(set.Items(i).X, ref[size_t(i)].first);
        EXPECT_EQ(set.Items(i).Y, ref[size_t(i)].second);
      }
      for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y) EXPECT_EQ(set.Contains(x, y), find(x, y) != ref.end());
    }
  }
}

TEST(GridCellSet, CellsOfLargeGridsStayApart) {
  struct Case {
    int Col1, Row1, Col2, Row2;
  };
  // Pairs a row-in-the-high-half packing folds onto one number.
  const Case cases[] = {
      {0, 65536, 0, 0},
      {1, 65537, 1, 1},
      {65536, 3, 0, 3},
      {2, 1000000, 2, 1000000 - 65536},
  };
  // For {0, 65536, 0, 0}: keeping only the low 16 bits turns row 65536 into 0, so both pairs would
  // give the same key.
  for (const Case& c : cases) {
    TKitGridCellSet set;
    EXPECT_TRUE(set.Add(c.Col1, c.Row1));
    EXPECT_FALSE(set.Contains(c.Col2, c.Row2)) << c.Col2 << "," << c.Row2;
    EXPECT_TRUE(set.Add(c.Col2, c.Row2));
    EXPECT_EQ(set.Count(), 2);
  }
  // Items on an empty set, at index 0 or -1, gives -1 for both X and Y.
  TKitGridCellSet set;
  EXPECT_EQ(set.Items(0).X, -1);
  EXPECT_EQ(set.Items(-1).Y, -1);
}
