// Titles whose numbers no reader lets in, drawn all the same: the renderer is the last line, and survives any
// finite value a caller leaves in the record.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/tests/render_fixture.h"

using namespace rendertest;

// The extrusion of 1e10 to 1e35 that once ended the program with a division by zero, and the values that
// once failed in the view volume.
TEST_F(RenderTest, ExtremeNumbersDrawWithoutEndingTheProgram) {
  const std::vector<std::pair<const char*, std::function<void(title::TitleRecord&)>>> cases = {
      {"extrusion 1e10", [](auto& r) { r.extrusion = 1e10; }},
      {"extrusion 1e35", [](auto& r) { r.extrusion = 1e35; }},
      {"bevel depth 1e30", [](auto& r) { r.bevelDepth = 1e30; }},
      {"position 3e38",
       [](auto& r) {
         r.position = {3e38f, 0, 0};
       }},
      {"orientation 1e30 with extrusion 1e8",
       [](auto& r) {
         r.orientation = {1e30f, 1e30f, 0}, r.extrusion = 1e8;
       }},
      {"title size 1e30", [](auto& r) { r.titleSize = 1e30; }},
      {"light at 1e38, shininess -100",
       [](auto& r) {
         r.lights[0].type = 1, r.lights[0].position = {1e38f, 0, 0}, r.shininess = -100;
       }},
  };
  for (const auto& [what, damage] : cases) {
    SCOPED_TRACE(what);
    record = title::TitleRecord{};
    damage(record);
    auto r = make(32, 64, 48);
    ASSERT_EQ(r->m_initialised, 1);
    r->Redraw();
  }
}
