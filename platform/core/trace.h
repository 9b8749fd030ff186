// Switchable traces for bug reports: KX_TRACE=area,area (or "all") makes the named areas say on standard
// error why they refused or dropped something, one line each: "kx-trace reader: <text>".
//   if (trace_on(TraceArea::Reader)) trace(TraceArea::Reader, "%s: header of %u bytes", name, size);
//   KX_TRACE=reader,mesh titleforge title.z3d
// Off by default; a trace never changes what the code does.
#pragma once

namespace platform::core {

enum class TraceArea {
  Reader,   // "reader": a file reader refuses a file
  Mesh,     // "mesh": the triangulator or the character mesh drops a group of contours
  Avi,      // "avi": the AVI reader refuses a file
  Flic,     // "flic": the FLIC plug-in refuses a file
  Gallery,  // "gallery": the gallery archive reader refuses a stream
  Ini,      // "ini": the settings-file reader reads a line other than as written
  Shell,    // "shell": the shell libraries refuse a version block, a splash picture, an RTF text or a GIF
  Preset,   // "preset": a preset folder file, one of its items or a texture file is refused
  Jpegfio,  // "jpegfio": the JPEG plug-in's reading refuses a file or a host's request
  Palette,  // "palette": the palette library refuses a palette file
};

bool trace_on(TraceArea area);
// printf-style; writes nothing unless the area is on.
void trace(TraceArea area, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Reads KX_TRACE again (it is read once, on first use): for tests that change it.
void reload_trace_areas();

}  // namespace platform::core
