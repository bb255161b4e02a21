// The container: the parts streamed from the private folder into the target,
// and split in memory when it is read.
#include "docfile/DocumentContainer.h"

#include "core/ByteAllocation.h"
#include "core/CFileRead.h"
#include "core/CFileSeek.h"
#include "core/CPackerEncode.h"
#include "core/FileUtil.h"
#include "docfile/DocumentReader.h"
#include "docfile/QuickReaders.h"
#include "docfile/internal/DocumentParts.h"

#include <algorithm>
#include <array>
#include <new>

namespace tesk {
namespace {

constexpr std::array<std::uint8_t, 8> kMagic{'v', 'k', 'l', 'p', 'a', 'c', 'k', 0};
// The names of the parts when the caller asks for them as files, in a folder of its own.
constexpr const char* kDescriptionName = "_vorkel_vkl_tmp_.vkl";
constexpr const char* kBlockFileName = "_vorkel_vkl_tmp_.vklbin";
// CFileSeek counts are signed 32-bit: parts travel in pieces.
constexpr std::uint64_t kWritePiece = std::uint64_t{1} << 30;
// The start of a block part that holds a thumbnail block written first: its
// header and at most 256 x 256 x 4 bytes, deflated or stored.
constexpr std::uint64_t kThumbnailPrefix = std::uint64_t{1} << 20;

void PutU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

bool WritePart(const std::string& path, std::span<const std::uint8_t> bytes) {
  CFileSeek file;
  if (!file.OpenWrite(path)) return false;
  for (std::uint64_t done = 0; done < bytes.size();) {
    const std::uint64_t n = std::min<std::uint64_t>(kWritePiece, bytes.size() - done);
    if (!file.Write(bytes.data() + done, static_cast<std::int32_t>(n))) break;
    done += n;
  }
  file.Close();
  return !file.WriteFailed();
}

// The container at path read whole and split into its two parts, which
// point into file.
bool ReadContainer(const std::string& path, CFileRead& file, std::span<const std::uint8_t>& description,
                   std::span<const std::uint8_t>& blocks) {
  return file.Load(path) && SplitContainer(file.GetBytes(), description, blocks);
}

// The lengths of the two parts that a head states; false for another magic.
bool ReadHead(std::span<const std::uint8_t, kContainerHeadSize> head, std::uint64_t& l1, std::uint64_t& l2) {
  if (!std::equal(kMagic.begin(), kMagic.end(), head.begin())) return false;
  const std::uint32_t high = GetU32(head.data() + 8);
  l1 = GetU32(head.data() + 12) | std::uint64_t{high & 0xFFFFu} << 32;
  l2 = GetU32(head.data() + 16) | std::uint64_t{high >> 16} << 32;
  return true;
}

// A part read from a file, in a block of its own size.
struct TPart {
  TByteBlock bytes;
  std::uint64_t size = 0;
  std::span<const std::uint8_t> Bytes() const { return {bytes.get(), size}; }
};

// count bytes from the file's position into part; false when memory is
// short or the file ends first.
bool ReadPart(CFileSeek& file, std::uint64_t count, TPart& part) {
  part = TPart();
  if (count == 0) return true;
  part.bytes = AllocateBytes(count, false);
  if (!part.bytes) return false;
  for (std::uint64_t done = 0; done < count;) {
    const std::uint64_t n = std::min<std::uint64_t>(kWritePiece, count - done);
    if (!file.Read(part.bytes.get() + done, static_cast<std::int32_t>(n))) return false;
    done += n;
  }
  part.size = count;
  return true;
}

// What a quick reader takes of the container at path: the description,
// and of the block part at most its first blockPrefix bytes (whole tells
// whether that is all of it), read from the file without the rest. False
// for a file that is no container or whose parts reach past its end.
bool ReadContainerStart(const std::string& path, std::uint64_t blockPrefix, TPart& description, TPart& blocks,
                        bool& whole) {
  CFileSeek file;
  std::array<std::uint8_t, kContainerHeadSize> head{};
  std::uint64_t l1 = 0;
  std::uint64_t l2 = 0;
  if (!file.OpenRead(path) || !file.Read(head.data(), kContainerHeadSize) || !ReadHead(head, l1, l2)) return false;
  if (kContainerHeadSize + l1 + l2 > FileSizeOf(path)) return false;  // 48-bit parts: no wrap in 64 bits
  whole = blockPrefix >= l2;
  return ReadPart(file, l1, description) && ReadPart(file, std::min(blockPrefix, l2), blocks);
}

}  // namespace

bool BuildContainerHead(std::uint64_t descriptionSize, std::uint64_t blockSize,
                        std::span<std::uint8_t, kContainerHeadSize> head) {
  if (descriptionSize > kMostContainerPart || blockSize > kMostContainerPart) return false;
  std::copy(kMagic.begin(), kMagic.end(), head.begin());
  PutU32(head.data() + 8, static_cast<std::uint32_t>(descriptionSize >> 32 | (blockSize >> 32) << 16));
  PutU32(head.data() + 12, static_cast<std::uint32_t>(descriptionSize));
  PutU32(head.data() + 16, static_cast<std::uint32_t>(blockSize));
  return true;
}

bool BuildContainer(std::span<const std::uint8_t> description, std::span<const std::uint8_t> blocks,
                    std::vector<std::uint8_t>& out) {
  out.clear();
  std::array<std::uint8_t, kContainerHeadSize> head;
  if (!BuildContainerHead(description.size(), blocks.size(), head)) return false;
  try {
    out.resize(kContainerHeadSize + description.size() + blocks.size());
  } catch (const std::bad_alloc&) {
    out.clear();
    return false;
  }
  std::copy(head.begin(), head.end(), out.begin());
  const auto parts = out.begin() + kContainerHeadSize;
  std::copy(description.begin(), description.end(), parts);
  std::copy(blocks.begin(), blocks.end(), parts + static_cast<std::ptrdiff_t>(description.size()));
  return true;
}

bool SplitContainer(std::span<const std::uint8_t> container, std::span<const std::uint8_t>& description,
                    std::span<const std::uint8_t>& blocks) {
  if (container.size() < kContainerHeadSize) return false;
  std::uint64_t l1 = 0;
  std::uint64_t l2 = 0;
  if (!ReadHead(container.first<kContainerHeadSize>(), l1, l2)) return false;
  if (kContainerHeadSize + l1 + l2 > container.size()) return false;  // 48-bit parts: no wrap in 64 bits
  description = container.subspan(kContainerHeadSize, l1);
  blocks = container.subspan(kContainerHeadSize + l1, l2);
  return true;
}

bool PackDocumentFile(CMangaEngine& document, const std::string& target, ProgressCallback progress) {
  // The target first: one that cannot be replaced fails before any work.
  CFileSeek container;
  if (!container.OpenReplacing(target)) return false;
  // The description is whole before the first block: the blocks then go
  // straight to their place behind it, and the head, which needs the block
  // part's length, is written again at the end.
  std::string description;
  if (!internal::BuildDocumentDescription(document, description)) return false;
  std::array<std::uint8_t, kContainerHeadSize> head{};
  if (!BuildContainerHead(description.size(), 0, head) || !container.Write(head.data(), kContainerHeadSize) ||
      !internal::WriteDocumentDescription(container, description)) {
    return false;  // the new file beside the target goes with container
  }
  const std::int64_t blocksStart = container.GetPosition();
  CPackerEncode blocks;
  if (!blocks.Attach(container) || !internal::WriteDocumentBlocks(document, blocks, progress) || !blocks.Close()) {
    return false;
  }
  const auto blockSize = static_cast<std::uint64_t>(container.GetPosition() - blocksStart);
  if (!BuildContainerHead(description.size(), blockSize, head) || !container.Rewind() ||
      !container.Write(head.data(), kContainerHeadSize)) {
    return false;
  }
  return container.Commit();
}

bool UnpackDocumentFile(const std::string& path, const std::string& folder, std::string& descriptionPath,
                        std::string& blockPath) {
  descriptionPath = folder + kDescriptionName;
  blockPath = folder + kBlockFileName;
  CFileRead container;
  std::span<const std::uint8_t> description;
  std::span<const std::uint8_t> blocks;
  return ReadContainer(path, container, description, blocks) && WritePart(descriptionPath, description) &&
         WritePart(blockPath, blocks);
}

bool LoadPackedDocument(CMangaEngine& document, const std::string& path, const CFontList* fonts,
                        TDocumentLoadInfo& info, ProgressCallback progress) {
  CFileRead container;
  std::span<const std::uint8_t> description;
  std::span<const std::uint8_t> blocks;
  if (!ReadContainer(path, container, description, blocks)) {
    info.error = "the file is not a whole native document";
    return false;
  }
  return internal::LoadDocumentParts(document, description, blocks, fonts, info, progress);
}

bool LoadPackedDocumentThumbnail(CImage32& image, const std::string& path, int& width, int& height) {
  TPart description;
  TPart blocks;
  bool whole = false;
  // The writer puts the thumbnail's block first: the start of the block
  // part holds it, and the rest is read only for a file that has it later.
  if (!ReadContainerStart(path, kThumbnailPrefix, description, blocks, whole)) return false;
  if (internal::LoadThumbnailParts(image, description.Bytes(), blocks.Bytes(), width, height)) return true;
  return !whole && ReadContainerStart(path, kMostContainerPart, description, blocks, whole) &&
         internal::LoadThumbnailParts(image, description.Bytes(), blocks.Bytes(), width, height);
}

bool LoadPackedDocumentComicFrame(const std::string& path, TComicFrameInfo& info) {
  TPart description;
  TPart blocks;
  bool whole = false;
  return ReadContainerStart(path, 0, description, blocks, whole) &&
         internal::LoadComicFrameParts(info, description.Bytes());
}

}  // namespace tesk
