// CToneDecoder: reader of ".tq2" screentone files, one tone at several
// resolutions (zlib-packed 1-bit chunks) with a preview image and a name.
// Nothing is trusted: every size is checked against the side limit and the
// bytes left in the file before anything is allocated. Little-endian.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "image/ImageTypes.h"

namespace tesk {

class CImage8;

namespace imageio {
class CByteSource;
}

class CToneDecoder {
public:
  // filter: refuse files whose pattern class is 1 (set) or 2 (clear).
  explicit CToneDecoder(bool filter);
  ~CToneDecoder();
  CToneDecoder(const CToneDecoder&) = delete;
  CToneDecoder& operator=(const CToneDecoder&) = delete;

  // False when the file does not exist or cannot be opened; every later
  // operation then fails without touching its outputs.
  bool Open(const std::string& path);
  // The same on a whole file held by the caller for the decoder's lifetime.
  bool OpenBytes(std::span<const std::uint8_t> bytes);

  // The tone chunk of 150, 300, 600 or 1200 dpi nearest to dpi (a tie to
  // the lower) into out, resized to it; chosenDpi gets that resolution even
  // when decoding it then fails. False, out untouched, without such a chunk
  // or when it is damaged (it does not inflate to a whole image).
  bool DecodeNearest(int dpi, CImageTile1& out, int& chosenDpi);
  bool DecodeAtDpi(int dpi, CImageTile1& out);
  // name gets the header's pattern name once the header passes; out the
  // uncompressed chunk of this kind (1: the preview). False, out untouched,
  // without one.
  bool ReadImageAtDpi(CImage8& out, int kind, std::string& name);

private:
  struct TChunk;
  bool CheckHeader(std::string* name);
  // Calls visit for every chunk header in order while it returns true;
  // false when the walk met a damaged header before the end.
  template <class Visit>
  bool Walk(Visit visit);

  bool filter_;
  std::FILE* file_ = nullptr;
  std::unique_ptr<imageio::CByteSource> source_;
};

// The program's entries for the pattern library (its seams): the decoder in
// mode 1 on a path, as the library uses it.
bool DecodeToneFileNearest(const std::string& path, int dpi, CImageTile1& out, int& chosenDpi);
bool ReadToneFilePreview(const std::string& path, int kind, CImage8& out, std::string& name);

}  // namespace tesk
