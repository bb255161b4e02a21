// The single-file native document (.vkp): a 20-byte head, then the bytes of
// the description and of the block file, copied unchanged.
//
// Head, little-endian: "vklpack" and a NUL (8 bytes), u16 L1 high, u16 L2
// high, u32 L1 low (description bytes), u32 L2 low (block file bytes); the
// description at 20, the block file at 20 + L1; bytes after 20 + L1 + L2 are
// ignored. The high halves hold what passes 32 bits, so a part reaches
// 2^48 - 1 bytes; under 4 GiB they are 0, the reserved word 0 of the head
// as it was first written, and such files read the same in either form.
//
// Packing writes the description and then the blocks straight into a new
// file beside the target, renamed over it only when whole, so a save that
// fails anywhere leaves the previous file as it was; no part is staged in a
// temporary folder or held whole in memory but the description. Reading
// loads the container and splits it in memory; no part is copied anywhere.
// The quick readers read only the description (and, for the thumbnail, the
// start of the block part, where the writer puts its block), so a page list
// of large documents reads kilobytes of each.
// None of these shows a message; the readers they call may.
// Window-message thread only.
#pragma once

#include "platform/ProgressInfo.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tesk {

class CFontList;
class CImage32;
class CMangaEngine;
struct TComicFrameInfo;
struct TDocumentLoadInfo;

inline constexpr std::size_t kContainerHeadSize = 20;
// The longest part the head can state: 48 bits.
inline constexpr std::uint64_t kMostContainerPart = (std::uint64_t{1} << 48) - 1;

// The 20-byte head for parts of these lengths; false when one is longer
// than the head can state.
bool BuildContainerHead(std::uint64_t descriptionSize, std::uint64_t blockSize,
                        std::span<std::uint8_t, kContainerHeadSize> head);
// The container of two parts; false, out empty, when a part is longer than
// the head can state or memory is short.
bool BuildContainer(std::span<const std::uint8_t> description, std::span<const std::uint8_t> blocks,
                    std::vector<std::uint8_t>& out);
// The two parts inside container bytes; false for fewer than 20 bytes, another
// magic, or parts that reach past the end.
bool SplitContainer(std::span<const std::uint8_t> container, std::span<const std::uint8_t>& description,
                    std::span<const std::uint8_t>& blocks);

// Writes the document (as SaveDocumentXml does) and saves it as one
// container at target. True when the container was written, flushed and put
// in place; false at once, before the document changes, for a target that
// cannot be replaced.
bool PackDocumentFile(CMangaEngine& document, const std::string& target, ProgressCallback progress);

// Copies the two parts of the container at path into folder (ending in "/",
// a folder of the caller's own) as the description and the block file beside
// it, for tools that want the two files. The two paths are set first, so
// that the caller can remove both whatever follows. True when both were
// written whole.
bool UnpackDocumentFile(const std::string& path, const std::string& folder, std::string& descriptionPath,
                        std::string& blockPath);

// The container at path read by LoadDocumentXml (fonts and progress go to
// it unchanged). False when it cannot be unpacked (info.error says so) or
// the reader failed.
bool LoadPackedDocument(CMangaEngine& document, const std::string& path, const CFontList* fonts,
                        TDocumentLoadInfo& info, ProgressCallback progress);
// The container's LoadDocumentXmlThumbnail and LoadDocumentXmlComicFrame.
bool LoadPackedDocumentThumbnail(CImage32& image, const std::string& path, int& width, int& height);
bool LoadPackedDocumentComicFrame(const std::string& path, TComicFrameInfo& info);

}  // namespace tesk
