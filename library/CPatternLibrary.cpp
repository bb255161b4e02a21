// The pattern library's folders, group list and scans.
#include "library/CPatternLibrary.h"

#include "core/CFileEnum.h"
#include "core/CFolderEnum.h"
#include "core/FileUtil.h"
#include "core/MessageBox.h"
#include "core/PathText.h"
#include "imageio/CTQ3Decoder.h"
#include "imageio/CToneDecoder.h"
#include "library/PatternFile.h"
#include "library/PatternTiles.h"
#include "platform/TextConvert.h"
#include "platform_qt/CDesktopServices.h"

#include <cstdint>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace tesk {
namespace {

// Maps group numbers to folders and fills the pattern list from disk, with a picture set for each
// entry. RebuildGroups must list the tone folders before a tone group can be resolved;
// RescanPatternGroup then picks the scan for the group. A pattern scan takes thumbnails and repeat
// images from side files or draws them from the pattern, while a tone scan reads them from the
// tone file itself. Both scans replace Patterns and Selected, so references to old entries end
// there. WritableSidePath decides which side files may be touched.
constexpr std::array<const char*, kPatternGroupCount> kPatternGroupFolders{"--", "A", "B", "C", "D", "E"};
// Lower case is required: IsPatternFileExtension lowers only its argument before comparing.
constexpr std::array<const char*, 7> kPatternExtensions{".bmp", ".tga", ".jpg", ".jpeg", ".png", ".psd", ".tq2"};

// A side file: used when it exists, else drawn from the pattern picture
// (read once, on first need) and written. Without a side path (a side file
// the library may not write) the picture is drawn in memory only. entry
// keeps 1 x 1 when nothing works.
class CSidePictures {
public:
  explicit CSidePictures(const std::string& path) : path_(path) {}
  template <class TDraw, class TWrite>
  void Fill(CImage32& field, const std::string& sidePath, TDraw draw, TWrite write) {
    CImage32 read;
    if (!sidePath.empty() && IsFileExists(sidePath)) {
      // An existing side file settles the matter even when it cannot be read: field then stays as
      // it was, and the pattern is not opened.
      if (LoadImageFile(read, sidePath, kMaxSideImagePixels)) field.Copy(read);
      return;
    }
    if (!Picture()) return;
    CImage32 drawn;
    if (sidePath.empty()) {
      draw(picture_, drawn);
      field.Copy(drawn);
      return;
    }
    write(picture_, drawn, sidePath);
    // What the next listing reads, or the drawing when it could not be written.
    field.Copy(LoadImageFile(read, sidePath, kMaxSideImagePixels) ? read : drawn);
  }

private:
  bool Picture() {
    // A failed read is remembered too, so the thumbnail and the repeat image together cost at most
    // one attempt at the pattern file.
    if (!tried_) {
      tried_ = true;
      read_ = LoadImageFile(picture_, path_, kMaxPatternTilePixels);
    }
    return read_;
  }
  // A reference, so the string must outlive this object. ScanPatternFolder passes the entry's own
  // FilePath and adds no further entry while the object lives.
  const std::string& path_;
  CImage32 picture_;
  bool tried_ = false;
  bool read_ = false;
};

// A picture read whole from a tone file replaces field only within the
// side images' budget: the panes and the pattern popup are sized to it, and
// a file dropped into a folder must not make every listing hold a huge one.
template <class TImage>
bool KeepWithinSideBudget(TImage& field, const TImage& read) {
  // Multiplied in 64 bits: 65536 x 65536 would not fit into 32 and could slip under the limit.
  if (static_cast<std::int64_t>(read.GetWidth()) * read.GetHeight() > kMaxSideImagePixels) return false;
  return field.Copy(read);
}

bool IsLink(const std::string& path) {
  struct stat st {};
  // lstat looks at the link itself, not its target. A missing path is no link, so a side file not
  // yet made can be written.
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

}  // namespace

bool IsPlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    // The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative and being
    // refused where char is signed.
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

bool IsPatternFileExtension(const std::string& extension) {
  std::string lower = extension;
  // Only ASCII letters are lowered, independent of the locale: ".PNG" matches ".png".
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const char* listed : kPatternExtensions) {
    if (lower == listed) return true;
  }
  return false;
}

// Needs Thumbnail and LoopImage filled first, so the scans call it last for each entry.
void MakeSmallImages(CTextureInfo& entry) {
  entry.SmallThumbnail.Resize(25, 25);
  entry.SmallThumbnail.Stretch(entry.Thumbnail, 1, nullptr);
  // The tile shows the top left 100 x 100 pixels of the repeat image at a quarter of their size,
  // so a larger image is cropped rather than squeezed.
  CImage32 corner(100, 100);
  corner.BltCopy(0, 0, entry.LoopImage);
  entry.SmallLoopImage.Resize(25, 25);
  entry.SmallLoopImage.Stretch(corner, 1, nullptr);
}

CPatternLibrary::CPatternLibrary(std::string settingsFolder) : settingsFolder_(std::move(settingsFolder)) {}

std::string CPatternLibrary::GetPatternFolder(std::int32_t group) const {
  if (group < 0) return settingsFolder_;
  if (group < kPatternGroupCount) return settingsFolder_ + "pattern/" + kPatternGroupFolders[group] + "/";
  // Group 8 is tone folder 2, as the six pattern groups come first.
  const auto tone = static_cast<std::size_t>(group - kPatternGroupCount);
  if (tone >= toneFolders_.size()) return {};
  return GetToneFolder() + toneFolders_[tone] + "/";
}

std::int32_t CPatternLibrary::RebuildGroups(const std::array<std::string, kPatternGroupCount>& labels,
                                            std::int32_t current) {
  groupTexts_.clear();
  toneFolders_.clear();
  for (int i = 0; i < kPatternGroupCount; ++i) {
    groupTexts_.push_back(labels[i].empty() ? std::string(kPatternGroupFolders[i]) : labels[i]);
  }
  CFolderEnum folders;
  folders.Enumerate(GetToneFolder());
  for (std::int32_t i = 0; i < folders.GetCount(); ++i) {
    // The limit counts the six pattern groups too, so at most 244 tone folders get in.
    if (GroupCount() >= kMaxPatternGroupEntries) break;
    const std::string name = GetFileNameOf(folders.GetFolder(i));
    // The folder enumeration keeps only names that have a Shift_JIS form.
    groupTexts_.push_back(platform::PathToSjis(name).value_or(std::string()));
    // Each folder adds one text and one name, even when the text is empty; otherwise later group
    // numbers would open the wrong folder.
    toneFolders_.push_back(name);
  }
  return current >= 0 && current < GroupCount() ? current : -1;
}

void CPatternLibrary::RescanPatternGroup(std::int32_t group) {
  // Negative groups go to the pattern scan, which then lists the settings folder.
  if (group >= kPatternGroupCount) {
    ScanToneFolder(group);
  } else {
    ScanPatternFolder(group);
  }
}

bool CPatternLibrary::IsLibraryFolder(const std::string& folder) const {
  // Both paths are resolved before comparing, so a link inside the library that leads elsewhere
  // does not pass.
  const std::string root = GetCanonicalPath(settingsFolder_ + "pattern");
  const std::string real = GetCanonicalPath(folder);
  // GetCanonicalPath gives back what names nothing: only a resolved root counts.
  if (root.empty() || root.front() != '/' || !IsFolderExists(root)) return false;
  // The character after the root must be a separator: with root "/x/pattern", "/x/pattern/A"
  // passes and "/x/pattern2" does not.
  return real == root || (real.size() > root.size() && real.compare(0, root.size(), root) == 0 &&
                          (root.back() == '/' || real[root.size()] == '/'));
}

std::string CPatternLibrary::WritableSidePath(const std::string& folder, const char* side,
                                              const std::string& fileName) const {
  const std::string sideFolder = folder + side;
  // Side folders are not created here; where one is missing, the scan draws in memory.
  if (!IsFolderExists(sideFolder) || !IsLibraryFolder(sideFolder)) return {};
  const std::string path = sideFolder + MakeThumbnailFileName(fileName);
  return IsLink(path) ? std::string() : path;
}

void CPatternLibrary::RemoveSideFiles(const std::string& folder, const std::string& fileName) const {
  for (const char* side : {"thumb/", "loop/"}) {
    const std::string path = WritableSidePath(folder, side, fileName);
    // The result is ignored, since a side file that was never made is no error.
    if (!path.empty()) ::unlink(path.c_str());
  }
}

void CPatternLibrary::ScanPatternFolder(std::int32_t group) {
  const std::string folder = GetPatternFolder(group);
  CFileEnum files;
  for (const char* extension : kPatternExtensions) files.AddExtension(extension);
  // An unknown group has no folder, and the scan ends with an empty list and no selection.
  if (!folder.empty()) files.Enumerate(folder, false);
  Patterns.clear();
  Selected = -1;
  CWaitCursor wait;
  for (std::int32_t i = 0; i < files.GetCount(); ++i) {
    // The reference holds for this pass only; the next emplace_back may move the entries.
    CTextureInfo& entry = Patterns.emplace_back();
    entry.FilePath = files.GetFile(i);
    entry.FileName = GetFileNameOf(entry.FilePath);
    // Shared by both Fill calls, so the pattern is decoded at most once.
    CSidePictures pictures(entry.FilePath);
    pictures.Fill(entry.Thumbnail, WritableSidePath(folder, "thumb/", entry.FileName), DrawPatternThumbnail,
                  WritePatternThumbnail);
    pictures.Fill(entry.LoopImage, WritableSidePath(folder, "loop/", entry.FileName), DrawPatternLoopImage,
                  WritePatternLoopImage);
    ReadToneHeader(entry, entry.FilePath);
    MakeSmallImages(entry);
  }
  if (!Patterns.empty()) Selected = 0;
}

void CPatternLibrary::ScanToneFolder(std::int32_t group) {
  const std::string folder = GetPatternFolder(group);
  CFileEnum files;
  files.AddExtension(".tn1");
  if (!folder.empty()) files.Enumerate(folder, false);
  Patterns.clear();
  Selected = -1;
  CWaitCursor wait;
  for (std::int32_t i = 0; i < files.GetCount(); ++i) {
    CTextureInfo& entry = Patterns.emplace_back();
    entry.FilePath = files.GetFile(i);
    entry.FileName = GetFileNameOf(entry.FilePath);
    // An entry whose extension is not exactly this stays listed, but without pictures from the
    // file.
    if (GetFileExtOf(entry.FileName) == ".tn1") {
      CImage8 ink;
      // Each picture is read on its own: one that fails or is too large leaves its field alone and
      // does not stop the others.
      if (ReadTn1FileImage8(entry.FilePath, ink, 2)) KeepWithinSideBudget(entry.ToneImage, ink);
      CImage32 read;
      // The drawing below goes only onto a thumbnail that was really replaced.
      if (ReadTn1FileImage32(entry.FilePath, read, 3) && KeepWithinSideBudget(entry.Thumbnail, read)) {
        CImage32::DrawRect(entry.Thumbnail, 0, 0, entry.Thumbnail.GetWidth(), entry.Thumbnail.GetHeight(),
                           TPaintColor{0xFF000000u, 128});
      }
      if (ReadTn1FileImage32(entry.FilePath, read, 4)) KeepWithinSideBudget(entry.LoopImage, read);
    }
    MakeSmallImages(entry);
  }
  if (!Patterns.empty()) Selected = 0;
}

void CPatternLibrary::ReadToneHeader(CTextureInfo& entry, const std::string& path) {
  // Only the exact lower-case extension carries a name and a preview.
  if (GetFileExtOf(path) != ".tq2") return;
  CImage8 preview;
  std::string name;
  if (ReadToneFilePreview(path, 1, preview, name)) KeepWithinSideBudget(entry.ToneImage, preview);
  // Set apart from the preview, so a name that was read is kept even when its picture is over the
  // budget.
  entry.ToneName = name;
}

void CPatternLibrary::OpenGroupFolder(std::int32_t group) const {
  const std::string folder = GetPatternFolder(group);
  // An unknown tone group gives an empty path and opens nothing.
  if (!folder.empty()) platform_qt::OpenLocalFolder(folder);
}

}  // namespace tesk
