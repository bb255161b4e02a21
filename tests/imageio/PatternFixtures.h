// Writers of small screentone (".tq2") and pattern (".tn1") files for the
// decoder tests, the pattern library tests and the fuzz seeds, laid out
// byte by byte with each field settable so that damaged files can be made.
#pragma once

#include "tests/support/LittleEndianBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tesk::testing {

// Raw zlib stream of bytes (default level).
TBytes Deflate(const TBytes& bytes);

// One chunk of a ".tq2" file. For a tone chunk (kind 0) data is the
// unpacked 1-bit rows, deflated unless raw is set; for a preview (kind 1)
// the pixel bytes as given. Zero fields take the value that fits the data.
struct TToneChunk {
  std::uint32_t dpi = 600;
  std::uint32_t width = 8;
  std::uint32_t height = 1;
  std::uint32_t kind = 0;
  std::uint32_t format = 1;
  std::uint32_t compression = 1;
  TBytes data{};
  bool raw = false;
  std::uint32_t storedLength = 0;    // 0: the data's length
  std::uint32_t inflatedLength = 0;  // 0: the unpacked length
  std::uint32_t chunkLength = 0;     // 0: header + data
  const char* tag = "TQLD";
};
TBytes MakeTq2(const std::string& name, const std::vector<TToneChunk>& chunks, std::uint32_t patternClass = 0);

// One image of a ".tn1" file: rows (each rowBytes long, unpadded) packed
// into strips of rowsPerStrip rows (0 is written as 0 and packs 1) with the
// stride given (0: rowBytes).
struct TTn1Image {
  std::uint32_t number = 0;
  std::uint32_t width = 8;
  std::uint32_t height = 1;
  std::vector<TBytes> rows{};
  std::uint32_t stride = 0;
  std::uint32_t rowsPerStrip = 1;
  std::uint32_t stripCount = 0;   // in the header; 0: as many as written (the rows need)
  std::uint32_t chunkLength = 0;  // 0: as written
};
TBytes MakeTn1(const std::vector<TTn1Image>& images, const char* tag = "TN1 ");

}  // namespace tesk::testing
