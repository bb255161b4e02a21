// The same work done by pixman (premultiplied a8r8g8b8) on the same rows,
// for comparison with BlendKernelsBench.cpp: OVER and MULTIPLY of a 32-bit
// row, OVER of a solid colour through an a8 mask, and solid fills. Only the
// speed compares: pixman's premultiplied results differ from ours.
#include "bench/image/BenchRows.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <memory>

namespace {

using namespace tesk::bench;

struct TImageUnref {
  void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using TImage = std::unique_ptr<pixman_image_t, TImageUnref>;

std::vector<std::uint32_t> Premultiplied(std::vector<std::uint32_t> row) {
  for (auto& px : row) {
    const unsigned a = px >> 24;
    std::uint32_t out = a << 24;
    for (int i = 0; i < 3; ++i) out |= (((px >> (8 * i)) & 0xFFu) * a / 255) << (8 * i);
    px = out;
  }
  return row;
}

TImage RowImage(pixman_format_code_t format, void* bits, int bytesPerPixel) {
  return TImage(pixman_image_create_bits(format, kRowPixels, 1, static_cast<std::uint32_t*>(bits),
                                         kRowPixels * bytesPerPixel));
}

void Finish(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * kRowPixels); }

// Arg: pixman op (PIXMAN_OP_OVER, PIXMAN_OP_MULTIPLY) onto an opaque row.
// OVER is the twin of BM_BlendRow32Path op 12 and op 25 onto the opaque row:
// the same source pixels premultiplied, the same target row, composited in
// place and not restored; pixman takes its SSE2 path (Debian's has none
// wider).
void BM_PixmanComposite32(benchmark::State& state) {
  std::vector<std::uint32_t> src = Premultiplied(PixelRow(TAlphaMix::Mixed, 1));
  std::vector<std::uint32_t> dst = PixelRow(TAlphaMix::Opaque, 2);
  const TImage s = RowImage(PIXMAN_a8r8g8b8, src.data(), 4);
  const TImage d = RowImage(PIXMAN_a8r8g8b8, dst.data(), 4);
  const auto op = static_cast<pixman_op_t>(state.range(0));
  state.SetLabel(op == PIXMAN_OP_OVER ? "OVER" : "MULTIPLY");
  for (auto _ : state) {
    pixman_image_composite32(op, s.get(), nullptr, d.get(), 0, 0, 0, 0, 0, 0, kRowPixels, 1);
    benchmark::ClobberMemory();
  }
  Finish(state);
}
BENCHMARK(BM_PixmanComposite32)->ArgName("op")->Arg(PIXMAN_OP_OVER)->Arg(PIXMAN_OP_MULTIPLY);

// OVER onto a row with mixed alpha, restored from a copy each time: the
// twin of BM_BlendRow32Path op 25 with mixed:1 (the same rows, premultiplied;
// premultiplied OVER needs no division by the resulting alpha).
void BM_PixmanOverMixedTarget(benchmark::State& state) {
  std::vector<std::uint32_t> src = Premultiplied(PixelRow(TAlphaMix::Mixed, 1));
  const std::vector<std::uint32_t> original = Premultiplied(PixelRow(TAlphaMix::Mixed, 3));
  std::vector<std::uint32_t> dst = original;
  const TImage s = RowImage(PIXMAN_a8r8g8b8, src.data(), 4);
  const TImage d = RowImage(PIXMAN_a8r8g8b8, dst.data(), 4);
  for (auto _ : state) {
    std::memcpy(dst.data(), original.data(), kRowPixels * sizeof(std::uint32_t));
    pixman_image_composite32(PIXMAN_OP_OVER, s.get(), nullptr, d.get(), 0, 0, 0, 0, 0, 0, kRowPixels, 1);
    benchmark::ClobberMemory();
  }
  Finish(state);
}
BENCHMARK(BM_PixmanOverMixedTarget);

// A solid colour OVER the row through an a8 mask: BlendRow8To32 op 25.
void BM_PixmanSolidMaskOver(benchmark::State& state) {
  std::vector<std::uint8_t> mask = CoverageRow(4);
  std::vector<std::uint32_t> dst = PixelRow(TAlphaMix::Opaque, 2);
  const pixman_color_t colour = {0x4040, 0x3030, 0x2020, 0xFFFF};
  const TImage s(pixman_image_create_solid_fill(&colour));
  const TImage m = RowImage(PIXMAN_a8, mask.data(), 1);
  const TImage d = RowImage(PIXMAN_a8r8g8b8, dst.data(), 4);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, s.get(), m.get(), d.get(), 0, 0, 0, 0, 0, 0, kRowPixels, 1);
    benchmark::ClobberMemory();
  }
  Finish(state);
}
BENCHMARK(BM_PixmanSolidMaskOver);

// Solid fills: SRC (FillRow32 op 0) and OVER of a colour with alpha 128
// (FillRow32 op 3).
void BM_PixmanSolidFill(benchmark::State& state) {
  std::vector<std::uint32_t> dst = PixelRow(TAlphaMix::Opaque, 2);
  const bool over = state.range(0) != 0;
  const pixman_color_t colour = {0x1A1A, 0x3333, 0x4D4D, static_cast<std::uint16_t>(over ? 0x8080 : 0xFFFF)};
  const TImage s(pixman_image_create_solid_fill(&colour));
  const TImage d = RowImage(PIXMAN_a8r8g8b8, dst.data(), 4);
  state.SetLabel(over ? "OVER" : "SRC");
  for (auto _ : state) {
    pixman_image_composite32(over ? PIXMAN_OP_OVER : PIXMAN_OP_SRC, s.get(), nullptr, d.get(), 0, 0, 0, 0, 0, 0,
                             kRowPixels, 1);
    benchmark::ClobberMemory();
  }
  Finish(state);
}
BENCHMARK(BM_PixmanSolidFill)->ArgName("over")->Arg(0)->Arg(1);

}  // namespace
