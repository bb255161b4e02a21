// The container: whole-buffer copies between the file, memory and the
// private folder that the document writer and readers work in.
#include "docfile/DocumentContainer.h"

#include "core/CFileRead.h"
#include "core/CFileSeek.h"
#include "core/FileUtil.h"
#include "docfile/DocumentReader.h"
#include "docfile/DocumentWriter.h"
#include "docfile/QuickReaders.h"
#include "docfile/internal/PrivateTempFolder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <new>

namespace tesk {
namespace {

constexpr std::array<std::uint8_t, 8> kMagic{'v', 'k', 'l', 'p', 'a', 'c', 'k', 0};
// Fixed names are safe here: nobody else can enter the private folder.
constexpr const char* kDescriptionName = "_vorkel_vkl_tmp_.vkl";
constexpr const char* kBlockFileName = "_vorkel_vkl_tmp_.vklbin";

void PutU32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// A whole file, an empty one included (CFileRead refuses those).
bool LoadWhole(const std::string& path, CFileRead& file) { return FileSizeOf(path) == 0 || file.Load(path); }

bool WritePart(const std::string& path, std::span<const std::uint8_t> bytes) {
  CFileSeek file;
  if (!file.OpenWrite(path)) return false;
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  file.Close();
  return !file.WriteFailed();
}

}  // namespace

bool BuildContainer(std::span<const std::uint8_t> description, std::span<const std::uint8_t> blocks,
                    std::vector<std::uint8_t>& out) {
  out.clear();
  constexpr std::size_t kMostPart = std::numeric_limits<std::uint32_t>::max();
  if (description.size() > kMostPart || blocks.size() > kMostPart) return false;
  try {
    out.resize(kContainerHeadSize + description.size() + blocks.size());
  } catch (const std::bad_alloc&) {
    out.clear();
    return false;
  }
  std::copy(kMagic.begin(), kMagic.end(), out.begin());
  PutU32(out.data() + 8, 0);
  PutU32(out.data() + 12, static_cast<std::uint32_t>(description.size()));
  PutU32(out.data() + 16, static_cast<std::uint32_t>(blocks.size()));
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
  internal::CPrivateTempFolder folder;
  if (!folder.IsMade()) return false;
  const std::string descriptionPath = folder.Path() + kDescriptionName;
  const std::string blockPath = folder.Path() + kBlockFileName;
  if (!SaveDocumentXml(document, descriptionPath, progress)) return false;
  CFileRead description;
  CFileRead blocks;
  if (!LoadWhole(descriptionPath, description) || !LoadWhole(blockPath, blocks)) return false;
  std::vector<std::uint8_t> container;
  if (!BuildContainer(description.GetBytes(), blocks.GetBytes(), container)) return false;
  return WriteFileReplacing(target, container);
}

bool UnpackDocumentFile(const std::string& path, const std::string& folder, std::string& descriptionPath,
                        std::string& blockPath) {
  descriptionPath = folder + kDescriptionName;
  blockPath = folder + kBlockFileName;
  CFileRead container;
  if (!container.Load(path)) return false;
  std::span<const std::uint8_t> description;
  std::span<const std::uint8_t> blocks;
  if (!SplitContainer(container.GetBytes(), description, blocks)) return false;
  return WritePart(descriptionPath, description) && WritePart(blockPath, blocks);
}

bool LoadPackedDocument(CMangaEngine& document, const std::string& path, const CFontList* fonts,
                        TDocumentLoadInfo& info, ProgressCallback progress) {
  internal::CPrivateTempFolder folder;
  std::string descriptionPath;
  std::string blockPath;
  if (!folder.IsMade() || !UnpackDocumentFile(path, folder.Path(), descriptionPath, blockPath)) {
    info.error = "the file is not a whole native document";
    return false;
  }
  return LoadDocumentXml(document, descriptionPath, fonts, info, progress);
}

bool LoadPackedDocumentThumbnail(CImage32& image, const std::string& path, int& width, int& height) {
  internal::CPrivateTempFolder folder;
  std::string descriptionPath;
  std::string blockPath;
  return folder.IsMade() && UnpackDocumentFile(path, folder.Path(), descriptionPath, blockPath) &&
         LoadDocumentXmlThumbnail(image, descriptionPath, width, height);
}

bool LoadPackedDocumentComicFrame(const std::string& path, TComicFrameInfo& info) {
  internal::CPrivateTempFolder folder;
  std::string descriptionPath;
  std::string blockPath;
  return folder.IsMade() && UnpackDocumentFile(path, folder.Path(), descriptionPath, blockPath) &&
         LoadDocumentXmlComicFrame(info, descriptionPath);
}

}  // namespace tesk
