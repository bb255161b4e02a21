// The document writer and readers over the parts of a container: the
// description and the blocks written in two passes into one file, and the
// description and block bytes of a container read from memory, so that no
// save, opening or preview of a .vkp copies a part to a temporary folder.
// Window-message thread only.
#pragma once

#include "platform/ProgressInfo.h"

#include <cstdint>
#include <span>
#include <string>

namespace tesk {

class CFileSeek;
class CFontList;
class CPackerEncode;
class CImage32;
class CMangaEngine;
struct TComicFrameInfo;
struct TDocumentLoadInfo;

namespace internal {

// A save in two passes, so that the description can go before the blocks
// in one file with no part staged anywhere. First the description printed
// into memory: the creation time stamped when the document has none and the
// save counter raised (both stay so whatever follows); each object's
// elements are made against blocks that are only checked. False when an
// object cannot be written.
bool BuildDocumentDescription(CMangaEngine& document, std::string& description);
// Then the blocks the description names, in its order (the thumbnail, then
// each layer's from the bottom), progress once per layer: true only when
// every block was written whole (the caller commits or closes blocks).
bool WriteDocumentBlocks(CMangaEngine& document, CPackerEncode& blocks, ProgressCallback progress);
// The description's bytes onto the file at its position; false once a write
// fell short.
bool WriteDocumentDescription(CFileSeek& file, const std::string& description);

// LoadDocumentXml, LoadDocumentXmlThumbnail and LoadDocumentXmlComicFrame
// over a description and a block file given as bytes (which must outlive
// the call). An empty block part cannot be read, as an empty block file.
bool LoadDocumentParts(CMangaEngine& document, std::span<const std::uint8_t> description,
                       std::span<const std::uint8_t> blocks, const CFontList* fonts, TDocumentLoadInfo& info,
                       ProgressCallback progress);
bool LoadThumbnailParts(CImage32& image, std::span<const std::uint8_t> description,
                        std::span<const std::uint8_t> blocks, int& width, int& height);
bool LoadComicFrameParts(TComicFrameInfo& info, std::span<const std::uint8_t> description);

}  // namespace internal
}  // namespace tesk
