/*
 * Checks which areas a KX_TRACE value switches on and the exact line each one writes to standard
 * error. The set of areas is cached after its first use, so every change of the variable is
 * followed by reload_trace_areas() before anything is asked.
 */
#include "platform/core/trace.h"

#include <gtest/gtest.h>

#include "platform/testing/scoped_env.h"

using namespace platform::core;

TEST(Trace, OnlyTheNamedAreasSpeak) {
  struct Case {
    const char* setting;
    bool reader, mesh;
  };
  // "readers,x" shows that a word must match a whole name: "reader" as its beginning is not
  // enough.
  for (const Case& c : {Case{nullptr, false, false}, Case{"", false, false}, Case{"reader", true, false},
                        Case{"mesh,reader", true, true}, Case{"all", true, true}, Case{"readers,x", false, false}}) {
    kx::testing::ScopedEnv env("KX_TRACE", c.setting ? std::optional<std::string>(c.setting) : std::nullopt);
    reload_trace_areas();
    EXPECT_EQ(trace_on(TraceArea::Reader), c.reader) << (c.setting ? c.setting : "unset");
    EXPECT_EQ(trace_on(TraceArea::Mesh), c.mesh) << (c.setting ? c.setting : "unset");
    ::testing::internal::CaptureStderr();
    trace(TraceArea::Reader, "%s has %d bytes", "a.bmp", 12);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, c.reader ? "kx-trace reader: a.bmp has 12 bytes\n" : "");
  }
  // The loop's variable is gone by now; this drops the set cached under it, so that later tests do
  // not inherit it.
  reload_trace_areas();
}

TEST(Trace, EveryReaderAreaHasItsName) {
  const std::pair<const char*, TraceArea> areas[] = {{"avi", TraceArea::Avi},         {"flic", TraceArea::Flic},
                                                     {"gallery", TraceArea::Gallery}, {"ini", TraceArea::Ini},
                                                     {"shell", TraceArea::Shell},     {"preset", TraceArea::Preset},
                                                     {"jpegfio", TraceArea::Jpegfio}, {"palette", TraceArea::Palette}};
  for (const auto& [name, area] : areas) {
    kx::testing::ScopedEnv env("KX_TRACE", std::string(name));
    reload_trace_areas();
    EXPECT_TRUE(trace_on(area)) << name;
    EXPECT_FALSE(trace_on(TraceArea::Reader)) << name;
    ::testing::internal::CaptureStderr();
    // The prefix comes from the name table, so this also catches a table whose order differs from
    // the enum's.
    trace(area, "x.dat: %s", "cut short");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), std::string("kx-trace ") + name + ": x.dat: cut short\n");
  }
  reload_trace_areas();
}
