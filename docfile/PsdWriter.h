// WritePsdFile: a document written as a version-1 PSD file, big-endian
// throughout: the header, an empty colour-mode section, the resolution,
// target-layer and thumbnail resources, then either one record and four
// channels per layer with the merged image behind them (the layered RGB
// form), or, for a document of one plain layer whose pixels say everything
// (black ink, visible, opaque, unshifted, canvas-sized), that layer's own
// pixels as a flat RGB, Grayscale or Bitmap image. The file goes to a new
// file beside the target, renamed over it only when whole, so a failed save
// leaves the old file as it was. Shows no message. Window-message thread only.
#pragma once

#include "imageio/PsdEncode.h"
#include "platform/ProgressInfo.h"

#include <string>

namespace tesk {

class CImage32;
class CMangaEngine;

// The options handed to the PSD writer.
struct TPsdSaveOption {
  bool compress = true;           // channel data compressed with PackBits
  bool forceLayerColour = false;  // colours of 1-bit and 8-bit layers forced to black or white
  bool ignoreHalftone = false;    // halftone settings of 8-bit layers ignored
};

// Version 1 of the format holds at most this many pixels a side; other
// programs refuse larger files.
inline constexpr int kMaxPsdSide = 30000;

// True when the file was put in place whole. False, with nothing written,
// for a canvas side above kMaxPsdSide or a target that cannot be replaced.
// thumbnail may be null (no thumbnail resource); a thumbnail the encoder
// fails on is left out too. The two options that force colours and ignore
// halftones change the layers' channels only, never the merged image. Vector
// layers are written as 32-bit layers of their drawn objects; the document's
// composite cache is emptied afterwards.
bool WritePsdFile(const std::string& path, CMangaEngine& document, const TPsdSaveOption& options,
                  const CImage32* thumbnail, const JpegEncodeCallback& encoder, ProgressCallback progress);

}  // namespace tesk
