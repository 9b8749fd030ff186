// Printing a title: one page with the title rendered at the output quality level at the view's picture
// size, stretched to the title's extent (HIMETRIC), centred across the page and centred down it but never
// starting more than 20 mm below the page's top edge. The view's printout for the framework's Print and
// Print Preview commands, and the "-p" / "-pt" start-up switches that print a title and end the program.
#pragma once

#include <cstdint>
#include <string>

#include <wx/arrstr.h>
#include <wx/image.h>
#include <wx/print.h>

namespace editor {
class CTitleForgeView;
}

namespace editor::wxui {

// Where the picture goes on a page, in millimetres from the paper's top-left corner.
struct PrintPlacement {
  double left = 0, top = 0, width = 0, height = 0;
};
// extentX, extentY in HIMETRIC; the page in millimetres.
PrintPlacement PlaceOnPage(std::int32_t extentX, std::int32_t extentY, double pageWidthMm, double pageHeightMm);

class TitlePrintout : public wxPrintout {
 public:
  explicit TitlePrintout(CTitleForgeView& view, const wxString& title);
  void GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) override;
  bool HasPage(int page) override { return page == 1; }
  void OnBeginPrinting() override;
  void OnEndPrinting() override;
  bool OnPrintPage(int page) override;

 private:
  CTitleForgeView& view_;
  wxImage picture_;  // the printed DIB while printing
};

// "-p file" prints the title to the default printer; "-pt file printer [driver port]" to the named printer,
// where a printer naming a ".pdf" file (or any path with a "/") means a PDF file of that name. Both end
// the program afterwards. Reads the switches and, when one is given, prints once start-up has finished.
void SchedulePrintSwitches(const wxArrayString& args);

// Prints the active view's title without a dialog to `printer` (empty: the default printer, a ".pdf" name
// or a path: into that PDF file); false when there is nothing to print or printing failed.
bool PrintActiveTitle(const std::string& printer);

}  // namespace editor::wxui
