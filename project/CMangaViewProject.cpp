// The project model: defaults, the page list, sheets and spreads, paper size.
#include "project/CMangaViewProject.h"

#include "core/FileUtil.h"
#include "core/MathUtil.h"
#include "core/PathText.h"
#include "engine/EngineTypes.h"

#include <algorithm>
#include <cmath>

namespace tesk {
namespace {

// A paper side in pixels: unit 1 cm, 2 inch, any other the value itself.
int PaperPixels(double value, int unit, int dpi) {
  // Each side is converted with its own unit, so a width in centimetres can stand beside a height
  // in pixels.
  const double pixels = unit == 1 ? CmToPixel(value, dpi) : unit == 2 ? InchToPixel(value, dpi) : value;
  if (!(pixels >= 1.0)) return 1;  // NaN too
  // The limit is applied while the value is still a double, since casting one beyond the range of
  // int is undefined.
  return static_cast<int>(std::min(pixels, static_cast<double>(kMaxCanvasSide)));
}

}  // namespace

// Serves the constructor and ResetNombre alike, so a loaded project starts from these values
// before its file is read over them.
void CMangaNombreInfo::Init() {
  nombrePos = 0;
  nombreAdjustX = 0;
  nombreAdjustY = 0;
  nombreSize = 14.0;
  nombreFont.clear();
  nombreEdgePixel = 2;
  nombreEdgeEnabled = false;
}

void CMangaPage::Reset() {
  filename.clear();
  thumbnail.Resize(1, 1);
  spread = false;
  nombreDisabled = false;
  hasGuideFrame = false;
  docWidth = 1;
  docHeight = 1;
  docDpi = 600;
  nombrePos = -1;
  ResetNombreAdjust();
}

void CMangaPage::ResetNombreAdjust() {
  nombreAdjustX = 0;
  nombreAdjustY = 0;
}

CMangaViewProject::CMangaViewProject() { Reset(); }

void CMangaViewProject::Reset() {
  begin = 1;
  dir = 0;
  nombre = true;
  width = 1024.0;
  height = 1024.0;
  unitx = 0;
  unity = 0;
  pageLayerType = 0;
  dpi = 600;
  type = -1;
  SetPageCount(12);
  ResetNombre();
}

int CMangaViewProject::GetPaperWidthPixels() const { return PaperPixels(width, unitx, dpi); }

int CMangaViewProject::GetPaperHeightPixels() const { return PaperPixels(height, unity, dpi); }

// Clearing before the resize makes every record a fresh blank page; resizing alone would keep the
// first ones with their files.
void CMangaViewProject::SetPageCount(int n) {
  pages.clear();
  pages.shrink_to_fit();
  pages.resize(static_cast<std::size_t>(std::clamp(n, 0, kMaxProjectPages)));
}

// The pointer leads into the vector: inserting, deleting, reordering or setting the page count can
// leave it dangling.
CMangaPage* CMangaViewProject::GetPage(int i) {
  return i >= 0 && i < GetPageCount() ? &pages[static_cast<std::size_t>(i)] : nullptr;
}

const CMangaPage* CMangaViewProject::GetPage(int i) const {
  return i >= 0 && i < GetPageCount() ? &pages[static_cast<std::size_t>(i)] : nullptr;
}

void CMangaViewProject::InsertPagesAt(int i, int n) {
  // No selection (-1) or one past the end inserts at the nearest end.
  const int at = std::clamp(i, 0, GetPageCount());
  // With 9990 pages, a request for 20 inserts 9; a negative n inserts none.
  const int count = std::clamp(n, 0, kMaxProjectPages - GetPageCount());
  pages.insert(pages.begin() + at, static_cast<std::size_t>(count), CMangaPage());
}

void CMangaViewProject::DeletePagesAt(int i, int n) {
  // Each erase shifts the following pages down to i, so i stays put. Of 12 pages, deleting 5 from
  // index 10 removes two, then finds no page 10 and stops.
  for (int k = 0; k < n && GetPageCount() >= 2; ++k) {
    if (GetPage(i) == nullptr) break;
    pages.erase(pages.begin() + i);
  }
  if (currentIndex >= GetPageCount()) currentIndex = GetPageCount() - 1;
}

// A blank page or an index outside the list gives the folder alone.
std::string CMangaViewProject::GetPagePath(int i) const {
  const CMangaPage* page = GetPage(i);
  return GetFolderOf(projectPath) + (page != nullptr ? page->filename : std::string());
}

const CMangaPage* CMangaViewProject::FindPageByPath(const std::string& path, int* index) const {
  for (int i = 0; i < GetPageCount(); ++i) {
    if (GetPagePath(i) != path) continue;
    if (index != nullptr) *index = i;
    return GetPage(i);
  }
  return nullptr;
}

int CMangaViewProject::FindPageOfFile(const std::string& path) const {
  const std::string real = GetCanonicalPath(path);
  for (int i = 0; i < GetPageCount(); ++i) {
    // Blank pages are skipped because their path would be just the project's folder.
    if (pages[static_cast<std::size_t>(i)].HasFile() && GetCanonicalPath(GetPagePath(i)) == real) return i;
  }
  return -1;
}

// With an odd begin the first page sits alone: indices 0 | 1, 2 | 3, 4. With an even one they pair
// from the start: 0, 1 | 2, 3.
int CMangaViewProject::GetSheetIndex(int i) const {
  if (i < 0 || i >= GetPageCount()) return -1;
  return begin % 2 != 0 ? (i + 1) / 2 : i / 2;
}

// Twelve pages from number 1 take 7 sheets, the first and last holding one page each; from number
// 2 they take 6.
int CMangaViewProject::GetSheetCount() const {
  const int n = GetPageCount();
  if (begin % 2 == 1) return n / 2 + 1;
  return n % 2 != 0 ? n / 2 + 1 : n / 2;
}

int CMangaViewProject::SpreadPartner(int i) const {
  const int sheet = GetSheetIndex(i);
  if (sheet == -1) return -1;
  // A neighbour outside the list has sheet -1, which cannot match here because that value has
  // already returned.
  if (GetSheetIndex(i - 1) == sheet) return i - 1;
  if (GetSheetIndex(i + 1) == sheet) return i + 1;
  return -1;
}

bool CMangaViewProject::IsSpread(int i) const {
  const CMangaPage* page = GetPage(i);
  if (page == nullptr) return false;
  if (page->spread) return true;
  const CMangaPage* partner = GetPage(SpreadPartner(i));
  return partner != nullptr && partner->spread;
}

bool CMangaViewProject::IsLeftPage(int i) const {
  const int number = begin + i;
  return dir == 0 ? number % 2 == 1 : number % 2 != 1;
}

// Of two flags on a sheet, the loop meets the lower index first and clears the other, which is
// then skipped when its turn comes.
void CMangaViewProject::FixSpreads() {
  for (int i = 0; i < GetPageCount(); ++i) {
    CMangaPage& page = pages[static_cast<std::size_t>(i)];
    if (!page.spread) continue;
    if (CMangaPage* partner = GetPage(SpreadPartner(i))) {
      partner->spread = false;
    } else {
      page.spread = false;
    }
  }
}

}  // namespace tesk
