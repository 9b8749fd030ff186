/*
 * Builds a view on a new document with a fake renderer, then clears the modified flag, undo
 * history and renderer log so tests see only their own effects.
 */
#include "editor/app/tests/app_fixture.h"

#include "editor/app/strings/editor_strings.h"

namespace editor::testing {

std::string Up(SceneUpdate u, int arg) {
  return "update " + std::to_string(static_cast<int>(u)) + ":" + std::to_string(arg);
}

ViewFixture::ViewFixture()
    : view(doc, app, window, [this](title::TitleRecord*, std::int32_t, std::int32_t w, std::int32_t h) {
        auto r = std::make_unique<FakeRenderer>(log, w, h);
        // Non-owning: the caller of the factory receives the unique_ptr.
        renderer = r.get();
        return r;
      }) {
  engine::SetAppStringTable(&EditorStrings());
  doc.OnNewDocument();
  view.OnInitialUpdate();
  view.OnActivateView(true);
  doc.SetModifiedFlag(false);
  doc.undoHistory = UndoHistory();
  log.calls.clear();
}

}  // namespace editor::testing
