// A project binds page documents into one book: its settings, the
// page-number style, the pages in book order (each naming a .vkp beside the
// project file), how they pair into sheets and spreads, the project file
// (.vkps) and what each page's document tells of itself. The program has
// one project, and the layer window's project tab lists its pages
// (CMangaViewProject_list.cpp). User-interface thread only.
#pragma once

#include "engine/TComicTemplateSize.h"
#include "image/CImage32.h"
#include "image/NRECT.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tesk {

struct TComicFrameInfo;

// Pages a project holds at most, from a file or a dialog: each is a record
// with two images, and a typed or hostile count must not exhaust the memory.
inline constexpr int kMaxProjectPages = 9999;

// The style of the printed page numbers.
struct CMangaNombreInfo {
  CMangaNombreInfo() { Init(); }
  void Init();

  std::int32_t nombrePos = 0;      // 0 centre, 1 outside, 2 inside, 3 hidden
  std::int32_t nombreAdjustX = 0;  // millimetres
  std::int32_t nombreAdjustY = 0;
  double nombreSize = 14.0;  // points
  std::string nombreFont;    // Shift_JIS; empty: the renderer's fallback face
  std::int32_t nombreEdgePixel = 2;
  bool nombreEdgeEnabled = false;
};

// One page: its document's file name in the project's folder (empty: a
// blank page), what was last read of that document, and its own
// page-number settings.
struct CMangaPage {
  CMangaPage() { Reset(); }
  // Unlinks the page; docThumbnail, guideFrame and rect keep what they hold
  // (they are read only while a file, a frame or a paint says so).
  void Reset();
  void ResetNombreAdjust();
  bool HasFile() const { return !filename.empty(); }

  // The file-system bytes of a bare name (UTF-8), never engine text: two
  // names that Shift_JIS cannot tell apart are two files.
  std::string filename;
  NRECT rect;              // where the page list painted the thumbnail last
  CImage32 thumbnail;      // docThumbnail fitted to the list's thumbnail box
  CImage32 docThumbnail;   // as the document stores it
  std::int32_t docWidth = 1;
  std::int32_t docHeight = 1;
  std::int32_t docDpi = 600;
  bool spread = false;  // the document covers its sheet partner too
  bool nombreDisabled = false;
  std::int32_t nombrePos = -1;  // -1: the project's
  std::int32_t nombreAdjustX = 0;
  std::int32_t nombreAdjustY = 0;
  bool hasGuideFrame = false;  // exactly one manga guide frame in the document
  TComicTemplateSize guideFrame;
};

// The two quick readers of a page document: its canvas size with its stored
// thumbnail, and its resolution with its guide frames. The native
// container's by default; tests give fakes.
struct TPageReaders {
  std::function<bool(CImage32& thumbnail, const std::string& path, int& width, int& height)> thumbnail;
  std::function<bool(const std::string& path, TComicFrameInfo& info)> comicFrame;
};
TPageReaders NativePageReaders();

// True for a page name a project file may give: one bare file name ending in
// ".vkp" (any case), without a separator, drive, control character, "." or
// ".." part. Anything else never reaches the file system.
bool IsBarePageName(const std::string& name);

// A page number as a page file's name part: at least four digits, zeros in
// front ("0007", "1234", "10000").
std::string PageFileNumber(int number);

// The page list's thumbnail box: 92% of the row height (70 gives 64).
inline int PageThumbBox(int thumbSize) { return static_cast<int>(thumbSize * 0.92); }

// A page's number label in the list: beside the outer edge of its picture.
struct TPageLabel {
  bool shown = false;  // a page covered by its partner's spread has none
  std::string text;    // both numbers of a spread, the left-hand page's first
  std::int32_t x = 0;
  std::int32_t y = 0;  // the top of the text
  std::uint32_t color = 0xFF000000u;
};

// The page list's pointer state: the last position (-1 for none), the last
// press, the page under the pointer and the page pressed last (-1 for none).
struct TPageListPointer {
  std::int32_t mouseX = -1;
  std::int32_t mouseY = -1;
  std::int32_t pressX = -1;
  std::int32_t pressY = -1;
  bool mousePressed = false;
  std::int32_t hoverIndex = -1;
  std::int32_t dragSource = -1;
  bool dragging = false;  // the pointer left the pressed page with the button held
  bool doubleClicked = false;  // cleared, with the drag, by the next move
};

class CMangaViewProject {
public:
  CMangaViewProject();

  // --- Settings ---
  // The defaults: 12 blank pages, 1024 x 1024 pixels at 600 dpi, the
  // page-number style's defaults. The path, the selection and the list
  // state stay.
  void Reset();
  void SetBegin(int v) { begin = v; }
  void SetDir(int v) { dir = v; }
  void SetNombre(bool v) { nombre = v; }
  void ResetNombre() { nombreInfo.Init(); }
  // The paper in pixels, truncated, within 1 .. 32760 (a hostile size or
  // resolution gives an edge, never an overflow or a zero to divide by).
  int GetPaperWidthPixels() const;
  int GetPaperHeightPixels() const;

  // --- Pages ---
  // n blank pages in place of all (n within 0 .. kMaxProjectPages);
  // the selection stays.
  void SetPageCount(int n);
  int GetPageCount() const { return static_cast<int>(pages.size()); }
  CMangaPage* GetPage(int i);
  const CMangaPage* GetPage(int i) const;
  CMangaPage* GetCurrentPage() { return GetPage(currentIndex); }
  // n blank pages before index i, which is taken into 0 .. page count (the
  // count itself appends); the selection keeps its index, so it names the
  // first page inserted. InsertPages inserts at the selection.
  void InsertPagesAt(int i, int n);
  void InsertPages(int n) { InsertPagesAt(currentIndex, n); }
  // Up to n pages from index i on, never the last page; a selection past
  // the end moves to the last page. The documents stay on disk.
  void DeletePagesAt(int i, int n);
  void DeletePages(int n) { DeletePagesAt(currentIndex, n); }
  // The folder of the project file followed by the page's name.
  std::string GetPagePath(int i) const;
  std::string GetCurrentPagePath() const { return GetPagePath(currentIndex); }
  // The first page whose full path is path, byte for byte: null (index
  // untouched) when none is.
  const CMangaPage* FindPageByPath(const std::string& path, int* index) const;
  // The first page with a document whose real path (links and "." or ".."
  // resolved) is path's, so that a document reached another way is still
  // known as its page; -1 for none.
  int FindPageOfFile(const std::string& path) const;
  bool HasPagePath(const std::string& path) const { return FindPageOfFile(path) != -1; }

  // --- Sheets and spreads: a sheet pairs an even page number with the odd
  // one after it, page i bearing the number begin + i ---
  int GetSheetIndex(int i) const;  // -1 outside the list
  int GetSheetCount() const;
  int SpreadPartner(int i) const;  // -1 for a page alone on its sheet
  bool IsSinglePage(int i) const { return SpreadPartner(i) == -1; }
  // The page's or its partner's spread flag; page i must exist.
  bool IsSpread(int i) const;
  // Odd numbers with dir 0, even ones with any other dir.
  bool IsLeftPage(int i) const;
  // After a reorder: a flag alone on its sheet goes, and of two flags on one
  // sheet the first stays.
  void FixSpreads();

  // --- The project file ---
  // The file's text: the declaration, "Project" with its sixteen settings,
  // one "Page" per page.
  std::string XmlText() const;
  // XmlText put in place of projectPath through a new file beside it: true
  // when written; on false the old file is as it was, and the caller says so.
  bool SaveXml() const;
  // The file at path becomes the project: its settings over the defaults,
  // its pages, path as the project's path, each page's document probed and
  // the first page selected. False, with this project exactly as it was,
  // when nothing is at path, the text is no XML or has no "Project", or it
  // names more than kMaxProjectPages pages. *missing is set when a page
  // named a document that is not there or a name that is not a bare page
  // name: that page is unlinked.
  bool LoadXml(const std::string& path, bool* missing);

  // --- What the page documents tell ---
  // Page i's size, resolution, guide frame and thumbnail from its document
  // (a page outside the list or without a document: nothing). A document
  // that is missing unlinks the page and sets *missing; one that cannot be
  // read leaves what the page held, silently.
  void ReadPageInfo(int i, bool* missing);
  void ReadAllPageInfo(bool* missing);
  // The document's thumbnail kept, and the list's picture made from it.
  void SetPageImage(CMangaPage& page, const CImage32& image) const;
  void SetThumbSize(int size) { thumbSize = size; }
  // Every page's list picture again from what it keeps, reading no file.
  void RebuildThumbnails();

  // --- The page list: rows are sheets, thumbSize high, facing pages either
  // side of the centre line like an open book ---
  // The picture of page i as the list shows it: its document's thumbnail,
  // or a checkerboard of the paper's aspect, outlined in black.
  void DrawPageThumbnail(int i, CImage32& out) const;
  // The label of page i for its picture at the rectangle of the last paint.
  TPageLabel PageLabel(int i) const;
  // The size DrawPageThumbnail gives, (0, 0) for no page.
  void PageThumbnailSize(int i, int& w, int& h) const;
  // Paints the whole list into list, scrolled by scrollPos pixels, and
  // records where each page landed (the rectangles hit tests read).
  void PaintList(CImage32& list, int scrollPos);
  // Paints only the rows first .. last (sheet indices) and what lies over
  // them; the other rows of list keep their pixels. Returns the band of
  // list that was painted, empty when no row of the range is visible.
  NRECT PaintListRows(CImage32& list, int scrollPos, int first, int last);
  // The rows a repaint needs after the pointer state was before, in order,
  // each once; empty when nothing the list shows has changed.
  std::vector<int> RowsChangedSince(const TPageListPointer& before) const;
  // The rows the drag picture covers at the pointer, or none when it is not
  // drawn: [first, last] or first > last.
  void DragPictureRows(const TPageListPointer& state, int scrollPos, int& first, int& last) const;

  // Pointer events in list coordinates. A press selects the page the last
  // move found and makes it the drag source; a release over another page
  // moves the source there (*moved: the caller saves the project).
  void MouseDown(int x, int y);
  void MouseMove(int x, int y);
  void MouseUp(bool* moved);
  // The page under the pointer, -1 for none; the next move ends the drag
  // that the double click's own press began.
  int DoubleClick();
  void ResetHover();

  TPageListPointer listPointer;
  int listScroll = 0;  // the scroll position of the last paint

  std::int32_t thumbSize = 70;  // the page list's row height
  std::int32_t begin = 1;
  std::int32_t dir = 0;  // 0 bound on the right, 1 on the left
  bool nombre = true;
  std::vector<CMangaPage> pages;
  std::string projectPath;  // file-system bytes
  std::int32_t currentIndex = -1;
  bool previewEnabled = true;
  double width = 1024.0;
  double height = 1024.0;
  std::int32_t unitx = 0;  // 0 pixel, 1 cm, 2 inch
  std::int32_t unity = 0;
  std::int32_t pageLayerType = 0;
  std::int32_t dpi = 600;
  std::int32_t type = -1;  // the paper preset, -1 none
  CMangaNombreInfo nombreInfo;
  TPageReaders pageReaders = NativePageReaders();

private:
  // What a loaded file decides, taken over from other; the list state stays.
  void TakeFileState(CMangaViewProject&& other);
};

}  // namespace tesk
