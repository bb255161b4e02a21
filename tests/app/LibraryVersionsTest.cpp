// The about box's library list.
#include "app/LibraryVersions.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <zlib.h>

namespace tesk {
namespace {

TEST(LibraryVersions, EachLibraryTellsTheVersionItRunsWith) {
  const std::vector<TLibraryInfo> libraries = GetLibraryVersions();
  ASSERT_FALSE(libraries.empty());
  for (const TLibraryInfo& library : libraries) {
    EXPECT_FALSE(library.version.empty()) << library.name;
    EXPECT_NE(library.version.find('.'), std::string::npos) << library.name << " " << library.version;
    EXPECT_EQ(library.address.rfind("https://", 0), 0u) << library.name;
    EXPECT_FALSE(library.licence.empty()) << library.name;
  }
  EXPECT_EQ(libraries.front().version, qVersion());
  EXPECT_EQ(FormatLibraryLine(libraries[1]), std::string("zlib ") + zlibVersion() + " - https://zlib.net/ (zlib License)");
}

}  // namespace
}  // namespace tesk
