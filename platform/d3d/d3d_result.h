// Result codes of the DirectDraw and Retained Mode stand-in. The values are the platform's, so the renderer's
// log texts and DXErrorText keep their meaning; every operation of this layer returns one of them.
#pragma once

#include <cstdint>

namespace platform::d3d {

using HRESULT = std::int32_t;

constexpr HRESULT code(std::uint32_t v) { return static_cast<HRESULT>(v); }

constexpr HRESULT DD_OK = 0;
constexpr HRESULT D3DRM_OK = 0;
constexpr HRESULT DDERR_UNSUPPORTED = code(0x80004001);
constexpr HRESULT DDERR_GENERIC = code(0x80004005);
constexpr HRESULT DDERR_OUTOFMEMORY = code(0x8007000E);
constexpr HRESULT DDERR_INVALIDPARAMS = code(0x80070057);
constexpr HRESULT DDERR_ALREADYINITIALIZED = code(0x88760005);
constexpr HRESULT DDERR_INVALIDOBJECT = code(0x88760082);
constexpr HRESULT DDERR_INVALIDPIXELFORMAT = code(0x88760091);
constexpr HRESULT DDERR_INVALIDRECT = code(0x88760096);
constexpr HRESULT DDERR_NOCLIPPERATTACHED = code(0x887600CD);
constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = code(0x887600D4);
constexpr HRESULT DDERR_NOTFOUND = code(0x887600FF);
constexpr HRESULT DDERR_SURFACEBUSY = code(0x887601AE);
constexpr HRESULT DDERR_SURFACELOST = code(0x887601C2);
constexpr HRESULT DDERR_NOTLOCKED = code(0x88760248);
constexpr HRESULT DDERR_NOBLTHW = code(0x8876023F);
constexpr HRESULT DDERR_NOHWND = code(0x88760239);
constexpr HRESULT D3DERR_TEXTURE_CREATE_FAILED = code(0x887602D1);
constexpr HRESULT D3DRMERR_BADOBJECT = code(0x8876030D);
constexpr HRESULT D3DRMERR_BADTYPE = code(0x8876030E);
constexpr HRESULT D3DRMERR_BADALLOC = code(0x8876030F);
constexpr HRESULT D3DRMERR_NOTFOUND = code(0x88760311);
constexpr HRESULT D3DRMERR_BADDEVICE = code(0x88760315);
constexpr HRESULT D3DRMERR_BADVALUE = code(0x88760316);

constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }

}  // namespace platform::d3d
