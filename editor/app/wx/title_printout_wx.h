// Printing a title: one page with the title rendered at the output quality level at the view's picture
// size, stretched to the title's extent at its place on the page (print_placement.h). The view's printout
// for the framework's Print and Print Preview commands, printing into a PDF file, and the "-p" / "-pt"
// start-up switches that print a title and end the program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <wx/image.h>
#include <wx/print.h>

class wxDocManager;
class wxFrame;

namespace editor {
class CTitleForgeView;
class QualityLevels;
struct AppState;
}  // namespace editor

namespace editor::wxui {

class TitlePrintout : public wxPrintout {
 public:
  // The picture is rendered at the output level of `quality`.
  TitlePrintout(CTitleForgeView& view, QualityLevels& quality, const wxString& title);
  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
  bool HasPage(int page) override { return page == 1; }
  void OnBeginPrinting() override;
  void OnEndPrinting() override;
  bool OnPrintPage(int page) override;
  // The page of the last print holds the picture.
  bool printed() const { return printed_; }

 private:
  CTitleForgeView& view_;
  QualityLevels& quality_;
  wxImage picture_;  // the printed DIB while printing
  bool printed_ = false;
};

// The framework's Print Preview frame for the title's printout: whole on the screen of `parent`, centred in
// its work area.
wxPreviewFrame* CreateTitlePreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent, const wxString& title);

// What a print from the command line works on: the application's documents, its main frame (the
// printer's parent, closed at the end), its state (whose active view is printed) and what marks the run
// failed.
struct CommandLinePrint {
  wxDocManager& documents;
  wxFrame& frame;
  AppState& state;
  std::function<void()> failed;
};

// The "-p file" and "-pt file printer" switches, scheduled once start-up has finished: when the title's
// view has its renderer, prints it to `printer` (as PrintActiveTitle) and ends the program; a failure is
// said on standard error and ends it with a failure status.
void SchedulePrint(const std::string& printer, CommandLinePrint run);

// Prints the current view of `documents` without a dialog to `printer` (empty: the default printer, a
// ".pdf" name or a path: into that PDF file). Empty when it was printed, else why not: nothing to print, no
// print system or printer (found out within a few seconds), a file that cannot be made.
std::string PrintActiveTitle(wxDocManager& documents, wxWindow* parent, const std::string& printer);

}  // namespace editor::wxui
