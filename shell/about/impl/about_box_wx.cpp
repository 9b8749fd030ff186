// InitAboutDll and ShowAboutBox: the main program's about box with the product picture, the thank-you
// text, the notice and the web line, an OK button and the web-page button.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/settings.h>

#include <memory>
#include <sys/stat.h>

#include "platform/win/k32comm/k32comm.h"
#include "platform/win/module_services.h"
#include "shell/about/core/about_layout.h"
#include "shell/about/core/gif_picture.h"
#include "shell/about/core/web_target.h"
#include "shell/about/impl/about_api.h"
#include "shell/about/impl/about_resources.h"

namespace about {
namespace {

// The ids must differ, since on_command tells the buttons apart by them; kIdOk is also the modal
// result and the Escape id.
constexpr int kIdPicture = 1000;
constexpr int kIdOk = 1;
constexpr int kIdWeb = 1002;

struct Prepared {
  IndexedPicture picture;
  wxBitmap bitmap;  // made when the first box shows (the toolkit may not run at preparation)
};
// The panel and the dialog read this without a null check, so ShowAboutBox checks it before
// building either.
Prepared* g_prepared = nullptr;  // lives for the process once InitAboutDll succeeded

std::string str(UINT id) { return library_resources().strings.text(id); }
wxString wstr(UINT id) { return wxString::FromUTF8(str(id)); }

// Width 0 leaves the character width to the toolkit. The fallback font ignores the asked height
// and weight, but wrap() measures whichever font results, so the layout still follows it.
wxFont make_font(int pixel_height, bool bold) {
  wxFont f(wxFontInfo(wxSize(0, pixel_height)).FaceName("Arial").Bold(bold));
  // The fonts ask for weight 100 (thin); the toolkit's lightest normal face stands in.
  if (!f.IsOk()) f = *wxNORMAL_FONT;
  return f;
}

// Measuring and drawing both step by line_h, so the height reserved in the layout is the height
// the lines take.
struct TextBlock {
  std::vector<std::string> lines;
  int line_h = 0;
  int height() const { return static_cast<int>(lines.size()) * line_h; }
};

// The font is set first because line height and word widths are both measured through the device
// context. Even an empty text gives one line, so a block is never flat.
TextBlock wrap(wxDC& dc, const wxFont& font, const std::string& text, int width) {
  dc.SetFont(font);
  TextBlock b;
  wxCoord w = 0, h = 0, descent = 0, leading = 0;
  dc.GetTextExtent("Ag", &w, &h, &descent, &leading);
  // h already includes the descent; the external leading is extra and has to be added.
  b.line_h = h + leading;
  b.lines = wrap_words(text, width, [&dc](std::string_view s) {
    return dc.GetTextExtent(wxString::FromUTF8(std::string(s))).GetWidth();
  });
  return b;
}

// Paints the picture and the three texts. measure() has to run before the first useful paint: it
// stores the wrapped blocks that on_paint draws and returns the heights the dialog needs for its
// layout.
class PicturePanel : public wxPanel {
 public:
  PicturePanel(wxWindow* parent, int u, int v)
      : wxPanel(parent, kIdPicture),
        u_(u),
        v_(v),
        body_font_(make_font(15, false)),
        notice_font_(make_font(14, false)),
        web_font_(make_font(16, true)) {
    // The four pieces are joined with nothing between them, so blanks and line breaks must come
    // from the strings themselves.
    body_text_ = str(kBody1) + str(kBody2) + str(kBody3) + str(kBody4);
    notice_text_ = str(kNotice);
    web_text_ = str(kWebLine);
    // With this style the toolkit does not erase the background, so on_paint clears it itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &PicturePanel::on_paint, this);
    Bind(wxEVT_LEFT_DOWN, [](wxMouseEvent&) {});  // a press on the picture is swallowed
  }

  void measure(int column, int& body_h, int& notice_h, int& web_h) {
    wxClientDC dc(this);
    body_ = wrap(dc, body_font_, body_text_, column);
    notice_ = wrap(dc, notice_font_, notice_text_, column);
    web_ = wrap(dc, web_font_, web_text_, column);
    body_h = body_.height();
    notice_h = notice_.height();
    web_h = web_.height();
  }

  const std::string& body_text() const { return body_text_; }

 private:
  void on_paint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxSize cs = GetClientSize();
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    const wxBitmap& bmp = g_prepared->bitmap;
    dc.DrawBitmap(bmp, 0, 0);
    // A sunken edge around the picture.
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawLine(0, 0, bmp.GetWidth(), 0);
    dc.DrawLine(0, 0, 0, bmp.GetHeight());
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
    dc.DrawLine(bmp.GetWidth() - 1, 0, bmp.GetWidth() - 1, bmp.GetHeight());
    dc.DrawLine(0, bmp.GetHeight() - 1, bmp.GetWidth(), bmp.GetHeight() - 1);

    // The heights come from the blocks measure() stored, the same numbers the dialog was laid out
    // with, so both sums of the gaps agree.
    const AboutPaint p = paint_about_box({u_, v_, cs.x, cs.y, bmp.GetHeight(), body_.height(), notice_.height()});
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    auto draw_lines = [&dc](const TextBlock& b, const wxFont& font, const RECT& r, bool centred) {
      dc.SetFont(font);
      int y = r.top;
      for (const auto& line : b.lines) {
        const wxString s = wxString::FromUTF8(line);
        const int x = centred ? r.left + (r.right - r.left - dc.GetTextExtent(s).GetWidth()) / 2 : r.left;
        dc.DrawText(s, x, y);
        y += b.line_h;
      }
    };
    draw_lines(body_, body_font_, p.body, false);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.DrawLine(p.bar.left, p.bar.top, p.bar.right, p.bar.top);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
    // bottom lies just past the bar, so the last row is bottom - 1; with v = 2 the bar is 8 high
    // and its two lines are 7 rows apart.
    dc.DrawLine(p.bar.left, p.bar.bottom - 1, p.bar.right, p.bar.bottom - 1);
    draw_lines(notice_, notice_font_, p.notice, false);
    draw_lines(web_, web_font_, p.web, true);
  }

  int u_, v_;
  wxFont body_font_, notice_font_, web_font_;
  std::string body_text_, notice_text_, web_text_;
  TextBlock body_, notice_, web_;
};

// The constructor works in a fixed order: unit sizes, controls, text heights for the picture's
// width, button width, then the layout that places everything. Each step uses numbers from the
// ones before.
class AboutDialog : public wxDialog {
 public:
  explicit AboutDialog(wxWindow* owner)
      : wxDialog(owner, wxID_ANY, "Product Name", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE) {
    SetTitle(wstr(kProductName));
    const wxSize units = ConvertDialogToPixels(wxSize(4, 8));
    // Dividing the pixels of 4 by 8 units gives whole pixels per unit: 9 by 17 pixels give u = 2
    // and v = 2. The floor of 1 keeps the gaps from vanishing.
    const int u = units.x / 4 > 0 ? units.x / 4 : 1;
    const int v = units.y / 8 > 0 ? units.y / 8 : 1;
    picture_ = new PicturePanel(this, u, v);
    auto* ok = new wxButton(this, kIdOk, wstr(kOkButton));
    auto* web = new wxButton(this, kIdWeb, wstr(kWebButton));
    const wxSize button = ok->GetBestSize();
    web->SetSize(button);
    LayoutInput in;
    in.u = u;
    in.v = v;
    in.picture_w = g_prepared->picture.width;
    in.picture_h = g_prepared->picture.height;
    // The column is the picture's width less 2u on each side, which is the body rectangle
    // paint_about_box returns.
    picture_->measure(in.picture_w - 4 * u, in.body_h, in.notice_h, in.web_h);
    // The toolkit's buttons are wider than the platform's: narrow them so the row of three slots fits.
    const int row = in.picture_w + 12 * u - 16 * u - 8 * u;
    // A 460 pixel picture with u = 2 leaves 460 + 24 - 32 - 16 = 436, so a slot is at most 145
    // wide.
    in.button_w = std::min(std::max(button.x, web->GetBestSize().x), row / 3);
    in.button_h = button.y;
    const AboutLayout l = layout_about_box(in);
    // The frame and caption fields of `in` stayed 0, so l.dialog is a client size here and not a
    // window size.
    SetClientSize(l.dialog.cx, l.dialog.cy);
    picture_->SetSize(l.picture.left, l.picture.top, l.picture.right - l.picture.left, l.y);
    ok->SetSize(l.ok_button.left, l.ok_button.top, in.button_w, in.button_h);
    // A longer text (the French one) takes room from the empty middle slot, keeping the right edge.
    const int web_w = std::min(std::max(in.button_w, web->GetBestSize().x), 2 * in.button_w + 4 * u);
    web->SetSize(l.web_button.right - web_w, l.web_button.top, web_w, in.button_h);
    ok->SetDefault();
    SetEscapeId(kIdOk);
    Bind(wxEVT_BUTTON, &AboutDialog::on_command, this);
    k32MoveWindow(this, owner, 1);
  }

 private:
  // The event is not skipped, so wxDialog's own button handling does not run after this.
  void on_command(wxCommandEvent& e) {
    if (e.GetId() == kIdWeb) {
      open_page();
      return;
    }
    EndModal(e.GetId() == kIdOk ? kIdOk : 2);
  }

  void open_page() {
    std::string dir;
    kfdSplitPathname(platform::win::executable_path(), nullptr, &dir);
    kfdAddSlash(dir);
    const auto target = web_target(dir, str(kLocalPage), str(kWebAddress), [](const std::string& p) {
      struct stat st {};
      return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    });
    // An address that web_target refuses is reported like a failed launch, with text 50001.
    const WebOpen r = target ? open_web_page(*target) : WebOpen::Failed;
    if (r == WebOpen::Opened) return;
    platform::win::window_system().message_box(this, str(r == WebOpen::NoBrowser ? kNoBrowser : kNoResources),
                                               str(kProductName), MB_ICONEXCLAMATION);
  }

  PicturePanel* picture_ = nullptr;
};

}  // namespace
}  // namespace about

using namespace about;

// A failed decode leaves g_prepared null, so the next call tries again.
extern "C" __attribute__((visibility("default"))) int InitAboutDll() {
  if (g_prepared != nullptr) return 1;
  auto picture = decode_gif(library_resources().picture);
  if (!picture) return 0;
  g_prepared = new Prepared{std::move(*picture), {}};
  return 1;
}

extern "C" __attribute__((visibility("default"))) int ShowAboutBox(HWND owner) {
  if (g_prepared == nullptr || wxTheApp == nullptr) return 0;
  auto* parent = static_cast<wxWindow*>(owner);
  if (parent == nullptr && library_resources().owner_defaults_to_active_window) parent = wxGetActiveWindow();
  // Built for the first box and kept, so later boxes skip the conversion.
  if (!g_prepared->bitmap.IsOk()) {
    std::vector<std::uint8_t> rgb = picture_rgb(g_prepared->picture);
    // wxImage takes over this buffer and releases it with free(), so it must come from malloc and
    // is not freed here.
    auto* data = static_cast<unsigned char*>(malloc(rgb.size()));
    if (data == nullptr) return 0;
    std::copy(rgb.begin(), rgb.end(), data);
    g_prepared->bitmap = wxBitmap(wxImage(g_prepared->picture.width, g_prepared->picture.height, data));
  }
  AboutDialog dialog(parent);
  return dialog.ShowModal();
}
