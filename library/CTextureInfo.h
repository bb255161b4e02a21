// CTextureInfo: one listed pattern file of the pattern library, with its
// side pictures. Owns its images; copies copy them. A new record has empty
// texts and 1 x 1 images, which a field no step fills keeps.
#pragma once

#include "image/CImage32.h"
#include "image/CImage8.h"

#include <string>

namespace tesk {

class CTextureInfo {
public:
  std::string FileName;   // name with extension, file-system bytes
  std::string FilePath;   // the full path
  CImage32 Thumbnail;     // 50 x 50 when made
  CImage32 LoopImage;     // 256 x 128 when made
  CImage8 ToneImage;      // the 8-bit picture a screentone file keeps
  std::string ToneName;   // the name in a ".tq2" header (engine text)
  CImage32 SmallThumbnail;  // 25 x 25
  CImage32 SmallLoopImage;  // 25 x 25 of the loop image's top-left 100 x 100
};

}  // namespace tesk
