// Printing a title: one page with the title rendered at the output quality level at the view's picture
// size, stretched to the title's extent at its place on the page (print_placement.h). The view's printout
// for the framework's Print and Print Preview commands, printing into a PDF file, and the "-p" / "-pt"
// start-up switches that print a title and end the program.
#pragma once

#include <cstdint>
#include <string>

#include <wx/image.h>
#include <wx/print.h>

namespace editor {
class CTitleForgeView;
}

namespace editor::wxui {

class TitlePrintout : public wxPrintout {
 public:
  explicit TitlePrintout(CTitleForgeView& view, const wxString& title);
  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
  bool HasPage(int page) override { return page == 1; }
  void OnBeginPrinting() override;
  void OnEndPrinting() override;
  bool OnPrintPage(int page) override;
  // The page of the last print holds the picture.
  bool printed() const { return printed_; }

 private:
  CTitleForgeView& view_;
  wxImage picture_;  // the printed DIB while printing
  bool printed_ = false;
};

// The framework's Print Preview frame for the title's printout: whole on the screen of `parent`, centred in
// its work area.
wxPreviewFrame* CreateTitlePreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent, const wxString& title);

// The "-p file" and "-pt file printer" switches: once start-up has finished and the title's
// view has its renderer, prints it to `printer` (as PrintActiveTitle) and ends the program; a failure is
// said on standard error and ends it with a failure status.
void SchedulePrint(const std::string& printer);

// Prints the active view's title without a dialog to `printer` (empty: the default printer, a ".pdf" name
// or a path: into that PDF file). Empty when it was printed, else why not: nothing to print, no print
// system or printer (found out within a few seconds), a file that cannot be made.
std::string PrintActiveTitle(const std::string& printer);

}  // namespace editor::wxui
