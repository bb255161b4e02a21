// Layer extend, shrink and homogenise, and the 1-bit morphology behind them.
#include "commands/LayerMaskCommands.h"

#include "commands/EditCommandSteps.h"
#include "engine/BusyFlag.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/EditSteps.h"
#include "fill/MaskMorphology.h"
#include "image/ColorAdjust.h"
#include "input/CMangaEvent.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace tesk {
namespace {

constexpr int kEdge = CImageTile1::kEdge;
constexpr int kTileBytes = kEdge / 8;

// One line of pixels, one byte (0 or 1) each, dilated or eroded by n in
// linear time: the distance to the nearest set (or clear) pixel on either
// side decides, so the cost does not grow with n. Outside the line is clear.
void DilateLine(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, int n) {
  const std::int64_t count = static_cast<std::int64_t>(in.size());
  std::int64_t last = -(std::int64_t{1} << 40);
  for (std::int64_t i = 0; i < count; ++i) {
    if (in[i]) last = i;
    out[i] = i - last <= n ? 1 : 0;
  }
  std::int64_t next = std::int64_t{1} << 40;
  for (std::int64_t i = count - 1; i >= 0; --i) {
    if (in[i]) next = i;
    if (next - i <= n) out[i] = 1;
  }
}

void ErodeLine(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, int n) {
  const std::int64_t count = static_cast<std::int64_t>(in.size());
  std::int64_t lastClear = -1;
  for (std::int64_t i = 0; i < count; ++i) {
    if (!in[i]) lastClear = i;
    out[i] = i - lastClear > n ? 1 : 0;
  }
  std::int64_t nextClear = count;
  for (std::int64_t i = count - 1; i >= 0; --i) {
    if (!in[i]) nextClear = i;
    if (nextClear - i <= n) out[i] = 0;
  }
}

using TLineOp = void (*)(std::span<const std::uint8_t>, std::span<std::uint8_t>, int);

// Image row y, columns x0 .. x0 + out.size() - 1, one byte per pixel.
void ReadRow(const CImageTile1& image, int x0, int y, std::span<std::uint8_t> out) {
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  const int w = static_cast<int>(out.size());
  for (int tx = x0 / kEdge; tx * kEdge < x0 + w; ++tx) {
    const CImage1* tile = image.GetTile(tx, y / kEdge);
    if (tile == nullptr) continue;
    const std::uint8_t* bits = tile->GetPtr(0, y % kEdge);
    if (bits == nullptr) continue;
    const int from = std::max(x0, tx * kEdge), to = std::min(x0 + w, tx * kEdge + kEdge);
    for (int x = from; x < to; ++x) {
      const int lx = x - tx * kEdge;
      out[static_cast<std::size_t>(x - x0)] = (bits[lx >> 3] >> (lx & 7)) & 1;
    }
  }
}

// The reverse, writing only bytes with a set bit so that clear areas stay without tiles.
void WriteRow(CImageTile1& image, int x0, int y, std::span<const std::uint8_t> in) {
  const int w = static_cast<int>(in.size());
  for (int b = 0; b * 8 < w; ++b) {
    std::uint8_t byte = 0;
    for (int i = 0; i < 8 && b * 8 + i < w; ++i) byte |= static_cast<std::uint8_t>(in[b * 8 + i] << i);
    if (byte != 0) image.SetByte(x0 + b * 8, y, byte);
  }
}

bool TileRowHasTile(const CImageTile1& image, int ty) {
  for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
    if (image.GetTile(tx, ty) != nullptr) return true;
  }
  return false;
}

bool TileColumnHasTile(const CImageTile1& image, int tx) {
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    if (image.GetTile(tx, ty) != nullptr) return true;
  }
  return false;
}

bool Report(ProgressCallback progress, double percent) {
  if (progress == nullptr) return true;
  ProgressInfo info;
  info.percent = percent;
  return progress(info);
}

// The separable morphology: along x into a working image, then along y
// into the result. Both passes skip tile rows (columns) without a tile,
// which hold no set pixel and, in an erosion, give none; in a dilation a
// set pixel spreads at most n pixels, within its own row or column.
bool Morph(CImageTile1& image, int amount, ProgressCallback progress, TLineOp op) {
  const int w = image.GetWidth(), h = image.GetHeight();
  if (amount < 1 || w < 1 || h < 1) return true;
  amount = std::min(amount, std::max(w, h));
  CImageTile1 work, result;
  if (!work.Resize(w, h) || !result.Resize(w, h)) return false;

  std::vector<std::uint8_t> in(static_cast<std::size_t>(w)), out(in.size());
  const int rows = image.GetTilesDown();
  for (int ty = 0; ty < rows; ++ty) {
    if (TileRowHasTile(image, ty)) {
      for (int y = ty * kEdge; y < std::min(h, ty * kEdge + kEdge); ++y) {
        ReadRow(image, 0, y, in);
        op(in, out, amount);
        WriteRow(work, 0, y, out);
      }
    }
    if (!Report(progress, static_cast<double>(ty) / rows * 100.0 * 0.5)) return false;
  }

  // One tile column at a time: its pixels transposed into lines along y.
  const std::size_t column = static_cast<std::size_t>(h);
  std::vector<std::uint8_t> strip(column * kEdge), line(column), lineOut(column), row(kEdge);
  const int columns = work.GetTilesAcross();
  for (int tx = 0; tx < columns; ++tx) {
    if (TileColumnHasTile(work, tx)) {
      const int x0 = tx * kEdge, cw = std::min(kEdge, w - x0);
      for (int y = 0; y < h; ++y) {
        ReadRow(work, x0, y, std::span(row).first(static_cast<std::size_t>(cw)));
        for (int i = 0; i < cw; ++i) strip[static_cast<std::size_t>(i) * column + y] = row[i];
      }
      for (int i = 0; i < cw; ++i) {
        const std::span<std::uint8_t> src(strip.data() + static_cast<std::size_t>(i) * column, column);
        std::copy(src.begin(), src.end(), line.begin());
        op(line, lineOut, amount);
        std::copy(lineOut.begin(), lineOut.end(), src.begin());
      }
      for (int y = 0; y < h; ++y) {
        for (int i = 0; i < cw; ++i) row[i] = strip[static_cast<std::size_t>(i) * column + y];
        WriteRow(result, x0, y, std::span<const std::uint8_t>(row).first(static_cast<std::size_t>(cw)));
      }
    }
    if (!Report(progress, 50.0 + static_cast<double>(tx) / columns * 100.0 * 0.5)) return false;
  }
  image.Swap(result);
  return true;
}

// Extend and shrink: the work on a copy, recorded and swapped in once it is done.
bool ReshapeLayer(CMangaEvent& event, int amount, ProgressCallback progress, bool grow, const char* label) {
  TEditTarget t;
  if (amount < 1 || !BeginLayerCommand(event, t)) return false;
  CEngineBusyGuard busy;
  CMangaLayer& layer = *t.layer;
  if (layer.kind == kLayerKind1) {
    CImageTile1 copy;
    if (!copy.Assign(layer.pixels1)) return false;
    if (!(grow ? GrowTile1(copy, amount, progress) : ShrinkTile1(copy, amount, progress))) return false;
    t.undo->PushImage1(layer.pixels1, NRECT(0, 0, layer.GetWidth(), layer.GetHeight()), t.layerIndex, label);
    layer.pixels1.Swap(copy);
  } else if (layer.kind == kLayerKind8) {
    CImageTile8 copy;
    if (!copy.Assign(layer.pixels8)) return false;
    amount = std::min(amount, std::max(layer.GetWidth(), layer.GetHeight()));
    if (!(grow ? GrowMask8(copy, amount, progress) : ShrinkMask8(copy, amount, progress))) return false;
    t.undo->PushImage8(layer.pixels8, NRECT(0, 0, layer.GetWidth(), layer.GetHeight()), t.layerIndex, label);
    layer.pixels8.Swap(copy);
  } else {
    return false;
  }
  UpdateLayerWhole(*t.engine, layer);
  return true;
}

}  // namespace

bool GrowTile1(CImageTile1& image, int amount, ProgressCallback progress) {
  return Morph(image, amount, progress, DilateLine);
}

bool ShrinkTile1(CImageTile1& image, int amount, ProgressCallback progress) {
  return Morph(image, amount, progress, ErodeLine);
}

bool LayerExtend(CMangaEvent& event, platform::TWindowHandle, int amount, ProgressCallback progress) {
  return ReshapeLayer(event, amount, progress, true, "Layer (Extend)");
}

bool LayerShrink(CMangaEvent& event, platform::TWindowHandle, int amount, ProgressCallback progress) {
  return ReshapeLayer(event, amount, progress, false, "Layer (Shrink)");
}

bool LayerHomogenize(CMangaEvent& event, platform::TWindowHandle, std::uint8_t value, ProgressCallback progress) {
  TEditTarget t;
  if (value == 0 || !BeginLayerCommand(event, t)) return false;
  CMangaLayer& layer = *t.layer;
  if (layer.kind != kLayerKind8 || !layer.pixels8.HasAnyTile()) return false;
  CEngineBusyGuard busy;
  TFilterArea area = LayerFilterArea(*t.engine, layer, progress);
  if (area.mask != nullptr) {
    area.area.Intersect(area.area, NRECT(0, 0, layer.pixels8.GetWidth(), layer.pixels8.GetHeight()));
    if (area.area.IsEmpty()) return false;
  }
  t.undo->PushImage8(layer.pixels8, area.area, t.layerIndex, "Layer (Homogenize)");
  HomogenizeInk8(area, layer.pixels8, value);
  UpdateLayerWhole(*t.engine, layer);
  return true;
}

}  // namespace tesk
