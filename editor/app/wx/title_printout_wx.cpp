#include "editor/app/wx/title_printout_wx.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/dcgraph.h>
#include <wx/display.h>
#include <wx/graphics.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include "editor/app/frame/frame_placement.h"
#include "editor/app/printing/print_placement.h"
#include "editor/app/wx/title_view_adapter_wx.h"
#include "editor/view/d3d_view_renderer.h"
#include "editor/view/title_view.h"
#include "editor/writers/bmp_file.h"
#include "platform/core/replace_file.h"
#include "platform/win/first_show_wx.h"
#include "platform/win/global_memory.h"

namespace editor::wxui {
namespace {

// A packed 24-bit DIB as the toolkit's image; an empty image when it is none.
wxImage image_of(HGLOBAL dib) {
  title::ImageBuffer buffer;
  if (dib == 0 || !writers::DIBToImageBuffer(dib, buffer)) return {};
  wxImage image(buffer.width, buffer.height, false);
  unsigned char* rgb = image.GetData();
  for (std::int32_t y = 0; y < buffer.height; ++y) {
    const std::uint8_t* bgr = buffer.row(y);
    for (std::int32_t x = 0; x < buffer.width; ++x, rgb += 3) {
      rgb[0] = bgr[3 * x + 2];
      rgb[1] = bgr[3 * x + 1];
      rgb[2] = bgr[3 * x];
    }
  }
  buffer.release();
  return image;
}

// How long the switches wait for the title's renderer: 20 s in ticks of 50 ms.
constexpr int kPrintWaitTickMs = 50;
constexpr int kPrintWaitTicks = 400;

}  // namespace

TitlePrintout::TitlePrintout(CTitleForgeView& view, QualityLevels& quality, const wxString& title)
    : wxPrintout(title), view_(view), quality_(quality) {}

void TitlePrintout::GetPageInfo(int* minPage, int* maxPage, int* pageFrom, int* pageTo) {
  *minPage = *pageFrom = *pageTo = 1;
  *maxPage = 1;
}

void TitlePrintout::OnBeginPrinting() {
  picture_ = wxImage();
  printed_ = false;
  auto* renderer = dynamic_cast<D3DViewRenderer*>(view_.renderer());
  if (renderer == nullptr) return;
  quality_.BeginOutputQuality();
  HGLOBAL dib = renderer->renderer().CreateDIB(view_.pictureWidth, view_.pictureHeight);
  quality_.EndOutputQuality();
  picture_ = image_of(dib);
  if (dib != 0) platform::win::GlobalFree(dib);
}

void TitlePrintout::OnEndPrinting() { picture_ = wxImage(); }

bool TitlePrintout::OnPrintPage(int page) {
  wxDC* dc = GetDC();
  if (page != 1 || dc == nullptr || !picture_.IsOk()) return true;
  int widthMm = 0, heightMm = 0;
  GetPageSizeMM(&widthMm, &heightMm);
  const wxRect paper = GetPaperRectPixels();  // printer pixels, from the printable area's origin
  if (widthMm <= 0 || heightMm <= 0 || paper.width <= 0 || paper.height <= 0) return true;
  // The preview draws into a context smaller than the printer's page: its pixels per printer pixel.
  int pageW = 0, pageH = 0, dcW = 0, dcH = 0;
  GetPageSizePixels(&pageW, &pageH);
  dc->GetSize(&dcW, &dcH);
  const double fx = pageW > 0 && dcW > 0 ? double(dcW) / pageW : 1.0;
  const double fy = pageH > 0 && dcH > 0 ? double(dcH) / pageH : 1.0;
  const title::TitleRecord& record = *view_.document().current;
  const PrintPlacement p = PlaceOnPage(record.extentX, record.extentY, widthMm, heightMm);
  const double perMmX = fx * paper.width / widthMm, perMmY = fy * paper.height / heightMm;
  // The picture is stretched by the device context's scale, so that it keeps all its pixels on the page.
  const double sx = p.width * perMmX / picture_.GetWidth(), sy = p.height * perMmY / picture_.GetHeight();
  double ux = 1, uy = 1;
  dc->GetUserScale(&ux, &uy);
  dc->SetUserScale(ux * sx, uy * sy);
  dc->DrawBitmap(wxBitmap(picture_), wxCoord((fx * paper.x + p.left * perMmX) / sx),
                 wxCoord((fy * paper.y + p.top * perMmY) / sy));
  dc->SetUserScale(ux, uy);
  printed_ = true;
  return true;
}

namespace {

// The preview sizes itself to the page at its zoom, which can be taller than the screen, after the framework
// centred it at the size it had before.
class TitlePreviewFrame : public wxPreviewFrame {
 public:
  using wxPreviewFrame::wxPreviewFrame;
  void Initialize() override {
    wxPreviewFrame::Initialize();
    const int index = GetParent() != nullptr ? wxDisplay::GetFromWindow(GetParent()) : wxNOT_FOUND;
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    // The window manager's frame around it comes on top of the size.
    const wxSize room(area.width * 9 / 10, area.height * 9 / 10);
    const wxSize s = GetSize();
    const RECT r = FirstFramePlacement(SIZE{std::min(s.x, room.x), std::min(s.y, room.y)},
                                       RECT{area.x, area.y, area.x + area.width, area.y + area.height});
    SetSize(wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top));
    platform::win::ShowFirstTimeAt(*this, wxPoint(r.left, r.top));
  }
};

}  // namespace

wxPreviewFrame* CreateTitlePreviewFrame(wxPrintPreviewBase* preview, wxWindow* parent, const wxString& title) {
  return new TitlePreviewFrame(preview, parent, title);
}

wxPrintout* TitleViewAdapter::OnCreatePrintout() {
  if (!logic()) return nullptr;
  return new TitlePrintout(*logic(), state().quality, GetDocument()->GetUserReadableName());
}

namespace {

// The toolkit's print operation exporting one page straight into a PDF file: no printer and no print
// server are needed. The page is drawn by the printout through a device context on the page's cairo
// context, in points with the paper's top-left corner as the origin.
void draw_page(GtkPrintOperation*, GtkPrintContext* context, int, gpointer data) {
  auto* printout = static_cast<TitlePrintout*>(data);
  cairo_t* cr = gtk_print_context_get_cairo_context(context);
  const double width = gtk_print_context_get_width(context), height = gtk_print_context_get_height(context);
  const double dpiX = gtk_print_context_get_dpi_x(context), dpiY = gtk_print_context_get_dpi_y(context);
  wxGCDC dc(wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr));
  printout->SetDC(&dc);
  printout->SetPPIScreen(96, 96);
  printout->SetPPIPrinter(int(dpiX), int(dpiY));
  printout->SetPageSizePixels(int(width), int(height));
  printout->SetPaperRectPixels(wxRect(0, 0, int(width), int(height)));
  printout->SetPageSizeMM(int(width * 25.4 / dpiX + 0.5), int(height * 25.4 / dpiY + 0.5));
  printout->OnPrintPage(1);
  printout->SetDC(nullptr);
}

// An empty text when the page went into the file, else what went wrong. The page goes into a new file
// beside the target that is renamed over it at the end: the toolkit reports a file it could not make as a
// success, so only a file it filled proves the page was written, and a failure leaves an older file as it was.
std::string export_pdf(TitlePrintout& printout, const std::string& path) {
  namespace fs = std::filesystem;
  const std::string failed = "Unable to create file " + path + ".";
  std::error_code ec;
  fs::path part;
  // Made empty here under a name no one can plant a link at; the toolkit writes the page into it by name.
  if (!platform::core::create_beside(path, part)) return failed;
  GtkPrintOperation* op = gtk_print_operation_new();
  gtk_print_operation_set_n_pages(op, 1);
  gtk_print_operation_set_use_full_page(op, TRUE);
  gtk_print_operation_set_unit(op, GTK_UNIT_POINTS);
  gtk_print_operation_set_export_filename(op, part.c_str());
  g_signal_connect(op, "draw-page", G_CALLBACK(draw_page), &printout);
  printout.OnPreparePrinting();
  printout.OnBeginPrinting();
  GError* error = nullptr;
  const GtkPrintOperationResult result =
      gtk_print_operation_run(op, GTK_PRINT_OPERATION_ACTION_EXPORT, nullptr, &error);
  printout.OnEndPrinting();
  std::string failure;
  if (result != GTK_PRINT_OPERATION_RESULT_APPLY || !fs::is_regular_file(part, ec) || fs::file_size(part, ec) == 0)
    failure = failed + (error != nullptr ? std::string(" ") + error->message : "");
  else if (!platform::core::rename_into_place(part, path)) failure = failed + " " + std::strerror(errno);
  if (!failure.empty()) fs::remove(part, ec);
  if (error != nullptr) g_error_free(error);
  g_object_unref(op);
  return failure;
}

// How long a print without a dialog looks for the printer before saying there is none.
constexpr int kPrinterSearchMs = 5000;

// The print system's printer of that name (empty: its default, else any real one), looked for for a
// bounded time: without a print system the toolkit's search never ends. Empty when there is none.
std::string find_printer(const std::string& wanted) {
  struct Search {
    std::string wanted, found, any;
    bool finished = false;
  };
  // The search may outlive this call: the toolkit frees its share when it finishes.
  auto search = std::make_shared<Search>();
  search->wanted = wanted;
  gtk_enumerate_printers(
      [](GtkPrinter* printer, gpointer data) -> gboolean {
        Search& s = **static_cast<std::shared_ptr<Search>*>(data);
        if (gtk_printer_is_virtual(printer)) return FALSE;
        const std::string name = gtk_printer_get_name(printer);
        if (s.any.empty()) s.any = name;
        if (s.wanted.empty() ? gtk_printer_is_default(printer) != FALSE : name == s.wanted) s.found = name;
        return s.found.empty() ? FALSE : TRUE;
      },
      new std::shared_ptr<Search>(search),
      [](gpointer data) {
        auto* s = static_cast<std::shared_ptr<Search>*>(data);
        (*s)->finished = true;
        delete s;
      },
      FALSE);
  for (int waited = 0; search->found.empty() && !search->finished && waited < kPrinterSearchMs; waited += 10) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    wxMilliSleep(10);
  }
  if (search->found.empty() && wanted.empty()) return search->any;
  return search->found;
}

}  // namespace

std::string PrintActiveTitle(wxDocManager& documents, wxWindow* parent, const std::string& printer) {
  auto* view = dynamic_cast<TitleViewAdapter*>(documents.GetCurrentView());
  if (view == nullptr || view->logic() == nullptr) return "There is no title to print.";
  TitlePrintout printout(*view->logic(), view->state().quality, view->GetDocument()->GetUserReadableName());
  if (printer.find('/') != std::string::npos || printer.ends_with(".pdf")) {
    const std::string failure = export_pdf(printout, std::filesystem::absolute(printer).string());
    if (!failure.empty()) return failure;
    return printout.printed() ? "" : "The title could not be rendered for printing.";
  }
  const std::string device_name = find_printer(printer);
  if (device_name.empty())
    return printer.empty()
               ? "No printer: no print system (CUPS) answered, or it offers no printer."
               : "No printer named \"" + printer + "\": no print system (CUPS) answered, or it has no such printer.";
  wxPrintData data;
  data.SetPrinterName(wxString::FromUTF8(device_name));
  wxPrintDialogData dialogData(data);
  wxPrinter device(&dialogData);
  if (!device.Print(parent, &printout, false) || !printout.printed())
    return "Printing to \"" + device_name + "\" failed.";
  return "";
}

void SchedulePrint(const std::string& printer, CommandLinePrint run) {
  // The title is printed once its view has made its renderer (at its first activation); the program ends
  // afterwards, with a failure status and the reason on standard error when printing failed.
  static wxTimer timer;
  static int tries = 0;
  static std::string target;
  target = printer;
  timer.Bind(wxEVT_TIMER, [run](wxTimerEvent&) {
    CTitleForgeView* view = run.state.activeView;
    if ((view == nullptr || view->renderer() == nullptr) && ++tries < kPrintWaitTicks) return;
    timer.Stop();
    const std::string failure = PrintActiveTitle(run.documents, &run.frame, target);
    if (!failure.empty()) {
      std::fprintf(stderr, "titleforge: %s\n", failure.c_str());
      run.failed();
    }
    // A title printed from the command line ends unsaved, as it was read.
    for (wxDocument* doc : run.documents.GetDocumentsVector()) doc->Modify(false);
    run.frame.Close(true);
  });
  timer.Start(kPrintWaitTickMs);
}

}  // namespace editor::wxui
