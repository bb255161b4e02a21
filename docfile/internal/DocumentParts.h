// The document writer and readers over parts the container already holds:
// the two files written in place inside a folder of the caller's own, and
// the description and block bytes of a container read from memory, so that
// opening or previewing a .vkp copies nothing to a temporary folder.
// Window-message thread only.
#pragma once

#include "platform/ProgressInfo.h"

#include <cstdint>
#include <span>
#include <string>

namespace tesk {

class CFontList;
class CImage32;
class CMangaEngine;
struct TComicFrameInfo;
struct TDocumentLoadInfo;

namespace internal {

// SaveDocumentXml without the replacing writes: for a folder nobody else
// reads, whose files are thrown away after one use.
bool SaveDocumentFilesInPlace(CMangaEngine& document, const std::string& path, ProgressCallback progress);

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
