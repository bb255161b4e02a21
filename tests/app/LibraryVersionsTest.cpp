// The about box's library list.
#include "app/LibraryVersions.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>

namespace tesk {
namespace {

// Checks the library list against what the linked libraries and their headers report, so that no
// version number is written down here and an upgrade needs no edit. The order counts as well: Qt
// is the first entry and zlib the second.
TEST(LibraryVersions, EachLibraryTellsTheVersionItRunsWith) {
  const std::vector<TLibraryInfo> libraries = GetLibraryVersions();
  ASSERT_FALSE(libraries.empty());
  for (const TLibraryInfo& library : libraries) {
    EXPECT_FALSE(library.version.empty()) << library.name;
    EXPECT_NE(library.version.find('.'), std::string::npos) << library.name << " " << library.version;
    // A search backwards from position 0 can only match at the very start, so this is a prefix
    // test.
    EXPECT_EQ(library.address.rfind("https://", 0), 0u) << library.name;
    EXPECT_FALSE(library.licence.empty()) << library.name;
  }
  EXPECT_EQ(libraries.front().version, qVersion());
  EXPECT_EQ(FormatLibraryLine(libraries[1]),
            std::string("zlib ") + zlibVersion() + " - https://zlib.net/ (zlib License)");
}

TEST(LibraryVersions, PictureCodecsAreListed) {
  const std::vector<TLibraryInfo> libraries = GetLibraryVersions();
  // Gives the end iterator for an unknown name, so each result is asserted before it is used.
  auto find = [&](const std::string& name) {
    return std::find_if(libraries.begin(), libraries.end(), [&](const TLibraryInfo& l) { return l.name == name; });
  };
  const auto png = find("libpng");
  ASSERT_NE(png, libraries.end());
  EXPECT_EQ(png->version, png_get_libpng_ver(nullptr));
  const auto jpeg = find("libjpeg-turbo");
  ASSERT_NE(jpeg, libraries.end());
  // The version as built: major.minor.patch from the library's version number.
  const int n = LIBJPEG_TURBO_VERSION_NUMBER;
  // For example 2001005 gives 2001005 / 1000000 = 2, 2001 % 1000 = 1 and 2001005 % 1000 = 5, so
  // "2.1.5".
  EXPECT_EQ(jpeg->version, std::to_string(n / 1000000) + "." + std::to_string(n / 1000 % 1000) + "." +
                               std::to_string(n % 1000));
}

}  // namespace
}  // namespace tesk
