// A paste from another program into galhost's Treasure window under a window manager, with galhost's own
// session in this process and the gallery read back by a galhost run of its own: characters the gallery
// refuses pasted into an annotation are left out with a box, the window lives on, keeps what is typed after
// the box and writes its settings at the end.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gallery/treasure/tests/gui_session.h"
#include "gallery/treasure/vaultry_settings.h"
#include "hosts/galhost/galhost_session.h"
#include "hosts/galhost/tests/galhost_window_fixture.h"
#include "platform/testing/test_support.h"
#include "platform/testing/wx/user_input.h"
#include "platform/testing/x11_windows.h"

using namespace galhost_window_test;
using treasure::testing::BoxAnswerer;

namespace {

// xclip offering a file's text on the clipboard until it is ended.
class ServedText {
 public:
  explicit ServedText(const std::string& file) {
    std::vector<std::string> words{"xclip", "-quiet", "-selection", "clipboard", "-t", "UTF8_STRING", "-i", file};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    EXPECT_EQ(posix_spawnp(&pid_, argv[0], &fa, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&fa);
    pump(500);  // xclip owns the clipboard
  }
  ~ServedText() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = 0;
};

constexpr int kFirstAnnotation = 3861;
const std::string kRefusedEast = "Le caractère « 東 » ne peut pas être enregistré dans la galerie.";

class GalhostTyping : public GalhostWindowGui {
 protected:
  void SetUp() override {
    GalhostWindowGui::SetUp();
    if (!wm_.running()) GTEST_SKIP() << "no window manager runs and openbox could not be started";
  }
  void TearDown() override { delete GetGalleryDoc(); }

  // What a galhost run of its own prints for the words.
  std::string galhost(const std::vector<std::string>& words) {
    std::vector<std::string> argv{KX_GALHOST};
    argv.insert(argv.end(), words.begin(), words.end());
    const auto r = kx::testing::run(argv);
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
  }
  // A field of a line of `galhost open FILE ; list` or `show` (`key="value"`), after the line's start.
  static std::string field(const std::string& out, const std::string& line_start, const std::string& key) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind(line_start, 0) != 0) continue;
      const std::size_t at = line.find(key + "=\"");
      if (at == std::string::npos) continue;
      const std::size_t start = at + key.size() + 2;
      const std::size_t end = line.find("\" ", start);
      return line.substr(start, (end != std::string::npos ? end : line.rfind('"')) - start);
    }
    return "(no " + line_start + ")";
  }
  std::string stored_annotation(int index) {
    return field(galhost({"open", file_, ";", "show", "F", std::to_string(index)}), "name=", "annot");
  }
  // A text pasted where the focus is, with the keys a user presses, as another program (xclip) offers it
  // on the clipboard: the toolkit then takes it in from its loop, after the key.
  static void paste(const std::string& text) {
    const std::string file = kx::testing::output_path("pasted.txt").string();
    std::ofstream(file, std::ios::binary) << text;
    ServedText served(file);
    kx::testing::press_key('v', wxMOD_CONTROL);
    pump(300);
  }
  wxTextCtrl* annotation(wxFrame* frame, int k) {
    return dynamic_cast<wxTextCtrl*>(item_pane(frame)->FindWindow(kFirstAnnotation + k));
  }
  kx::testing::WindowManager wm_;
};

}  // namespace

// The annotation edit's change handler took the refused character out and opened its box from inside the
// toolkit's own insertion: the next key, or the OK, killed galhost, and the typed text and the window's
// settings of the run were lost.
TEST_F(GalhostTyping, AnAnnotationTypedAroundARefusedPasteIsKeptAndTheWindowLivesOn) {
  ASSERT_EQ(kx::testing::run({KX_GALHOST, "create", "Photos", file_, ";", "mkdir", "F", ";", "add", "F", "one", ";",
                              "add", "F", "two"})
                .status,
            0);
  std::ostringstream out;
  std::string said;
  {
    galhost::Session s(out);
    ASSERT_TRUE(run(s, "open " + file_));
    window_with(s, out, "window 40 40 780 520 220",
                {[&] {
                   wxFrame* frame = treasure_frame();
                   ASSERT_NE(frame, nullptr);
                   click(tree_point(frame, "F"));
                   pump(400);
                 },
                 [&] {
                   // A new window's first mode is the editor: the first row's annotation edit.
                   wxTextCtrl* edit = annotation(treasure_frame(), 0);
                   ASSERT_NE(edit, nullptr);
                   ASSERT_TRUE(edit->IsShown());
                   click(edit->GetScreenRect().GetPosition() + wxPoint(10, 8));
                   BoxAnswerer answerer(said, kx::testing::output_path("refused_annotation.png").string());
                   paste("Zo\xC3\xAB \xE6\x9D\xB1\xE4\xBA\xAC \xE2\x82\xAC");  // Zoë 東京 €
                   EXPECT_TRUE(pump_until([&] { return answerer.answered(); }));
                   pump(300);
                   // Clicked again at the end of what the edit kept, and typed on.
                   const wxRect r = edit->GetScreenRect();
                   click(wxPoint(r.GetRight() - 12, r.y + 8));
                   kx::testing::type_text(" fin");
                   pump(200);
                   EXPECT_EQ(shown_box(), nullptr);
                   click(tree_point(treasure_frame(), "F"));  // the edit loses the focus: saved
                 },
                 [&] { treasure_frame()->Close(); }});
  }  // galhost's session ends: the window goes and writes its settings
  EXPECT_EQ(said, kRefusedEast);
  EXPECT_TRUE(has_line(out.str(), "window closed")) << out.str();
  EXPECT_EQ(stored_annotation(0), "Zo\xC3\xAB  \xE2\x82\xAC fin");
  // The settings of the run are there for the next one: in editor mode, the tree as wide as it was.
  const auto settings = treasure::ReadVaultrySettings("galhost_window_gui_test");
  ASSERT_TRUE(settings.has_value());
  EXPECT_EQ(settings->editor_mode, 1);
  EXPECT_EQ(settings->tree_width, 220);
}
