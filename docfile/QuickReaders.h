// The two quick readers of a description: the stored thumbnail with the
// canvas size, and the size, resolution, layer count and comic page
// template of a document, each without building the document. Both serve
// previews and page lists of files the user has only selected, so they show
// no message and never trust a size or length they read.
// Window-message thread only.
#pragma once

#include "vector/ComicTemplateXml.h"

#include <cstdint>
#include <string>

namespace tesk {

class CImage32;

struct TComicFrameInfo {
  TComicFrameInfo() { Reset(); }
  // width 1, height 1, dpi 600, both counts 0; frame is not touched.
  void Reset();

  std::int32_t width = 1;
  std::int32_t height = 1;
  std::int32_t dpi = 600;
  std::int32_t layerCount = 0;  // "Layer" elements under "Layers"
  std::int32_t comicCount = 0;  // "comic" objects of vector layers
  TComicTemplateSize frame;     // of the last comic object in layer, then object order
};

// True when the thumbnail was found: image holds its tw x th pixels. width and
// height get the canvas size as soon as the root is read, also when the
// reader fails afterwards; image changes only on success. False without a
// block file beside the description, for a description that does not parse
// or lacks "Vorkel" or "Thumb", a number that is not one, a thumbnail side
// outside 1 .. 256, and a "thumb" block missing, damaged or shorter than
// tw x th x 4 bytes.
bool LoadDocumentXmlThumbnail(CImage32& image, const std::string& path, int& width, int& height);

// True when the description parsed and has its root; the block file is not
// opened. False also when a number is not one: the record then holds what
// was read before it (the reset values when the root was not reached).
bool LoadDocumentXmlComicFrame(TComicFrameInfo& info, const std::string& path);

}  // namespace tesk
