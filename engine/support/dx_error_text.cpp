/*
 * Turns a 32-bit result code into a fixed English text by binary search in a constant table. The
 * table is one ascending list that runs from success through the general COM codes to DirectDraw,
 * Direct3D and Retained Mode, so a new row goes where its number belongs and not simply at the end
 * of a group. Two compile-time checks guard the row count and the order the search depends on.
 * DXErrorText() is the only way in; it keeps no state and allocates nothing, so it can still
 * report an out-of-memory result.
 */
#include "engine/support/dx_error_text.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

// One row of the table. Both members are plain constants, which lets the whole array be built at
// compile time and examined by the static_asserts below; a std::string member would get in the way
// of that.
struct ErrorEntry {
  // Held unsigned because failure codes have the top bit set. As unsigned numbers they sort after
  // 0, so "No error." is the first row; read as signed values they would be negative and belong
  // before it. The comparisons in SortedByCode() and in the search must therefore stay unsigned
  // too.
  std::uint32_t code;
  // Points to text with static storage, so the pointer can be handed to callers as it is and stays
  // valid for the whole run. Several Direct3D and Retained Mode rows hold the symbolic name of the
  // code instead of a sentence, and that name is then what the caller receives.
  const char* text;
};

// Shared by two rows, the general COM code 0x8007000E and DirectDraw's own 0x8876017C, so both
// report a memory shortage in the same words. A change here alters both. The shortage of display
// memory, 0x8876017E, has a separate text.
constexpr const char kOutOfMemory[] = "DirectDraw does not have enough memory to perform the operation.";

// Sorted by code.
constexpr ErrorEntry kErrors[] = {
    {0x00000000, "No error."},
    {0x80004001, "Action not supported."},
    {0x80004005, "Generic failure."},
    {0x8007000E, kOutOfMemory},
    {0x80070057, "One or more of the parameters passed to the function are incorrect."},
    // DirectDraw
    {0x88760005, "This object is already initialized."},
    {0x8876000A, "This surface can not be attached to the requested surface."},
    {0x88760014, "This surface can not be detached from the requested surface."},
    {0x88760028, "Support is currently not available."},
    {0x88760037, "An exception was encountered while performing the requested operation."},
    {0x8876005A, "Height of rectangle provided is not a multiple of the required alignment."},
    {0x8876005F, "Unable to match primary surface creation request with existing primary surface."},
    {0x88760064, "One or more of the capability bits passed to the callback are incorrect."},
    {0x8876006E, "DirectDraw does not support the provided clip list."},
    {0x88760078, "DirectDraw does not support the requested mode."},
    {0x88760082, "DirectDraw received a pointer that was an invalid DirectDraw object."},
    {0x88760091, "The pixel format was invalid as specified."},
    {0x88760096, "The rectangle provided was invalid."},
    {0x887600A0, "The operation cannot be carried out because one or more surfaces are locked."},
    {0x887600AA, "There is no 3D hardware present."},
    {0x887600B4, "The operation cannot be carried out because there is no alpha acceleration hardware present."},
    {0x887600CD, "No clip list is available."},
    {0x887600D2, "The operation cannot be carried out because there is no color conversion hardware present."},
    {0x887600D4, "Create function called without DirectDraw object method SetCooperativeLevel being called."},
    {0x887600D7, "The surface does not currently have a color key."},
    {0x887600DC,
     "The operation cannot be carried out because there is no hardware support of the destination "
     "color key."},
    {0x887600E1, "No DirectDraw support is possible with the current display driver."},
    {0x887600E6, "The operation requires the application to have exclusive mode, but it does not."},
    {0x887600F0, "Flipping visible surfaces is not supported."},
    {0x887600FA, "There is no GDI present."},
    {0x887600FF,
     "The operation cannot be carried out because there is no hardware present or available for "
     "mirroring."},
    {0x88760104, "The requested item was not found."},
    {0x88760118,
     "The operation cannot be carried out because there is no overlay hardware present or "
     "available."},
    {0x88760122,
     "The operation cannot be carried out because there is no appropriate raster operation hardware "
     "present or available."},
    {0x88760136,
     "The operation cannot be carried out because there is no rotation hardware present or "
     "available."},
    {0x8876013C, "The operation cannot be carried out because there is no hardware support for stretching."},
    {0x8876013D,
     "DirectDrawSurface is not in 4-bit color palette and the requested operation requires a 4-bit "
     "color palette."},
    {0x88760140,
     "DirectDrawSurface is not in 4-bit color index palette and the requested operation requires a "
     "4-bit color index palette."},
    {0x8876014A,
     "DirectDrawSurface is not in 8-bit color mode and the requested operation requires 8-bit "
     "color."},
    {0x8876014F,
     "The operation cannot be carried out because there is no texture mapping hardware present or "
     "available."},
    {0x88760154,
     "The operation cannot be carried out because there is no hardware support for vertical blank "
     "synchronized operations."},
    {0x8876015E, "The operation cannot be carried out because there is no hardware support for a depth buffer."},
    {0x88760168,
     "The overlay surfaces cannot be depth-ordered because there is no hardware support for "
     "ordering overlays."},
    {0x8876017C, kOutOfMemory},
    {0x8876017E, "DirectDraw does not have enough display memory to perform the operation."},
    {0x88760180, "The hardware cannot clip an overlay."},
    {0x88760183, "Only one color key can be active on an overlay at a time."},
    {0x88760190,
     "Access to this palette is being refused because the palette is already locked by another "
     "thread."},
    {0x8876019A, "No source color key is set, and the operation requires one."},
    {0x887601A4, "This surface is already attached to the surface it is being attached to."},
    {0x887601AE,
     "Access to this surface is being refused because the surface is already locked by another "
     "thread."},
    {0x887601B8, "Access to the surface is being refused because the surface is obscured."},
    {0x887601C2,
     "Access to this surface is being refused because the surface memory is gone. The "
     "DirectDrawSurface object representing this surface should have Restore called on it."},
    {0x887601CC, "The requested surface is not attached."},
    {0x887601D6, "The height requested by DirectDraw is too large."},
    {0x887601E0,
     "The size requested by DirectDraw is too large, although the individual height and width are "
     "correct."},
    {0x887601EA, "The width requested by DirectDraw is too large."},
    {0x887601FE, "The pixel format requested is not supported by DirectDraw."},
    {0x88760208, "The bit mask in the pixel format requested is not supported by DirectDraw."},
    {0x88760219, "The vertical blank is in progress."},
    {0x8876021C, "The hardware is still drawing and cannot carry out the requested operation yet."},
    {0x88760230, "The rectangle provided was not horizontally aligned on the required boundary."},
    {0x88760231, "The identifier passed to the DirectDraw create function does not name a valid driver."},
    {0x88760232, "A DirectDraw object representing this driver has already been created for this process."},
    {0x88760233, "The operation requires DirectDraw hardware support, and none is present."},
    {0x88760234, "This process has already created a primary surface."},
    {0x88760235, "Software emulation is not available."},
    {0x88760236, "The region passed to the clipper's clip list is too small."},
    {0x88760237,
     "An attempt was made to set a clip list for a clipper object that is already monitoring a "
     "window."},
    {0x88760238, "No clipper object is attached to the surface object."},
    {0x88760239, "The clipper notification requires a window, but no window has been set."},
    {0x8876023A, "The window cannot be used because it has been subclassed by DirectDraw."},
    {0x8876023B, "The window has already been set: it cannot be reset while surfaces or palettes exist."},
    {0x8876023C, "No palette is attached to the surface."},
    {0x8876023D, "No hardware support for 16 or 256 color palettes."},
    {0x8876023E, "A fast blit cannot be used because a clipper is attached to the destination surface."},
    {0x8876023F, "No blitter hardware present."},
    {0x88760240, "There is no hardware support for raster operations in DirectDraw."},
    {0x88760241, "The position of the overlay cannot be read because the overlay is not visible."},
    {0x88760242, "The position of the overlay cannot be read because no destination has been set for it."},
    {0x88760243, "The position of the overlay on the destination is no longer legal."},
    {0x88760244, "An overlay operation was asked of a surface that is not an overlay surface."},
    {0x88760245, "Exclusive mode was asked for while another process already holds it."},
    {0x88760246, "The surface being flipped is not part of a flipping chain."},
    {0x88760247, "Primary surfaces and surfaces that are implicitly created cannot be duplicated."},
    {0x88760248, "The surface was not locked, so it cannot be unlocked."},
    {0x88760249, "No device context can be created for this surface."},
    {0x8876024A, "No device context has ever been created for this surface."},
    {0x8876024B, "The surface cannot be restored because it was created in a different display mode."},
    {0x8876024C, "The surface cannot be restored because it was created implicitly."},
    {0x8876024D, "The surface is not palette-based, so the operation cannot be carried out."},
    // Direct3D
    {0x887602BC, "D3DERR_BADMAJORVERSION"},
    {0x887602BD, "D3DERR_BADMINORVERSION"},
    {0x887602C6, "D3DERR_EXECUTE_CREATE_FAILED"},
    {0x887602C7, "D3DERR_EXECUTE_DESTROY_FAILED"},
    {0x887602C8, "D3DERR_EXECUTE_LOCK_FAILED"},
    {0x887602C9, "D3DERR_EXECUTE_UNLOCK_FAILED"},
    {0x887602CA, "D3DERR_EXECUTE_LOCKED"},
    {0x887602CB, "D3DERR_EXECUTE_NOT_LOCKED"},
    {0x887602CC, "D3DERR_EXECUTE_FAILED"},
    {0x887602CD, "D3DERR_EXECUTE_CLIPPED_FAILED"},
    {0x887602D0, "D3DERR_TEXTURE_NO_SUPPORT"},
    {0x887602D1, "D3DERR_TEXTURE_CREATE_FAILED"},
    {0x887602D2, "D3DERR_TEXTURE_DESTROY_FAILED"},
    {0x887602D3, "D3DERR_TEXTURE_LOCK_FAILED"},
    {0x887602D4, "D3DERR_TEXTURE_UNLOCK_FAILED"},
    {0x887602D5, "D3DERR_TEXTURE_LOAD_FAILED"},
    {0x887602D7, "D3DERR_TEXTURELOCKED"},
    {0x887602D8, "D3DERR_TEXTURE_NOT_LOCKED"},
    {0x887602DA, "D3DERR_MATRIX_CREATE_FAILED"},
    {0x887602DB, "D3DERR_MATRIX_DESTROY_FAILED"},
    {0x887602DC, "D3DERR_MATRIX_SETDATA_FAILED"},
    {0x887602DE, "D3DERR_SETVIEWPORTDATA_FAILED"},
    {0x887602E4, "D3DERR_MATERIAL_CREATE_FAILED"},
    {0x887602E5, "D3DERR_MATERIAL_DESTROY_FAILED"},
    {0x887602E6, "D3DERR_MATERIAL_SETDATA_FAILED"},
    {0x887602EE, "D3DERR_LIGHT_SET_FAILED"},
    // Retained Mode
    {0x8876030D, "D3DRMERR_BADOBJECT"},
    {0x8876030E, "D3DRMERR_BADTYPE"},
    {0x8876030F, "D3DRMERR_BADALLOC"},
    {0x88760310, "D3DRMERR_FACEUSED"},
    {0x88760311, "D3DRMERR_NOTFOUND"},
    {0x88760312, "D3DRMERR_NOTDONEYET"},
    {0x88760313, "The file was not found."},
    {0x88760314, "D3DRMERR_BADFILE"},
    {0x88760315, "D3DRMERR_BADDEVICE"},
    {0x88760316, "D3DRMERR_BADVALUE"},
    {0x88760317, "D3DRMERR_BADMAJORVERSION"},
    {0x88760318, "D3DRMERR_BADMINORVERSION"},
    {0x88760319, "D3DRMERR_UNABLETOEXECUTE"},
};

// Pins the number of rows, so that one lost or added by accident stops the build. The order check
// cannot notice a lost row, since a sorted list with a row taken out is still sorted. A deliberate
// addition or removal has to change this number as well.
static_assert(std::size(kErrors) == 130);

// Proves that the codes rise strictly from row to row, which is what the binary search needs. A
// row out of place could make the search step past it and report a known code as unrecognized.
// Equal codes are refused too, because the search stops at the first of them and the second text
// could never be returned.
constexpr bool SortedByCode() {
  // Starts at 1 because each step looks back at the row before it. An array of one row would pass
  // without a comparison.
  for (std::size_t i = 1; i < std::size(kErrors); ++i)
    if (kErrors[i - 1].code >= kErrors[i].code) return false;
  return true;
}
// Evaluated by the compiler, so a misplaced row is a build error and costs nothing at run time.
// For example, placing 0x8876014F ahead of 0x8876014A would fail here.
static_assert(SortedByCode());

}  // namespace

// The code must match in full; neither the facility nor the severity bits are tried on their own.
// A success code other than 0, such as 1, therefore gets the text for unknown values and not "No
// error.". The result belongs to the program's constant data: the caller must not free it and need
// not copy it to keep it.
const char* DXErrorText(std::uint32_t result) {
  // Lands on the first row whose code is not below the result. The lambda takes a row on the left
  // and a bare number on the right, the argument order in which lower_bound calls it, so no dummy
  // row has to be built for the search. With 130 rows about eight comparisons are enough.
  auto it = std::lower_bound(std::begin(kErrors), std::end(kErrors), result,
                             [](const ErrorEntry& e, std::uint32_t v) { return e.code < v; });
  // Landing on a row is not yet a match. 0x88760015 has no row, so the search stops at 0x88760028
  // and the codes differ; 0xFFFFFFFF lies above every row and gives the end. The end test must
  // come first, because the end iterator may not be read.
  if (it == std::end(kErrors) || it->code != result) return "Unrecognized error value.";
  return it->text;
}

}  // namespace engine
