// The set of used sectors: runs across word boundaries, searches that end at the set's size, and shrinking
// that forgets what lay past the new size. Checked against a plain vector of flags.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/storage/cfb_sector_set.h"

using platform::storage::detail::SectorSet;

TEST(CfbSectorSet, AgreesWithAPlainListOfFlags) {
  std::mt19937 random(7);
  // Sizes 63, 64 and 65 lie just below, on and just above a multiple of 64, and size 1 leaves room
  // for a single sector.
  for (std::uint64_t size : {1u, 63u, 64u, 65u, 200u, 1000u}) {
    SectorSet set;
    set.resize(size);
    std::vector<bool> flags(size, false);
    for (int step = 0; step < 300; ++step) {
      const std::uint64_t from = random() % size;
      // The run holds at least one sector and never passes the set's end: from the last sector the
      // modulus is 1, so count is 1. Up to 130 sectors are enough to cover a whole group of 64 and
      // part of both neighbours.
      const std::uint64_t count = 1 + random() % std::min<std::uint64_t>(size - from, 130);
      switch (random() % 3) {
        case 0:
          set.add_run(from, count);
          for (std::uint64_t k = 0; k < count; ++k) flags[from + k] = true;
          break;
        case 1: {
          const bool in = random() % 2;
          set.set(from, in);
          flags[from] = in;
          break;
        }
        default: {
          // With no used sector in the run, the answer is the run's end, from + count.
          std::uint64_t first = from;
          while (first < from + count && !flags[first]) ++first;
          ASSERT_EQ(set.first_in(from, count), first) << size << " " << from << " " << count;
          std::uint64_t free = from;
          while (free < size && flags[free]) ++free;
          ASSERT_EQ(set.first_free(from), free) << size << " " << from;
        }
      }
      for (std::uint64_t k = 0; k < size; ++k) ASSERT_EQ(set.contains(k), flags[k]) << size << " " << k;
    }
    // A search that starts past the end gives its start back.
    EXPECT_EQ(set.first_free(size + 5), size + 5);
    EXPECT_FALSE(set.contains(size));
  }
}

TEST(CfbSectorSet, GrowingAfterShrinkingBringsBackNoOldSectors) {
  SectorSet set;
  set.resize(130);
  set.add_run(0, 130);
  // 70 is not a multiple of 64, so sectors 64 to 69 must stay while 70 to 127 are forgotten.
  set.resize(70);
  EXPECT_EQ(set.first_free(0), 70u);
  set.resize(130);
  EXPECT_EQ(set.first_free(0), 70u);
  EXPECT_EQ(set.first_in(70, 60), 130u);
  // The lowest bit stands for the first sector: 0b101 at 72 adds 72 and 74.
  set.add_eight(72, 0b101);
  EXPECT_TRUE(set.contains(72));
  EXPECT_FALSE(set.contains(73));
  EXPECT_TRUE(set.contains(74));
}
