/*
 * Converts one character at a time between the current code page and Unicode, with an iconv
 * descriptor for each direction. Both are opened on first need and kept; a change of code page
 * closes them together, so neither can serve the old page. g_mutex guards them and the page
 * number, since a descriptor carries conversion state. The lead-byte and range tests work from
 * their arguments alone and take no lock.
 */
#include "platform/gdi/code_page.h"

#include <iconv.h>

#include <mutex>
#include <string>

namespace platform::gdi {

namespace {

std::mutex g_mutex;
UINT g_code_page = 1252;
// iconv_open returns this value on failure, so it also stands for "not open".
iconv_t g_cd = reinterpret_cast<iconv_t>(-1);
iconv_t g_back = reinterpret_cast<iconv_t>(-1);  // Unicode to the code page, opened when first needed

std::string iconv_name(UINT cp) {
  switch (cp) {
    case 936: return "GBK";
    case 950: return "BIG5";
    case 949: return "CP949";
    case 932: return "CP932";
    default: return "CP" + std::to_string(cp);
  }
}

// Naming the byte order keeps iconv from writing a byte order mark, so one character is exactly
// four bytes.
iconv_t open_cd(UINT cp) { return iconv_open("UTF-32LE", iconv_name(cp).c_str()); }

bool ensure_open() {
  if (g_cd == reinterpret_cast<iconv_t>(-1)) g_cd = open_cd(g_code_page);
  return g_cd != reinterpret_cast<iconv_t>(-1);
}

}  // namespace

bool SetAnsiCodePage(UINT code_page) {
  std::lock_guard lock(g_mutex);
  // Opened before the old descriptors are closed, so that a failure leaves the current page
  // working.
  iconv_t cd = open_cd(code_page);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  if (g_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(g_cd);
  if (g_back != reinterpret_cast<iconv_t>(-1)) iconv_close(g_back);
  g_back = reinterpret_cast<iconv_t>(-1);
  g_cd = cd;
  g_code_page = code_page;
  return true;
}

UINT GetAnsiCodePage() {
  std::lock_guard lock(g_mutex);
  return g_code_page;
}

bool IsDoubleByteCodePage(UINT cp) { return cp == 932 || cp == 936 || cp == 949 || cp == 950; }

bool IsLeadByte(UINT cp, std::uint8_t b) {
  // The gap 0xA0 to 0xDF holds single-byte codes in 932, the half-width katakana among them.
  if (cp == 932) return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
  if (cp == 936 || cp == 949 || cp == 950) return b >= 0x81 && b <= 0xFE;
  return false;
}

bool CodePageHoldsCharCode(UINT cp, std::int64_t code) {
  if (code >= 0 && code <= 0xFF) return true;
  if (code < 0 || code > 0xFFFF || !IsDoubleByteCodePage(cp)) return false;
  // For 932, 0x8140 splits into lead 0x81 and trail 0x40 and passes; 0x817F fails on its trail.
  // Only ranges are tested, so a code that passes may still have no character.
  const auto lead = static_cast<std::uint8_t>(code >> 8), trail = static_cast<std::uint8_t>(code);
  return IsLeadByte(cp, lead) && trail >= 0x40 && trail != 0x7F && trail != 0xFF;
}

UINT UnicodeToCharCode(char32_t c) {
  std::lock_guard lock(g_mutex);
  if (c == 0 || c > 0x10FFFF) return 0;
  if (g_back == reinterpret_cast<iconv_t>(-1)) g_back = iconv_open(iconv_name(g_code_page).c_str(), "UTF-32LE");
  if (g_back == reinterpret_cast<iconv_t>(-1)) return 0;
  unsigned char in[4] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                         static_cast<unsigned char>(c >> 16), static_cast<unsigned char>(c >> 24)};
  char out[4] = {};
  char* ip = reinterpret_cast<char*>(in);
  char* op = out;
  std::size_t in_len = sizeof in, out_len = sizeof out;
  // Clears the state that an earlier, failed conversion may have left.
  iconv(g_back, nullptr, nullptr, nullptr, nullptr);
  if (iconv(g_back, &ip, &in_len, &op, &out_len) == static_cast<std::size_t>(-1) || in_len != 0) return 0;
  const std::size_t n = sizeof out - out_len;
  if (n == 1) return static_cast<unsigned char>(out[0]);
  // The bytes 0x82 0xA0 become 0x82A0.
  if (n == 2) return static_cast<UINT>(static_cast<unsigned char>(out[0])) * 256 + static_cast<unsigned char>(out[1]);
  return 0;
}

char32_t CharCodeToUnicode(UINT code) {
  std::lock_guard lock(g_mutex);
  if (code > 0xFFFF || !ensure_open()) return 0;
  if (code == 0) return 0;
  char in[2];
  std::size_t in_len;
  if (code > 0xFF) {
    in[0] = static_cast<char>(code >> 8);
    in[1] = static_cast<char>(code & 0xFF);
    in_len = 2;
  } else {
    in[0] = static_cast<char>(code);
    // A lead byte on its own is an incomplete sequence: iconv fails and the result is 0.
    in_len = 1;
  }
  unsigned char out[8] = {};
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  std::size_t out_len = sizeof out;
  iconv(g_cd, nullptr, nullptr, nullptr, nullptr);  // reset the shift state
  std::size_t r = iconv(g_cd, &ip, &in_len, &op, &out_len);
  // Exactly one scalar must come out. In 1252 the code 0x4142 reads as two letters and gives eight
  // bytes, so it is refused.
  if (r == static_cast<std::size_t>(-1) || in_len != 0 || sizeof out - out_len != 4) return 0;
  return static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<std::uint32_t>(out[3]) << 24));
}

}  // namespace platform::gdi
