// Every control of the attribute pages driven as a user does, under a window manager: edits typed into,
// spin halves and buttons clicked, combo entries chosen with the keys, slider thumbs dragged, the colour
// dialog and the file chooser answered. Each row checks the title's record, the undo steps and the
// picture; the sliders must show the values they are given, also after a preset.
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/radiobut.h>
#include <wx/tglbtn.h>

#include "editor/app/clipboard/clipboard_commands.h"
#include "editor/app/tests/control_table.h"
#include "editor/app/tests/text_clipboard.h"
#include "editor/app/wx/tool_bars_wx.h"
#include "editor/document/preset_commands.h"
#include "editor/export/image_loading.h"
#include "editor/presets/preset_bar_layout.h"
#include "editor/presets/preset_kinds.h"
#include "editor/view/location_bar_ids.h"
#include "engine/support/colour.h"

namespace editor::wxui {
namespace {

using namespace gui;
using presets::FolderKind;

// The folder kinds as plain ints, the form in which the sections below hand them to
// show_folder_page.
constexpr int kGallery = static_cast<int>(FolderKind::Gallery);
constexpr int kAnimation = static_cast<int>(FolderKind::Animation);
constexpr int kStyle = static_cast<int>(FolderKind::Style);
constexpr int kColour = static_cast<int>(FolderKind::Colour);
constexpr int kTexture = static_cast<int>(FolderKind::Texture);
constexpr int kCamera = static_cast<int>(FolderKind::Camera);
constexpr int kBackground = static_cast<int>(FolderKind::Background);

// Looks the control up on the attribute panel at each call instead of keeping a pointer, because
// the rows are built long before their pages are driven. Null comes back both when nothing has the
// id and when the control is of another class than T. The EXPECT records that but does not stop
// the caller, so a caller that dereferences the result needs the right page to be up.
template <class T>
T* control(int id) {
  T* c = dynamic_cast<T*>(app().mainFrame()->AttributePanel()->control(id));
  EXPECT_NE(c, nullptr) << "control " << id << " of page " << app().mainFrame()->Bars().currentPage;
  return c;
}
// For clicks and IsEnabled checks, where the class of the control does not matter.
wxWindow* window(int id) { return control<wxWindow>(id); }
wxString edit_text(int id) { return control<wxTextCtrl>(id)->GetValue(); }
int slider_value(int id) { return control<wxSlider>(id)->GetValue(); }

int hundredths(double v) { return shown_hundredths(v); }
// Counts the folder the shelf shows at the moment of the call, so two counts can be compared only
// while the same folder stays open.
int folder_count() { return preset_bar().panel().logic().Current().Count(); }

// A row's action and its check are separate callables, so what the action has to remember for the
// check passes through these two. Each row that reads one of them sets it first in its own action,
// so no value is carried over from another row.
int g_count = 0;   // the shelf folder's items before an "Add" row
int g_slider = 0;  // a slider's value before its thumb is dragged

// A picture file for the image controls, and another picture on the clipboard as another program puts it.
wxImage gradient(int width, int height, unsigned char green) {
  // Red follows x, blue is twice y and green is the same everywhere. Nothing wraps in a byte at
  // the sizes used: 200 by 100 ends at red 199 and blue 198. The green argument tells the two
  // pictures apart, 90 in the file and 200 on the clipboard.
  wxImage image(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.SetRGB(x, y, static_cast<unsigned char>(x), green, static_cast<unsigned char>(y * 2));
  return image;
}
// The static initialiser writes the file at the first call and later calls return the same path,
// so the rows that answer a file chooser share one picture. Its size of 200 by 100 is what the
// background checks compare with; change them together.
std::string picture_file() {
  static const std::string path = [] {
    const std::string p = kx::testing::output_path("controls-picture.bmp").string();
    EXPECT_TRUE(gradient(200, 100, 90).SaveFile(p, wxBITMAP_TYPE_BMP));
    return p;
  }();
  return path;
}
// Differs from the 200 of the picture file, so a width check can tell a pasted background from a
// loaded one.
constexpr int kClipboardWidth = 120;
void put_picture_on_clipboard() {
  ASSERT_TRUE(open_clipboard());
  // The clipboard takes ownership of the data object, so it must not be deleted here.
  wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(gradient(kClipboardWidth, 60, 200))));
  // The clipboard has to be released before the paste button is clicked, or the program could not
  // open it for reading.
  wxTheClipboard->Close();
  kx::testing::pump(700);  // past the program's half-second memory of what the clipboard offered
}

// Rows shared by every page.
Row add_row(const std::string& folder) {
  // The folder argument only names the row. The click adds to whatever folder the section has
  // opened, so the row belongs in a section whose entry step shows that folder.
  return {"\"Add to PresetShelf\" button (" + folder + ")", kCmdAddToPresetShelf,
          [] {
            g_count = folder_count();
            click(window(kCmdAddToPresetShelf));
          },
          [](const Before&) { EXPECT_EQ(folder_count(), g_count + 1); }};
}

// A shape edit: typed, then + and - clicked; each step one undo step and a new picture.
void shape_rows(std::vector<Row>& rows, const std::string& name, int edit, int spin, double title::TitleRecord::*field,
                int typed, int ups, int downs) {
  // The edit shows hundredths of the record's value: 300 typed must give 3.0 in the field. The
  // trailing true is the same member that slider_row fills from its picture argument.
  rows.push_back({name + ": " + std::to_string(typed) + " typed, Enter", edit,
                  [edit, typed] { type_into(control<wxTextCtrl>(edit), std::to_string(typed)); },
                  [field, typed](const Before&) { EXPECT_DOUBLE_EQ(rec().*field, typed * 0.01); }, true});
  // Starts from the value the typed row left, but compares with the record taken before the
  // clicks, so the check holds for whatever value that was. With 300 typed, five clicks lead to
  // 305 in the edit.
  rows.push_back({name + ": + clicked " + std::to_string(ups) + " times", spin,
                  [spin, ups] { click_spin(control<wxSpinButton>(spin), true, ups); },
                  [field, edit, ups](const Before& b) {
                    // Compared as whole hundredths, because repeated steps of 0.01 do not add up
                    // exactly in a double.
                    EXPECT_EQ(hundredths(rec().*field), hundredths(b.record.*field) + ups);
                    EXPECT_EQ(edit_text(edit), wxString::Format("%d", hundredths(rec().*field)));
                    // As many undo steps as clicks: quick clicks on the spin button must not be
                    // merged into one step.
                    EXPECT_EQ(undo_steps(b), ups);
                  },
                  true});
  // Goes on from the value after the + clicks, so the extrusion runs 300, 305, 299. The counts
  // passed in below keep the values well above zero; a lower limit reached on the way would make
  // the exact difference fail.
  rows.push_back({name + ": - clicked " + std::to_string(downs) + " times", spin,
                  [spin, downs] { click_spin(control<wxSpinButton>(spin), false, downs); },
                  [field, edit, downs](const Before& b) {
                    EXPECT_EQ(hundredths(rec().*field), hundredths(b.record.*field) - downs);
                    EXPECT_EQ(edit_text(edit), wxString::Format("%d", hundredths(rec().*field)));
                    EXPECT_EQ(undo_steps(b), downs);
                  },
                  true});
}

// A slider's thumb dragged across a third of its range (away from the nearer end): the field takes the
// slider's new value in one undo step.
Row slider_row(const std::string& name, int id, std::function<int()> field, bool picture = true) {
  // The field argument is a function, not a value, because it has to be read after the drag. It
  // must return the record's value in the slider's own units.
  return {name + " slider: thumb dragged", id,
          [id] {
            wxSlider* s = control<wxSlider>(id);
            g_slider = s->GetValue();
            // A slider from 0 to 90 gives a third of 30. At 20, below the middle of 45, the thumb
            // goes up to 50; at 70 it goes down to 40. The target therefore stays inside the range
            // from any starting value, and the drag is always a real move.
            const int third = (s->GetMax() - s->GetMin()) / 3;
            drag_slider(
                s, s->GetValue() < (s->GetMin() + s->GetMax()) / 2 ? s->GetValue() + third : s->GetValue() - third);
          },
          [id, field](const Before& b) {
            const wxSlider* s = control<wxSlider>(id);
            // The field is compared with where the thumb ended, not with the target, since a drag
            // by pixels need not land on an exact value.
            EXPECT_EQ(field(), s->GetValue());
            EXPECT_EQ(undo_steps(b), 1);
            // Guards against a drag that hardly moved: more than a fifth of the range must be
            // covered, where a third was aimed at. On a range of 90 that is more than 18 out of
            // 30.
            EXPECT_GT(std::abs(s->GetValue() - g_slider), (s->GetMax() - s->GetMin()) / 5);
          },
          picture};
}

// The swatch button's colour dialog answered with a colour by its name.
Row colour_row(const std::string& name, std::function<title::HsbColor()> colour) {
  // The click that opens the dialog and the answer to it are handed to answer_modal together. The
  // colour argument is read in the check, after the dialog has closed.
  return {name + " \"Color\" button: #00C000 chosen in the colour dialog", kIdColourButton,
          [] { answer_modal([] { click(window(kIdColourButton)); }, {choose_colour("#00C000")}); },
          [colour](const Before& b) {
            // The bytes 0, 192, 0 are #00C000. The expected value goes through RGBToHSB, so the
            // test compares in the record's HSB form and holds no converted numbers of its own.
            EXPECT_EQ(colour(), engine::RGBToHSB({0, 192, 0}));
            EXPECT_EQ(undo_steps(b), 1);
          },
          true};
}

// Surface, Specular and Ambient share the page kPageColour, and the same slider ids then edit
// another colour of the record. The rows after one of these therefore depend on the entry it
// chose, and moving them apart changes what they test.
Row adjust_row(const std::string& item, int index, int page) {
  return {"\"Adjust:\" " + item + " chosen", kIdAdjustCombo,
          [index] { choose_entry(control<wxChoice>(kIdAdjustCombo), index); },
          [index, page](const Before&) {
            kx::testing::pump(200);
            EXPECT_EQ(app().mainFrame()->Bars().adjustedItem, index);
            EXPECT_EQ(app().mainFrame()->Bars().currentPage, page);
          }};
}

// The mode is checked in three places: the main frame's mouse mode, the picture shown by the
// position bar, and the button's own pressed state. The last is read after a short pump, so that
// pending events can reach the button first.
Row mode_button_row(const std::string& name, int id, int mode, int context) {
  return {name + " button clicked", id, [id] { click(window(id)); },
          [id, mode, context](const Before&) {
            EXPECT_EQ(app().mainFrame()->Bars().mouseMode, mode);
            EXPECT_EQ(app().mainFrame()->positionBar()->pictureId(), context);
            kx::testing::pump(100);
            EXPECT_TRUE(control<wxBitmapToggleButton>(id)->GetValue());
          }};
}

// Builds the table and drives nothing: the clicks sit in lambdas that run later, after this
// function has returned. They must capture by value for that reason. The order of the rows
// matters, since many rely on the state left by the ones above them.
std::vector<Section> page_sections() {
  std::vector<Section> sections;

  Section shape{"the page button, then \"Style\" in the PresetShelf's tree", kPageShape,
                [] { show_folder_page(kStyle); }};
  // index is the entry's place in the combo box and style the value expected in the record; the
  // two are given separately so that the check does not assume they are equal.
  auto edge = [](const char* name, int index, std::int32_t style) {
    return Row{std::string("\"Edge:\" ") + name + " chosen", kIdEdgeCombo,
               [index] { choose_entry(control<wxChoice>(kIdEdgeCombo), index); },
               [style](const Before& b) {
                 EXPECT_EQ(rec().edgeStyle, style);
                 EXPECT_EQ(undo_steps(b), 1);
                 // The bevel's own edits go with the edge.
                 EXPECT_EQ(window(kIdBevelBorderEdit)->IsEnabled(), style != 0);
                 EXPECT_EQ(window(kIdBevelDepthSpin)->IsEnabled(), style != 0);
               },
               true};
  };
  // Flat, None, Round is a chosen order. Each choice has to change the edge to yield its one undo
  // step, and Round comes last because the bevel edits are disabled while the style is 0 and the
  // bevel rows below need them enabled.
  shape.rows.push_back(edge("Flat", 1, title::kEdgeFlat));
  shape.rows.push_back(edge("None", 0, title::kEdgeNone));
  shape.rows.push_back(edge("Round", 2, title::kEdgeRound));
  shape_rows(shape.rows, "Extrusion depth", kIdExtrusionEdit, kIdExtrusionSpin, &title::TitleRecord::extrusion, 300, 5,
             6);
  // The bevel values run 50, 53, 47 for the border, 40, 42, 38 for the depth and 10, 13, 11 for
  // the intensity.
  shape_rows(shape.rows, "Bevel border", kIdBevelBorderEdit, kIdBevelBorderSpin, &title::TitleRecord::bevelBorder, 50,
             3, 6);
  shape_rows(shape.rows, "Bevel depth", kIdBevelDepthEdit, kIdBevelDepthSpin, &title::TitleRecord::bevelDepth, 40, 2,
             4);
  shape_rows(shape.rows, "Bevel intensity", kIdBevelIntensityEdit, kIdBevelIntensitySpin,
             &title::TitleRecord::bevelIntensity, 10, 3, 2);
  shape.rows.push_back(add_row("Style"));
  sections.push_back(shape);

  // The lights first, while the title has the default ones (lights 1 to 3 on, 4 off).
  Section light{"\"Light & Color\" in the tree, then \"Light\" in \"Adjust:\"", kPageLight, [] {
                  show_folder_page(kColour);
                  // The folder may open on the light page already or on the colour page, so the
                  // entry is chosen only when the page is not yet the right one.
                  if (app().mainFrame()->Bars().currentPage != kPageLight)
                    choose_entry(control<wxChoice>(kIdAdjustCombo), kAdjustLight);
                  kx::testing::pump(300);
                  // The ASSERT leaves just this lambda; it stands after the pump so that the page
                  // change has had time to happen.
                  ASSERT_EQ(app().mainFrame()->Bars().currentPage, kPageLight);
                }};
  // Each check box is clicked twice, which puts the light back as it was. The row for light 4
  // below depends on that, as it needs the light off.
  for (int i = 0; i < 4; ++i) {
    const int id = kIdLightSwitchFirst + i;
    const std::string name = "\"Light " + std::to_string(i + 1) + "\" check box clicked";
    // Compares with the state before the click rather than with a fixed one, so the same check
    // serves switching on and switching off.
    auto toggled = [i](const Before& b) {
      EXPECT_EQ(rec().lights[i].on != 0, b.record.lights[i].on == 0);
      EXPECT_EQ(control<wxCheckBox>(kIdLightSwitchFirst + i)->GetValue(), rec().lights[i].on != 0);
      EXPECT_EQ(undo_steps(b), 1);
    };
    light.rows.push_back({name, id, [id] { click(window(id)); }, toggled, true});
    light.rows.push_back({name + " again", id, [id] { click(window(id)); }, toggled, true});
  }
  // Switching a light on also makes it the current one. The light stays on after this row, which
  // the rows that edit the current light rely on.
  light.rows.push_back({"\"Light 4\" check box clicked while off: on and current", kIdLightSwitchFirst + 3,
                        [] { click(window(kIdLightSwitchFirst + 3)); },
                        [](const Before& b) {
                          // A precondition of the row, not a result: if light 4 were on, the click
                          // would switch it off and the checks below would mean nothing.
                          ASSERT_EQ(b.record.lights[3].on, 0);
                          EXPECT_NE(rec().lights[3].on, 0);
                          EXPECT_EQ(rec().currentLight, 3);
                          EXPECT_TRUE(control<wxRadioButton>(kIdCurrentLightFirst + 3)->GetValue());
                        },
                        true});
  // Choosing the current light changes the record but is not an edit, hence zero undo steps. The
  // page must then show the chosen light's values, which page_mismatches compares with the record.
  // The loop ends on light 4, switched on by the row above, so the mode, slider and colour rows
  // that follow edit a light that is lit.
  for (int i = 0; i < 4; ++i) {
    const int id = kIdCurrentLightFirst + i;
    light.rows.push_back(
        {"current light \"" + std::to_string(i + 1) + "\" clicked", id, [id] { click(window(id)); },
         [i](const Before& b) {
           EXPECT_EQ(rec().currentLight, i);
           EXPECT_EQ(undo_steps(b), 0);
           EXPECT_TRUE(page_mismatches(*app().mainFrame()->AttributePanel(), app().mainFrame()->Bars(), rec()).empty());
         }});
  }
  auto light_type = [](const char* name, int index) {
    return Row{std::string("\"Mode:\" ") + name + " chosen", kIdLightTypeCombo,
               [index] { choose_entry(control<wxChoice>(kIdLightTypeCombo), index); },
               [index](const Before& b) {
                 // The mask keeps the index within the four lights. Entry 1 stands for a type
                 // other than zero, entry 0 for zero.
                 EXPECT_EQ(rec().lights[rec().currentLight & 3].type != 0, index == 1);
                 EXPECT_EQ(undo_steps(b), 1);
               }};
  };
  // Point goes first and Directional second so that each choice is a change and gives its one undo
  // step.
  light.rows.push_back(light_type("Point", 1));
  light.rows.push_back(light_type("Directional", 0));
  // Reads the current light's colour at the time of the call. The slider rows copy this lambda
  // with [=], because a reference to it would dangle once page_sections has returned.
  auto light_colour = [] { return rec().lights[rec().currentLight & 3].color; };
  light.rows.push_back(
      slider_row("light \"Brightness\"", kIdLightBrightness, [=] { return light_colour().brightness; }));
  light.rows.push_back(
      slider_row("light \"Saturation\"", kIdLightSaturation, [=] { return light_colour().saturation; }));
  light.rows.push_back(slider_row("light \"Hue\"", kIdLightHue, [=] { return light_colour().hue; }));
  light.rows.push_back(colour_row("light", light_colour));
  light.rows.push_back(mode_button_row("\"Position Light\"", kIdPositionLight, kModeLight, kIdLocationLightPosition));
  light.rows.push_back(add_row("Light & Color"));
  // Comes last because it leaves for kPageColour; a light row after it would look for its control
  // on the wrong page.
  light.rows.push_back(adjust_row("Surface", kAdjustSurface, kPageColour));
  sections.push_back(light);

  Section colour{"\"Light & Color\" in the tree, \"Surface\" in \"Adjust:\"", kPageColour,
                 [] { show_folder_page(kColour); }};
  colour.rows.push_back(
      slider_row("\"Brightness\"", kIdSurfaceBrightness, [] { return rec().surfaceColor.brightness; }));
  colour.rows.push_back(
      slider_row("\"Saturation\"", kIdSurfaceSaturation, [] { return rec().surfaceColor.saturation; }));
  colour.rows.push_back(slider_row("\"Hue\"", kIdSurfaceHue, [] { return rec().surfaceColor.hue; }));
  // The key press names no control. It goes to whatever has the focus, so this row has to follow
  // the drag of the hue slider directly.
  colour.rows.push_back({"\"Hue\" slider: Left arrow key", kIdSurfaceHue, [] { press_key(WXK_LEFT); },
                         [](const Before& b) {
                           EXPECT_EQ(rec().surfaceColor.hue, b.record.surfaceColor.hue - 1);
                           EXPECT_EQ(slider_value(kIdSurfaceHue), rec().surfaceColor.hue);
                           EXPECT_EQ(undo_steps(b), 1);
                         }});
  colour.rows.push_back(colour_row("surface", [] { return rec().surfaceColor; }));
  colour.rows.push_back(
      {"a \"Light & Color\" thumbnail double-clicked: the sliders show the preset", presets::kThumbPanelId,
       [] { double_click_at(thumbnail_point(0)); },
       [](const Before& b) {
         EXPECT_EQ(undo_steps(b), 1);
         // The colour must differ from the #00C000 set by the row above, which proves that the
         // preset reached the record before the sliders are compared with it.
         EXPECT_NE(rec().surfaceColor, b.record.surfaceColor);
         EXPECT_TRUE(page_mismatches(*app().mainFrame()->AttributePanel(), app().mainFrame()->Bars(), rec()).empty());
         for (int id : {kIdSurfaceBrightness, kIdSurfaceSaturation, kIdSurfaceHue})
           EXPECT_TRUE(slider_shows_its_value(control<wxSlider>(id))) << id;
       },
       true});
  // From here the brightness slider edits the specular colour, and after the "Ambient" row the
  // ambient one, so each slider row reads another field through the same id.
  colour.rows.push_back(adjust_row("Specular", kAdjustSpecular, kPageColour));
  // The record counts from one where the slider counts from zero: a shininess of 40 shows as 39.
  // The false leaves out the demand for a changed picture.
  colour.rows.push_back(slider_row(
      "\"Shininess\"", kIdShininessSlider, [] { return rec().shininess - 1; }, false));
  colour.rows.push_back(
      slider_row("specular \"Brightness\"", kIdSurfaceBrightness, [] { return rec().specularColor.brightness; }));
  colour.rows.push_back(adjust_row("Ambient", kAdjustAmbient, kPageColour));
  colour.rows.push_back(
      slider_row("ambient \"Brightness\"", kIdSurfaceBrightness, [] { return rec().ambientColor.brightness; }));
  // Puts the combo back to Surface, so that the section ends on the entry it is named after.
  colour.rows.push_back(adjust_row("Surface", kAdjustSurface, kPageColour));
  colour.rows.push_back(add_row("Light & Color"));
  sections.push_back(colour);

  Section camera{"\"Camera\" in the tree", kPageCamera, [] { show_folder_page(kCamera); }};
  // One slider step is 0.2 of the field. Adding 0.5 before trunc rounds to the nearest step: 12.34
  // gives 61.7, then 62.2, and so 62.
  camera.rows.push_back(slider_row("\"Field of view\"", kIdFieldOfViewSlider,
                                   [] { return static_cast<int>(std::trunc(rec().fieldOfView * 5.0 + 0.5)); }));
  // cameraZ is negative for a positive distance, and one slider step is 0.1: -25.0 shows as 250.
  camera.rows.push_back(slider_row("\"Distance\"", kIdDistanceSlider,
                                   [] { return static_cast<int>(std::trunc(rec().cameraZ * -10.0 + 0.5)); }));
  camera.rows.push_back(add_row("Camera"));
  sections.push_back(camera);

  Section background{"\"Background\" in the tree", kPageBackground, [] { show_folder_page(kBackground); }};
  // Has to come before the rows that switch an image on, because the hue slider is disabled while
  // a background image is in use. Thumbnails count from 0, so point 1 is the second one.
  background.rows.push_back(
      {"the second \"Background\" thumbnail double-clicked: the sliders show the preset", presets::kThumbPanelId,
       [] { double_click_at(thumbnail_point(1)); },
       [](const Before& b) {
         EXPECT_EQ(undo_steps(b), 1);
         EXPECT_NE(rec().backgroundColor, b.record.backgroundColor);
         EXPECT_TRUE(page_mismatches(*app().mainFrame()->AttributePanel(), app().mainFrame()->Bars(), rec()).empty());
         for (int id : {kIdBackgroundBrightness, kIdBackgroundSaturation, kIdBackgroundHue})
           EXPECT_TRUE(slider_shows_its_value(control<wxSlider>(id))) << id;
       },
       true});
  background.rows.push_back(slider_row("background \"Brightness\"", kIdBackgroundBrightness,
                                       [] { return rec().backgroundColor.brightness; }));
  background.rows.push_back(slider_row("background \"Saturation\"", kIdBackgroundSaturation,
                                       [] { return rec().backgroundColor.saturation; }));
  background.rows.push_back(
      slider_row("background \"Hue\"", kIdBackgroundHue, [] { return rec().backgroundColor.hue; }));
  background.rows.push_back(colour_row("background", [] { return rec().backgroundColor; }));
  // Shared by the "Use Image" and the "Load Background" rows. It accepts one or more undo steps,
  // while the uncheck and paste rows demand exactly one. The width of 200 shows that the image
  // came from picture_file.
  auto background_on = [](const Before& b) {
    EXPECT_EQ(rec().backgroundImageOn, 1);
    EXPECT_TRUE(rec().backgroundImage.filled());
    EXPECT_EQ(rec().backgroundImage.width, 200);
    EXPECT_GE(undo_steps(b), 1);
    EXPECT_TRUE(control<wxCheckBox>(kIdUseBackground)->GetValue());
    EXPECT_FALSE(window(kIdBackgroundHue)->IsEnabled());
  };
  // The file chooser appears because the title holds no picture yet, so this row must stay ahead
  // of those that load or paste one.
  background.rows.push_back(
      {"\"Use Image\" checked without a picture: a file chosen", kIdUseBackground,
       [] { answer_modal([] { click(window(kIdUseBackground)); }, {choose_file(picture_file())}); }, background_on,
       true});
  // Needs the image from the row above to be switched on still. The view must take over its size
  // of 200 by 100.
  background.rows.push_back({"\"Resize Window to Background Image\" button clicked", kCmdResizeToBackground,
                             [] { click(window(kCmdResizeToBackground)); },
                             [](const Before&) {
                               EXPECT_EQ(current_view()->logic()->pictureWidth, 200);
                               EXPECT_EQ(current_view()->logic()->pictureHeight, 100);
                             }});
  background.rows.push_back({"\"Use Image\" unchecked", kIdUseBackground, [] { click(window(kIdUseBackground)); },
                             [](const Before& b) {
                               EXPECT_EQ(rec().backgroundImageOn, 0);
                               EXPECT_EQ(undo_steps(b), 1);
                               EXPECT_TRUE(window(kIdBackgroundHue)->IsEnabled());
                             },
                             true});
  // The row above left the image off, so background_on also proves here that loading a file
  // switches it on again.
  background.rows.push_back(
      {"\"Load Background\" button: a file chosen", exporting::kIdLoadBackground,
       [] { answer_modal([] { click(window(exporting::kIdLoadBackground)); }, {choose_file(picture_file())}); },
       background_on, true});
  background.rows.push_back({"\"Paste Background\" button with a picture on the clipboard", kIdPasteBackgroundButton,
                             [] {
                               put_picture_on_clipboard();
                               click(window(kIdPasteBackgroundButton));
                             },
                             [](const Before& b) {
                               EXPECT_EQ(rec().backgroundImageOn, 1);
                               // The new width, 120 instead of 200, proves that the clipboard's
                               // picture replaced the loaded one.
                               EXPECT_EQ(rec().backgroundImage.width, kClipboardWidth);
                               EXPECT_EQ(undo_steps(b), 1);
                             },
                             true});
  background.rows.push_back(add_row("Background"));
  sections.push_back(background);

  Section texture{"\"Texture\" in the tree", kPageTexture, [] { show_folder_page(kTexture); }};
  // Shared by four rows: the first check of the box, the thumbnail, the load and the paste. Rows
  // with a stricter demand add their own checks after it.
  auto texture_on = [](const Before& b) {
    EXPECT_TRUE(rec().texture_applied());
    EXPECT_TRUE(rec().texture.filled());
    EXPECT_GE(undo_steps(b), 1);
    EXPECT_TRUE(control<wxCheckBox>(kIdUseTexture)->GetValue());
    EXPECT_TRUE(window(kIdMappingCombo)->IsEnabled());
  };
  texture.rows.push_back({"\"Use Image\" checked without a picture: a file chosen", kIdUseTexture,
                          [] { answer_modal([] { click(window(kIdUseTexture)); }, {choose_file(picture_file())}); },
                          texture_on, true});
  texture.rows.push_back({"a \"Texture\" thumbnail double-clicked", presets::kThumbPanelId,
                          [] { double_click_at(thumbnail_point(0)); },
                          [texture_on](const Before& b) {
                            texture_on(b);
                            // A texture is already applied from the row above, so texture_on alone
                            // could pass without the preset; the changed scale shows that it
                            // arrived.
                            EXPECT_NE(rec().textureScale, b.record.textureScale);
                          },
                          true});
  texture.rows.push_back({"\"Mapping:\" Cylindrical chosen", kIdMappingCombo,
                          [] { choose_entry(control<wxChoice>(kIdMappingCombo), 1); },
                          [](const Before& b) {
                            EXPECT_EQ(rec().texture_wrap(), 1u);
                            EXPECT_EQ(undo_steps(b), 1);
                          },
                          true});
  texture.rows.push_back(
      mode_button_row("\"Position Texture\"", kIdPositionTexture, kModeTexturePosition, kIdLocationTexturePosition));
  texture.rows.push_back(
      mode_button_row("\"Rotate Texture\"", kIdRotateTexture, kModeTextureRotation, kIdLocationTextureOrientation));
  texture.rows.push_back(
      mode_button_row("\"Resize Texture\"", kIdResizeTexture, kModeTextureSize, kIdLocationTextureSize));
  // Clearing takes the saturation of several colours to zero in a single undo step. Lights that
  // are off are exempt from the check. The button must then be disabled, as there is no tint left
  // to clear.
  texture.rows.push_back({"\"Clear Tint\" clicked", kIdClearTint, [] { click(window(kIdClearTint)); },
                          [](const Before& b) {
                            EXPECT_EQ(rec().surfaceColor.saturation, 0);
                            EXPECT_EQ(rec().specularColor.saturation, 0);
                            for (const title::TitleLight& l : rec().lights)
                              EXPECT_TRUE(l.on == 0 || l.color.saturation == 0);
                            EXPECT_EQ(undo_steps(b), 1);
                            EXPECT_FALSE(window(kIdClearTint)->IsEnabled());
                          }});
  texture.rows.push_back({"\"Use Image\" unchecked", kIdUseTexture, [] { click(window(kIdUseTexture)); },
                          [](const Before& b) {
                            EXPECT_FALSE(rec().texture_applied());
                            EXPECT_TRUE(rec().texture.filled());  // the pixels stay for the next check
                            EXPECT_EQ(undo_steps(b), 1);
                            EXPECT_FALSE(window(kIdMappingCombo)->IsEnabled());
                          },
                          true});
  // Follows the uncheck above, so texture_on proves that loading a file applies the texture again.
  texture.rows.push_back(
      {"\"Load Texture\" button: a file chosen", exporting::kIdLoadTexture,
       [] { answer_modal([] { click(window(exporting::kIdLoadTexture)); }, {choose_file(picture_file())}); },
       texture_on});
  texture.rows.push_back({"\"Paste Texture\" button with a picture on the clipboard", kIdPasteTextureButton,
                          [] {
                            put_picture_on_clipboard();
                            click(window(kIdPasteTextureButton));
                          },
                          [texture_on](const Before& b) {
                            texture_on(b);
                            // A texture was filled before this row too, so the check that the
                            // pixels are not shared is what proves that the paste brought a new
                            // picture.
                            EXPECT_FALSE(rec().texture.shares_pixels_with(b.record.texture));
                            EXPECT_EQ(undo_steps(b), 1);
                          },
                          true});
  texture.rows.push_back(add_row("Texture"));
  sections.push_back(texture);

  Section info{"\"Gallery\" in the tree", kPageInfo, [] { show_folder_page(kGallery); }};
  info.rows.push_back(add_row("Gallery"));
  sections.push_back(info);
  Section animation{"\"Animation\" in the tree", kPageInfo, [] { show_folder_page(kAnimation); }};
  // With no last key frame the button is disabled, so the click must leave the folder's count
  // alone. This has to run before the next row, which sets that key frame up.
  animation.rows.push_back({"\"Add to PresetShelf\" button (Animation) before the title has a last key frame",
                            kCmdAddToPresetShelf,
                            [] {
                              g_count = folder_count();
                              click(window(kCmdAddToPresetShelf));
                            },
                            [](const Before&) {
                              EXPECT_EQ(folder_count(), g_count);
                              EXPECT_FALSE(window(kCmdAddToPresetShelf)->IsEnabled());
                            }});
  animation.rows.push_back({"\"Add to PresetShelf\" button (Animation) once \"Last Frame\" set the last key frame up",
                            kCmdAddToPresetShelf,
                            [] {
                              click_tool(app().mainFrame()->animateBar(), kCmdLastFrame);
                              // Goes back to the first frame after the last one has been set up;
                              // the count is taken after both clicks, just before the add.
                              click_tool(app().mainFrame()->animateBar(), kCmdFirstFrame);
                              g_count = folder_count();
                              click(window(kCmdAddToPresetShelf));
                            },
                            [](const Before&) { EXPECT_EQ(folder_count(), g_count + 1); }});
  sections.push_back(animation);
  return sections;
}

// Every control a page holds, by page; labels and the info text only show.
std::set<std::pair<int, int>> page_controls() {
  // Pairs of page and control id, since the same id may occur on more than one page. A set drops
  // repeats.
  std::set<std::pair<int, int>> out;
  AttributePagePanel* panel = app().mainFrame()->AttributePanel();
  // Walks the page ids as one unbroken range, each also being the page's window id. A page added
  // outside kPageInfo to kPageTexture would not be covered. Just the direct children of a page are
  // listed.
  for (int page = kPageInfo; page <= kPageTexture; ++page) {
    wxWindow* p = panel->FindWindow(page);
    if (p == nullptr) continue;
    for (wxWindow* c : p->GetChildren())
      if (dynamic_cast<wxStaticText*>(c) == nullptr && c->GetId() != kIdInfoText) out.insert({page, c->GetId()});
  }
  return out;
}

// Each entry is the beginning of a section title in page_sections, in the same order, so a title
// changed or moved there must be changed here too. Camera, Gallery and Animation have no entry of
// their own.
const std::vector<std::string> kParts = {"the page button", "\"Light & Color\" in the tree, then \"Light\"",
                                         "\"Light & Color\" in the tree, \"Surface\"", "\"Background\" in the tree",
                                         "\"Texture\" in the tree"};

void run_part(std::size_t part) {
  // Has to come first: page_controls below reads the main frame's panel, which needs the program
  // running.
  ASSERT_TRUE(start_under_window_manager());
  const std::vector<Section> sections = page_sections();
  ASSERT_TRUE(gui::run_part(sections, kParts, part));
  // The streamed text is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(boxes().texts.empty()) << boxes().texts.front();
  // Compares the whole table, not just this part, with the controls of the pages. A new control
  // without a row therefore fails here whichever part runs, and the message lists what is
  // uncovered.
  EXPECT_EQ(controls_without_rows(sections, page_controls(), {}), "");
}

// The number is an index into kParts; a new entry there needs a test of its own here.
TEST(ControlsPagesGui, EveryShapePageControlDoesWhatItShowsWhenClicked) { run_part(0); }
TEST(ControlsPagesGui, EveryLightPageControlDoesWhatItShowsWhenClicked) { run_part(1); }
TEST(ControlsPagesGui, EveryColourAndCameraPageControlDoesWhatItShowsWhenClicked) { run_part(2); }
TEST(ControlsPagesGui, EveryBackgroundPageControlDoesWhatItShowsWhenClicked) { run_part(3); }
TEST(ControlsPagesGui, EveryTexturePageAndFolderControlDoesWhatItShowsWhenClicked) { run_part(4); }

}  // namespace
}  // namespace editor::wxui
