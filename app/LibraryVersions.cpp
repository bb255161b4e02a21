// Versions of the libraries in use.
#include "app/LibraryVersions.h"

#include <fontconfig/fontconfig.h>
#include <gnu/libc-version.h>
#include <lua.h>
#include <lz4.h>
#include <png.h>
#include <tinyxml2.h>
#include <zlib.h>

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

#include <QtGlobal>

namespace tesk {
namespace {

// Unpacks the number by division: 21301 gives 2, then 213 % 100 = 13, then 1, so "2.13.1".
std::string FontconfigVersion() {
  const int v = FcGetVersion();  // major * 10000 + minor * 100 + revision
  return std::to_string(v / 10000) + "." + std::to_string(v / 100 % 100) + "." + std::to_string(v % 100);
}

// libjpeg-turbo reports no version at run time; this is the one it was built as.
#define KW_STRINGIFY_VALUE(x) #x
// The second macro is needed because # does not expand its argument; used directly it would yield
// the text "LIBJPEG_TURBO_VERSION" instead of the number.
#define KW_STRINGIFY(x) KW_STRINGIFY_VALUE(x)
constexpr const char* kJpegTurboVersion = KW_STRINGIFY(LIBJPEG_TURBO_VERSION);
#undef KW_STRINGIFY
#undef KW_STRINGIFY_VALUE

std::string LuaVersion() {
  // For "Lua 5.1.5" the blank is at 3, so the text from 4 on, "5.1.5", is returned; a release
  // without a blank is returned whole.
  std::string release = LUA_RELEASE;  // "Lua 5.1.5"
  const std::size_t space = release.find(' ');
  return space == std::string::npos ? release : release.substr(space + 1);
}

}  // namespace

std::vector<TLibraryInfo> GetLibraryVersions() {
  // Calls such as zlibVersion ask the library loaded at run time, while the TinyXML-2, Lua and
  // libjpeg-turbo entries come from header macros and tell what was compiled against.
  // png_get_libpng_ver needs no read structure, hence the null.
  return {
      {"Qt", qVersion(), "https://www.qt.io/", "LGPL 3"},
      {"zlib", zlibVersion(), "https://zlib.net/", "zlib License"},
      {"LZ4", LZ4_versionString(), "https://lz4.org/", "BSD 2-Clause"},
      {"libpng", png_get_libpng_ver(nullptr), "https://www.libpng.org/pub/png/libpng.html", "libpng License"},
      {"libjpeg-turbo", kJpegTurboVersion, "https://libjpeg-turbo.org/", "IJG and BSD 3-Clause"},
      {"TinyXML-2",
       std::to_string(TINYXML2_MAJOR_VERSION) + "." + std::to_string(TINYXML2_MINOR_VERSION) + "." +
           std::to_string(TINYXML2_PATCH_VERSION),
       "https://github.com/leethomason/tinyxml2", "zlib License"},
      {"Lua", LuaVersion(), "https://www.lua.org/", "MIT"},
      {"Fontconfig", FontconfigVersion(), "https://www.freedesktop.org/wiki/Software/fontconfig/", "MIT"},
      {"GNU C Library (iconv)", gnu_get_libc_version(), "https://www.gnu.org/software/libc/", "LGPL 2.1"},
  };
}

std::string FormatLibraryLine(const TLibraryInfo& library) {
  return library.name + " " + library.version + " - " + library.address + " (" + library.licence + ")";
}

}  // namespace tesk
