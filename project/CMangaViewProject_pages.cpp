// What the page documents tell of themselves: probed with the two quick
// readers of the native container, which read the description from the
// container in memory and touch no temporary file.
#include "project/CMangaViewProject.h"

#include "core/FileUtil.h"
#include "core/PathText.h"
#include "docfile/DocumentContainer.h"
#include "docfile/QuickReaders.h"
#include "engine/EngineTypes.h"
#include "image/NRECT.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tesk {
namespace {

bool FrameIsFinite(const TComicTemplateSize& f) {
  return std::isfinite(f.innerWidth) && std::isfinite(f.innerHeight) && std::isfinite(f.outerWidth) &&
         std::isfinite(f.outerHeight) && std::isfinite(f.cutSize) && std::isfinite(f.openOffset);
}

}  // namespace

TPageReaders NativePageReaders() { return {LoadPackedDocumentThumbnail, LoadPackedDocumentComicFrame}; }

std::string PageFileNumber(int number) {
  std::string text = std::to_string(number);
  for (int limit : {1000, 100, 10}) {
    if (number < limit) text.insert(0, 1, '0');
  }
  return text;
}

bool IsBarePageName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || byte < 0x20 || byte == 0x7F) return false;
  }
  std::string ext = GetFileExtOf(name);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".vkp" && name.size() > ext.size();
}

void CMangaViewProject::ReadPageInfo(int i, bool* missing) {
  CMangaPage* page = GetPage(i);
  if (page == nullptr || !page->HasFile()) return;
  // A name that is not a bare page name is never looked up: it could reach
  // out of the project's folder.
  const std::string full = GetPagePath(i);
  if (!IsBarePageName(page->filename) || !IsFileExists(full)) {
    page->filename.clear();
    if (missing != nullptr) *missing = true;
    return;
  }
  CImage32 image;
  int w = 1;
  int h = 1;
  if (pageReaders.thumbnail && pageReaders.thumbnail(image, full, w, h)) {
    SetPageImage(*page, image);
    page->docWidth = std::clamp(w, 1, kMaxCanvasSide);
    page->docHeight = std::clamp(h, 1, kMaxCanvasSide);
  }
  TComicFrameInfo info;
  if (pageReaders.comicFrame && pageReaders.comicFrame(full, info)) {
    // Sizes that are not numbers cannot place a page number.
    page->hasGuideFrame = info.comicCount == 1 && FrameIsFinite(info.frame);
    page->guideFrame = info.frame;
    page->docDpi = std::clamp(info.dpi, 1, kMaxDpi);
  }
}

void CMangaViewProject::ReadAllPageInfo(bool* missing) {
  for (int i = 0; i < GetPageCount(); ++i) ReadPageInfo(i, missing);
}

void CMangaViewProject::SetPageImage(CMangaPage& page, const CImage32& image) const {
  page.docThumbnail.Copy(image);
  const int box = std::max(1, PageThumbBox(thumbSize));
  NRECT fit;
  FitAspectRect(box, box, image.GetWidth(), image.GetHeight(), fit);
  page.thumbnail.Resize(std::max(1, fit.width), std::max(1, fit.height));
  page.thumbnail.Stretch(image, 1, nullptr);
}

void CMangaViewProject::RebuildThumbnails() {
  for (CMangaPage& page : pages) {
    const CImage32 kept(page.docThumbnail);
    SetPageImage(page, kept);
  }
}

}  // namespace tesk
