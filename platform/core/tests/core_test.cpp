/*
 * Writes fields of several kinds to a vector and reads them back in the same order, checks that a
 * short read consumes nothing, and takes two pointers through registration, lookup and release in
 * the handle table.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/byte_codec.h"
#include "platform/core/handle_table.h"

using namespace platform::core;

TEST(ByteCodec, RoundTripsEveryFieldKindLittleEndian) {
  std::vector<std::uint8_t> buf;
  ByteWriter w(buf);
  w.u8(0xAB);
  w.u16(0x1234);
  w.u32(0xFAC6804Fu);
  w.i32(-2);
  w.f32(1.5f);
  w.f64(-0.25);
  w.text("Arial", 8);
  ASSERT_EQ(buf.size(), 1u + 2 + 4 + 4 + 4 + 8 + 8);
  // The u16 fills bytes 1 and 2 and the u32 bytes 3 to 6: each low byte comes first, and 0xFA, the
  // highest, last.
  EXPECT_EQ(buf[1], 0x34);
  EXPECT_EQ(buf[3], 0x4F);
  EXPECT_EQ(buf[6], 0xFA);

  ByteReader r(buf);
  EXPECT_EQ(r.u8(), 0xAB);
  EXPECT_EQ(r.u16(), 0x1234);
  EXPECT_EQ(r.u32(), 0xFAC6804Fu);
  EXPECT_EQ(r.i32(), -2);
  EXPECT_EQ(r.f32(), 1.5f);
  EXPECT_EQ(r.f64(), -0.25);
  auto name = r.take(8);
  // The string ends at the first NUL, so the five letters need a zero after them within the eight
  // bytes.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name.data())), "Arial");
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteCodec, ShortReadFailsOnceAndStaysFailed) {
  std::vector<std::uint8_t> buf = {1, 2, 3};
  ByteReader r(buf);
  EXPECT_EQ(r.u32(), 0u);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.u8(), 0u);  // no partial read after a failure
  EXPECT_EQ(r.position(), 0u);
}

TEST(HandleTable, HandlesAreNonZeroCheckedAndReleased) {
  int a = 0, b = 0;
  Handle32 ha = handle_register(&a, HandleKind::GlobalMemory);
  Handle32 hb = handle_register(&b, HandleKind::Gallery);
  ASSERT_NE(ha, 0u);
  ASSERT_NE(hb, 0u);
  EXPECT_NE(ha, hb);
  // Registering a pointer again gives its existing handle and adds no count: the single release
  // below ends it.
  EXPECT_EQ(handle_register(&a, HandleKind::GlobalMemory), ha);
  EXPECT_EQ(handle_lookup(ha), &a);
  EXPECT_EQ(handle_lookup(ha, HandleKind::Gallery), nullptr);
  EXPECT_EQ(handle_find(&b), hb);
  EXPECT_TRUE(handle_release(ha));
  EXPECT_FALSE(handle_release(ha));
  EXPECT_EQ(handle_lookup(ha), nullptr);
  EXPECT_EQ(handle_lookup(0), nullptr);
  EXPECT_EQ(handle_register(nullptr, HandleKind::Other), 0u);
  handle_release(hb);
}
