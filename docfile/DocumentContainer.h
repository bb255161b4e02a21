// The single-file native document (.vkp): a 20-byte head, then the bytes of
// the description and of the block file, copied unchanged.
//
// Head, little-endian: "vklpack" and a NUL (8 bytes), u32 reserved 0, u32 L1
// (description bytes), u32 L2 (block file bytes); the description at 20, the
// block file at 20 + L1; bytes after 20 + L1 + L2 are ignored.
//
// Packing writes the two parts as files inside a folder private to this
// process (mkdtemp, mode 0700), removed with its content before the call
// returns, and streams them into a new file beside the target that is
// renamed over it only when whole, so a save that fails anywhere leaves the
// previous file as it was. Reading loads the container and splits it in
// memory; no part is copied anywhere. Sizes are 64-bit throughout; only the
// head limits a part to 2^32 - 1 bytes. None of these shows a message; the
// readers they call may. Window-message thread only.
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

// The 20-byte head for parts of these lengths; false when one is longer
// than the head's 32-bit length can state.
bool BuildContainerHead(std::uint64_t descriptionSize, std::uint64_t blockSize,
                        std::span<std::uint8_t, kContainerHeadSize> head);
// The container of two parts; false, out empty, when a part is longer than
// the head's 32-bit length can state or memory is short.
bool BuildContainer(std::span<const std::uint8_t> description, std::span<const std::uint8_t> blocks,
                    std::vector<std::uint8_t>& out);
// The two parts inside container bytes; false for fewer than 20 bytes, another
// magic, a reserved word other than 0, or parts that reach past the end.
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
