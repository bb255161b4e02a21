// The layered PSD reader: records into layers, channel rows into tiles, the
// merged image of a file without layers.
#include "docfile/PsdReader.h"

#include "core/CpuFeatures.h"
#include "core/MessageBox.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/BitRow.h"
#include "image/CImageTile.h"
#include "imageio/PsdDecode.h"
#include "platform/TextConvert.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace tesk {
namespace {

// Where each of red, green, blue and alpha of a layer comes from: the
// channel's reader and its row; a colour channel of a grey file feeds all three.
struct TLayerChannels {
  std::vector<CPsdChannelReader> readers;
  std::vector<std::vector<std::uint8_t>> rows;
  std::array<int, 4> slot{-1, -1, -1, -1};  // reader index of red, green, blue, alpha
};

constexpr int kRed = 0;
constexpr int kGreen = 1;
constexpr int kBlue = 2;
constexpr int kAlpha = 3;

// The slots a channel id fills: 0, 1, 2 and transparency of colour files;
// 0 (grey) and transparency of Grayscale and Bitmap ones. Other ids (user
// masks, extra channels) are passed over by their stored lengths.
std::vector<int> SlotsOf(int id, bool grey) {
  if (id == kPsdChannelAlpha) return {kAlpha};
  if (grey) return id == 0 ? std::vector<int>{kRed, kGreen, kBlue} : std::vector<int>{};
  if (id >= 0 && id <= 2) return {id};
  return {};
}

// A reader for each channel that feeds a slot, positioned after its
// compression field and row-count table. False for a compression other
// than raw or PackBits, or data shorter than its fields.
bool OpenChannels(CPsdFile& file, const TPsdStructure& s, const TPsdLayerRecord& record, TLayerChannels& out) {
  const bool grey = s.header.mode == kPsdModeGrayscale || s.header.mode == kPsdModeBitmap;
  const std::uint64_t rowTable = 2 * static_cast<std::uint64_t>(record.Height());
  for (const TPsdChannel& channel : record.channels) {
    const std::vector<int> slots = SlotsOf(channel.id, grey);
    if (slots.empty()) continue;
    std::uint8_t field[2] = {};
    if (channel.length < 2 || !file.ReadAt(channel.offset, field, 2)) return false;
    const int compression = field[0] << 8 | field[1];
    if (compression > 1) return false;
    const std::uint64_t skip = 2 + (compression == 1 ? rowTable : 0);
    if (channel.length < skip) return false;
    for (const int slot : slots) out.slot[static_cast<std::size_t>(slot)] = static_cast<int>(out.readers.size());
    out.readers.emplace_back(file.Source(), channel.offset + skip, channel.length - skip, compression == 1);
    out.rows.emplace_back(static_cast<std::size_t>(record.Width()));
  }
  return true;
}

// One row of the record's channels as 0xAARRGGBB pixels: no transparency
// channel is opaque; with ignoreColour black ink whose alpha is the
// darkness; a fully transparent pixel is 0, so it allocates no tile.
void ComposeRow(const TLayerChannels& c, int width, bool ignoreColour, std::uint32_t* out) {
  const auto row = [&](int slot) -> const std::uint8_t* {
    const int r = c.slot[static_cast<std::size_t>(slot)];
    return r < 0 ? nullptr : c.rows[static_cast<std::size_t>(r)].data();
  };
  const std::uint8_t* red = row(kRed);
  const std::uint8_t* green = row(kGreen);
  const std::uint8_t* blue = row(kBlue);
  const std::uint8_t* alpha = row(kAlpha);
  for (int x = 0; x < width; ++x) {
    const std::uint32_t r = red ? red[x] : 0;
    const std::uint32_t g = green ? green[x] : 0;
    const std::uint32_t b = blue ? blue[x] : 0;
    std::uint32_t a = alpha ? alpha[x] : 255;
    std::uint32_t rgb = r << 16 | g << 8 | b;
    if (ignoreColour) {
      a = a * (255 - static_cast<std::uint32_t>(GetLuminance(reinterpret_cast<const std::uint8_t*>(&rgb)))) / 255;
      rgb = 0;
    }
    out[x] = a == 0 ? 0 : a << 24 | rgb;
  }
}

// The record's properties onto the layer.
void SetLayerProperties(const TPsdLayerRecord& record, CMangaLayer& layer) {
  layer.SetName(platform::RepairCp932Text(record.name));
  layer.prop.alpha = record.opacity;
  layer.prop.clipping = record.clipping;
  layer.prop.protectAlpha = (record.flags & 1) != 0;
  layer.prop.visible = (record.flags & 2) == 0;
}

// The record's pixels into the layer's 32-bit tiles, the grid first grown
// to hold the rectangle (a negative left or top becomes the offset), then
// re-fitted around the canvas and the content. False when a channel is
// refused or its data does not give the rectangle's rows exactly.
bool ReadLayerPixels(CPsdFile& file, const TPsdStructure& s, const TPsdLayerRecord& record, CMangaLayer& layer,
                     bool ignoreColour) {
  const int w = record.Width();
  const int h = record.Height();
  TLayerChannels channels;
  if (w == 0 || h == 0) return true;
  if (!OpenChannels(file, s, record, channels)) return false;
  layer.prop.ofsx = std::min(record.left, 0);
  layer.prop.ofsy = std::min(record.top, 0);
  const int x0 = record.left - layer.prop.ofsx;
  const int y0 = record.top - layer.prop.ofsy;
  CImageTile32& pixels = layer.pixels32;
  if (!pixels.Resize(std::max(pixels.GetWidth(), x0 + w), std::max(pixels.GetHeight(), y0 + h))) return false;
  layer.mipmap32.Resize();
  const std::span<std::uint8_t> buffer = pixels.GetRowBuffer();
  if (buffer.empty()) return false;
  std::fill(buffer.begin(), buffer.end(), 0);
  std::uint32_t* words = pixels.GetRowWords() + x0;
  for (int y = 0; y < h; ++y) {
    for (std::size_t c = 0; c < channels.readers.size(); ++c) {
      if (!channels.readers[c].Read(channels.rows[c])) return false;
    }
    ComposeRow(channels, w, ignoreColour, words);
    pixels.SetRow(buffer, x0, y0 + y, w);
  }
  for (const CPsdChannelReader& reader : channels.readers) {
    if (!reader.AtPacketEnd()) return false;
  }
  pixels.FreeEmptyTiles();
  const bool fitted = layer.prop.ofsx == 0 && layer.prop.ofsy == 0 && pixels.GetWidth() == layer.owner->GetWidth() &&
                      pixels.GetHeight() == layer.owner->GetHeight();
  return fitted || layer.Translate(0, 0);
}

void FinishLayer(CMangaLayer& layer, bool reduceDepth) {
  if (reduceDepth && layer.ReduceDepth()) return;
  layer.RefreshAll();
  layer.UpdateHistogram();
}

// A file without layer records: one layer of the depth class from the
// merged image (Bitmap set bits as 1-bit ink, grey as 8-bit ink 255 - value,
// other modes opaque 32-bit). A merged image cut short keeps what was read.
bool ReadMergedLayer(CPsdFile& file, const TPsdStructure& s, CMangaEngine& engine, ProgressCallback progress) {
  const TPsdHeader& h = s.header;
  int index = 0;
  CMangaLayer* layer = h.depthClass == kPsdClass1   ? engine.AddLayer1(index)
                       : h.depthClass == kPsdClass8 ? engine.AddLayer8(index)
                                                    : engine.AddLayer32(index);
  if (layer == nullptr) return false;
  const auto rows = [&](int y, std::span<const std::uint8_t* const> channels) {
    ReportProgress(progress, y, h.height);
    if (h.depthClass == kPsdClass1) {
      const std::span<std::uint8_t> out = layer->pixels1.GetRowBuffer();
      const int bytes = h.RowBytes();
      std::memcpy(out.data(), channels[0], static_cast<std::size_t>(bytes));
      for (int i = 0; i < bytes; ++i) ReverseBits(&out[static_cast<std::size_t>(i)]);
      if (h.width % 8 != 0) out[static_cast<std::size_t>(bytes - 1)] &= static_cast<std::uint8_t>((1u << h.width % 8) - 1);
      layer->pixels1.SetRow(out, 0, y, h.width);
    } else if (h.depthClass == kPsdClass8) {
      const std::span<std::uint8_t> out = layer->pixels8.GetRowBuffer();
      for (int x = 0; x < h.width; ++x) out[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(255 - channels[0][x]);
      layer->pixels8.SetRow(out, 0, y, h.width);
    } else {
      std::uint32_t* out = layer->pixels32.GetRowWords();
      PsdMergedRowToPixels(s, channels, out);
      layer->pixels32.SetRow(layer->pixels32.GetRowBuffer(), 0, y, h.width);
    }
  };
  // Transparency is not taken: the layer is opaque. Bitmap with extra
  // channels stays white.
  const int channels = h.mode == kPsdModeBitmap && h.channels > 1 ? 0 : h.mode == kPsdModeRgb ? 3 : 1;
  if (channels > 0 && file.MergedRows(s, channels, rows) == CPsdFile::TRows::kRefused) return false;
  layer->RefreshAll();
  if (layer->kind != kLayerKind1) layer->UpdateHistogram();
  return true;
}

}  // namespace

bool ReadPsdLayered(const std::string& path, CMangaEngine& engine, bool reduceDepth, bool ignoreColour,
                    ProgressCallback progress) {
  CPsdFile file;
  TPsdStructure s;
  if (!file.Open(path) || !file.Structure(s) || !engine.Reset(s.header.width, s.header.height)) return false;
  if (s.resolution > 0) engine.SetDpi(s.resolution);
  const std::size_t kept = std::min<std::size_t>(s.layers.size(), kMaxLayers);
  int total = 0;
  for (std::size_t i = 0; i < kept; ++i) total += static_cast<int>(s.layers[i].channels.size());
  int done = 0;
  for (std::size_t i = 0; i < kept; ++i) {
    const TPsdLayerRecord& record = s.layers[i];
    ReportProgressCount(progress, done, total);
    done += static_cast<int>(record.channels.size());
    int index = 0;
    CMangaLayer* layer = engine.AddLayer32(index);
    if (layer == nullptr) return false;
    SetLayerProperties(record, *layer);
    if (!ReadLayerPixels(file, s, record, *layer, ignoreColour)) return false;
    FinishLayer(*layer, reduceDepth);
  }
  if (kept == 0 && !ReadMergedLayer(file, s, engine, progress)) return false;
  engine.SetActiveLayer(kept > 0 && s.targetLayer >= 0 ? s.targetLayer : 0);
  return true;
}

}  // namespace tesk
