// The container: the parts streamed from the private folder into the target,
// and split in memory when it is read.
#include "docfile/DocumentContainer.h"

#include "core/ByteAllocation.h"
#include "core/CFileRead.h"
#include "core/CFileSeek.h"
#include "core/FileUtil.h"
#include "docfile/DocumentReader.h"
#include "docfile/QuickReaders.h"
#include "docfile/internal/DocumentParts.h"
#include "docfile/internal/PrivateTempFolder.h"

#include <algorithm>
#include <array>
#include <limits>
#include <new>

namespace tesk {
namespace {

constexpr std::array<std::uint8_t, 8> kMagic{'v', 'k', 'l', 'p', 'a', 'c', 'k', 0};
// Fixed names are safe here: nobody else can enter the private folder.
constexpr const char* kDescriptionName = "_vorkel_vkl_tmp_.vkl";
constexpr const char* kBlockFileName = "_vorkel_vkl_tmp_.vklbin";
// CFileSeek counts are signed 32-bit: parts travel in pieces.
constexpr std::uint64_t kCopyPiece = std::uint64_t{1} << 20;
constexpr std::uint64_t kWritePiece = std::uint64_t{1} << 30;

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

// Exactly size bytes, the whole file at path, onto the end of out.
bool AppendPart(CFileSeek& out, const std::string& path, std::uint64_t size) {
  if (size == 0) return true;
  CFileSeek in;
  const TByteBlock buffer = AllocateBytes(static_cast<std::size_t>(kCopyPiece), false);
  if (!buffer || !in.OpenRead(path)) return false;
  for (std::uint64_t done = 0; done < size;) {
    const auto n = static_cast<std::int32_t>(std::min(kCopyPiece, size - done));
    if (!in.Read(buffer.get(), n) || !out.Write(buffer.get(), n)) return false;
    done += static_cast<std::uint64_t>(n);
  }
  return true;
}

// The container at path read whole and split into its two parts, which
// point into file.
bool ReadContainer(const std::string& path, CFileRead& file, std::span<const std::uint8_t>& description,
                   std::span<const std::uint8_t>& blocks) {
  return file.Load(path) && SplitContainer(file.GetBytes(), description, blocks);
}

}  // namespace

bool BuildContainerHead(std::uint64_t descriptionSize, std::uint64_t blockSize,
                        std::span<std::uint8_t, kContainerHeadSize> head) {
  constexpr std::uint64_t kMostPart = std::numeric_limits<std::uint32_t>::max();
  if (descriptionSize > kMostPart || blockSize > kMostPart) return false;
  std::copy(kMagic.begin(), kMagic.end(), head.begin());
  PutU32(head.data() + 8, 0);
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
  if (!std::equal(kMagic.begin(), kMagic.end(), container.begin())) return false;
  if (GetU32(container.data() + 8) != 0) return false;
  const std::uint64_t l1 = GetU32(container.data() + 12);
  const std::uint64_t l2 = GetU32(container.data() + 16);
  if (kContainerHeadSize + l1 + l2 > container.size()) return false;  // 64 bits: no wrap
  description = container.subspan(kContainerHeadSize, l1);
  blocks = container.subspan(kContainerHeadSize + l1, l2);
  return true;
}

bool PackDocumentFile(CMangaEngine& document, const std::string& target, ProgressCallback progress) {
  // The target first: one that cannot be replaced fails before any work.
  CFileSeek container;
  if (!container.OpenReplacing(target)) return false;
  internal::CPrivateTempFolder folder;
  if (!folder.IsMade()) return false;
  const std::string descriptionPath = folder.Path() + kDescriptionName;
  const std::string blockPath = folder.Path() + kBlockFileName;
  if (!internal::SaveDocumentFilesInPlace(document, descriptionPath, progress)) return false;
  const std::uint64_t l1 = FileSizeOf(descriptionPath);
  const std::uint64_t l2 = FileSizeOf(blockPath);
  std::array<std::uint8_t, kContainerHeadSize> head;
  if (!BuildContainerHead(l1, l2, head) || !container.Write(head.data(), kContainerHeadSize) ||
      !AppendPart(container, descriptionPath, l1) || !AppendPart(container, blockPath, l2)) {
    return false;  // the new file beside the target goes with container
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
  CFileRead container;
  std::span<const std::uint8_t> description;
  std::span<const std::uint8_t> blocks;
  return ReadContainer(path, container, description, blocks) &&
         internal::LoadThumbnailParts(image, description, blocks, width, height);
}

bool LoadPackedDocumentComicFrame(const std::string& path, TComicFrameInfo& info) {
  CFileRead container;
  std::span<const std::uint8_t> description;
  std::span<const std::uint8_t> blocks;
  return ReadContainer(path, container, description, blocks) && internal::LoadComicFrameParts(info, description);
}

}  // namespace tesk
