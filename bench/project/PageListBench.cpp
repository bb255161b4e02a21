// A pointer move over the project tab's page list of 500 pages with
// documents (thumbnails of an A4 page at thumbSize 70) in a 300 x 1200 list:
// the hover passes from one page to the next. The move repaints only the
// rows whose look changed (the old and the new hovered page), as the layer
// window does; its peer paints the whole list into the same image after the
// same move, as a paint of every visible row would. Both start from a fully
// painted list and alternate between the same two pages.
#include "image/CImage32.h"
#include "project/CMangaViewProject.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace tesk;

struct TListBench {
  CMangaViewProject project;
  CImage32 list{300, 1200};

  TListBench() {
    project.SetPageCount(500);
    CImage32 a4(45, 64);
    a4.Fill(0xFFFFFFFFu);
    for (int i = 0; i < project.GetPageCount(); ++i) {
      CMangaPage& page = project.pages[static_cast<std::size_t>(i)];
      page.filename = std::to_string(i + 1) + ".vkp";
      project.SetPageImage(page, a4);
    }
    project.PaintList(list, 0);
  }
  void Center(int i, int& x, int& y) const {
    const NRECT& r = project.pages[static_cast<std::size_t>(i)].rect;
    x = r.x + r.width / 2;
    y = r.y + r.height / 2;
  }
};

void BM_PageListMoveChangedRows(benchmark::State& state) {
  TListBench b;
  int pages[2][2];
  b.Center(5, pages[0][0], pages[0][1]);
  b.Center(8, pages[1][0], pages[1][1]);
  int k = 0;
  for (auto _ : state) {
    const TPageListPointer before = b.project.listPointer;
    b.project.MouseMove(pages[k][0], pages[k][1]);
    for (const int row : b.project.RowsChangedSince(before)) b.project.PaintListRows(b.list, 0, row, row);
    benchmark::DoNotOptimize(b.list.Pixels().data());
    k ^= 1;
  }
}
BENCHMARK(BM_PageListMoveChangedRows)->Unit(benchmark::kMicrosecond);

void BM_PageListMoveWholeList(benchmark::State& state) {
  TListBench b;
  int pages[2][2];
  b.Center(5, pages[0][0], pages[0][1]);
  b.Center(8, pages[1][0], pages[1][1]);
  int k = 0;
  for (auto _ : state) {
    b.project.MouseMove(pages[k][0], pages[k][1]);
    b.project.PaintList(b.list, 0);
    benchmark::DoNotOptimize(b.list.Pixels().data());
    k ^= 1;
  }
}
BENCHMARK(BM_PageListMoveWholeList)->Unit(benchmark::kMicrosecond);

}  // namespace
