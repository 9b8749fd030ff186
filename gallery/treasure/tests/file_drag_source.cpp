// A stand-in for a file manager in the drag tests: drags the files named on its command line from a
// window of its own to a screen point, through the toolkit's drag protocol, and exits with 0 when the
// target took them (copied).
//
//   treasure_file_drag_source X Y FILE...
#include <wx/app.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdio>
#include <cstdlib>

namespace {

class Steps : public wxTimer {
 public:
  Steps(wxPoint from, wxPoint to) : from_(from), to_(to) {}
  void Notify() override {
    wxUIActionSimulator sim;
    if (step_ < 10) {
      sim.MouseMove(from_ + (to_ - from_) * step_ / 9);
    } else if (step_ == 11) {
      sim.MouseMove(to_);
    } else if (step_ == 13) {
      sim.MouseUp();
      Stop();
    }
    ++step_;
  }

 private:
  wxPoint from_, to_;
  int step_ = 1;
};

class SourceApp : public wxApp {
 public:
  bool OnInit() override {
    if (argc < 4) return false;
    target_ = wxPoint(std::atoi(argv[1].mb_str()), std::atoi(argv[2].mb_str()));
    for (int i = 3; i < argc; ++i) files_.AddFile(argv[i]);
    frame_ = new wxFrame(nullptr, wxID_ANY, "source", wxPoint(1080, 860), wxSize(160, 120));
    frame_->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { Drag(); });
    frame_->Show();
    CallAfter([this] {
      wxTimer* start = new wxTimer();
      start->Bind(wxEVT_TIMER, [this, start](wxTimerEvent&) {
        start->Stop();
        const wxPoint from = frame_->ClientToScreen(wxPoint(80, 60));
        wxUIActionSimulator sim;
        sim.MouseMove(from);
        steps_ = new Steps(from, target_);
        CallAfter([this] {
          steps_->Start(80);
          wxUIActionSimulator().MouseDown();
        });
      });
      start->StartOnce(400);
    });
    return true;
  }
  void Drag() {
    wxDropSource source(files_, frame_);
    const wxDragResult result = source.DoDragDrop(wxDrag_CopyOnly);
    std::printf("result %d\n", static_cast<int>(result));
    code_ = result == wxDragCopy ? 0 : 1;
    frame_->Destroy();
  }
  int OnExit() override { return code_; }
  int OnRun() override {
    wxApp::OnRun();
    return code_;
  }

 private:
  wxPoint target_;
  wxFileDataObject files_;
  wxFrame* frame_ = nullptr;
  Steps* steps_ = nullptr;
  int code_ = 2;
};

}  // namespace

wxIMPLEMENT_APP(SourceApp);
