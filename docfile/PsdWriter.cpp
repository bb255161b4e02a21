// The PSD writer: the form chosen from the document, the sections in order,
// the layer records with their channels, and the merged image composited
// once per strip of rows.
#include "docfile/PsdWriter.h"

#include "core/CFileSeek.h"
#include "core/CStringMerge.h"
#include "core/MessageBox.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/NRECT.h"
#include "platform/TextConvert.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

namespace tesk {
namespace {

constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr int kMergedStripRows = 128;
constexpr int kMaxNameBytes = 255;
constexpr std::array<std::uint16_t, 4> kChannelIds{0, 1, 2, 0xFFFF};  // red, green, blue, transparency

enum class TPsdForm { kLayered, kFlatRgb, kFlatGrey, kFlatBitmap };

struct TFormHead {
  std::uint16_t channels;
  std::uint16_t depth;
  std::uint16_t mode;
};

TFormHead HeadOf(TPsdForm form) {
  switch (form) {
    case TPsdForm::kFlatGrey:
      return {1, 8, 1};
    case TPsdForm::kFlatBitmap:
      return {1, 1, 0};
    default:
      return {4, 8, 3};
  }
}

// A flat file keeps nothing of a layer but its pixels: a layer whose colour,
// halftone dots, opacity, visibility or place show in the document gets its
// record, or the file would show it otherwise than the document does.
TPsdForm ChooseForm(const CMangaEngine& document) {
  if (document.GetLayerCount() != 1) return TPsdForm::kLayered;
  const CMangaLayer& layer = *document.GetLayer(0);
  const TMangaLayerProp& prop = layer.prop;
  if (layer.kind == kLayerKindVector || prop.ofsx != 0 || prop.ofsy != 0 || !prop.visible || prop.alpha != 255 ||
      layer.GetWidth() != document.GetWidth() || layer.GetHeight() != document.GetHeight()) {
    return TPsdForm::kLayered;
  }
  if (layer.kind == kLayerKind32) {
    return HasTransparentPixel(layer.pixels32) ? TPsdForm::kLayered : TPsdForm::kFlatRgb;
  }
  if (prop.color != kOpaqueBlack) return TPsdForm::kLayered;
  if (layer.kind == kLayerKind8) return prop.halftoneType == 0 ? TPsdForm::kFlatGrey : TPsdForm::kLayered;
  return TPsdForm::kFlatBitmap;
}

// The bytes of the name that fit the record's length byte, never ending
// inside a double-byte character.
std::size_t NameBytes(const std::string& name) {
  std::size_t n = 0;
  while (n < name.size()) {
    const std::size_t next = n + (platform::IsCp932LeadByte(static_cast<unsigned char>(name[n])) ? 2 : 1);
    if (next > kMaxNameBytes) break;
    n = std::min(next, name.size());
  }
  return n;
}

// One layer as the file holds it: the image its channels come from and the
// content rectangle in layer coordinates.
struct TLayerPlan {
  CMangaLayer* layer = nullptr;
  std::unique_ptr<CImageTile32> objects;  // a vector layer's objects drawn at canvas size
  NRECT rect;
  std::array<std::uint32_t, 4> lengthAt{};  // where the channel lengths stand in the records
};

NRECT ContentOf(const TLayerPlan& plan, const CMangaEngine& document) {
  const CMangaLayer& layer = *plan.layer;
  NRECT rect;
  if (plan.objects) {
    rect = ContentBoundsTile32(*plan.objects);
  } else if (layer.kind == kLayerKind32) {
    rect = ContentBoundsTile32(layer.pixels32);
  } else if (layer.kind == kLayerKind8) {
    rect = layer.pixels8.GetContentBounds();
  } else {
    rect = ContentBoundsTile1(layer.pixels1);
  }
  // Content may reach far past the canvas; a layer wider than the format
  // allows keeps what lies on the canvas.
  if (rect.width > kMaxPsdSide || rect.height > kMaxPsdSide) {
    rect.Intersect(rect, NRECT(-layer.prop.ofsx, -layer.prop.ofsy, document.GetWidth(), document.GetHeight()));
  }
  return rect.IsEmpty() ? NRECT(0, 0, 1, 1) : rect;
}

bool AppendRecord(CStringMerge& records, TLayerPlan& plan) {
  const TMangaLayerProp& prop = plan.layer->prop;
  const std::int64_t top = std::int64_t{plan.rect.y} + prop.ofsy;
  const std::int64_t left = std::int64_t{plan.rect.x} + prop.ofsx;
  bool ok = true;
  const auto put = [&](std::uint32_t value, int bytes) { ok = ok && AppendPsdValue(records, value, bytes) != 0; };
  put(static_cast<std::uint32_t>(top), 4);
  put(static_cast<std::uint32_t>(left), 4);
  put(static_cast<std::uint32_t>(top + plan.rect.height), 4);
  put(static_cast<std::uint32_t>(left + plan.rect.width), 4);
  put(static_cast<std::uint32_t>(kChannelIds.size()), 2);
  for (std::size_t c = 0; c < kChannelIds.size(); ++c) {
    put(kChannelIds[c], 2);
    plan.lengthAt[c] = records.GetSize();
    put(0, 4);  // filled in once the channel is written
  }
  ok = ok && records.AppendString("8BIMnorm") == 8;
  const std::uint32_t flags = (prop.protectAlpha ? 1u : 0u) | (prop.visible ? 0u : 2u) | 8u;
  put(prop.alpha, 1);
  put(prop.clipping ? 1 : 0, 1);
  put(flags, 1);
  put(0, 1);
  const std::size_t nameBytes = NameBytes(prop.name);
  const std::size_t nameField = (1 + nameBytes + 3) / 4 * 4;
  put(static_cast<std::uint32_t>(8 + nameField), 4);
  put(0, 4);  // no mask data
  put(0, 4);  // no blending ranges
  put(static_cast<std::uint32_t>(nameBytes), 1);
  ok = ok && records.AppendString(std::string_view(prop.name).substr(0, nameBytes)) == nameBytes;
  for (std::size_t i = 1 + nameBytes; i < nameField; ++i) put(0, 1);
  return ok;
}

std::int64_t WriteLayerChannel(CFileSeek& file, const TLayerPlan& plan, int channel, const TPsdSaveOption& options) {
  const CMangaLayer& layer = *plan.layer;
  const NRECT& r = plan.rect;
  const bool pack = options.compress;
  const std::uint32_t colour =
      options.forceLayerColour ? CMangaEngine::ToBlackOrWhite(layer.prop.color) : layer.prop.color;
  if (plan.objects) return WritePsdChannel32(file, *plan.objects, channel, pack, r.x, r.y, r.width, r.height);
  if (layer.kind == kLayerKind32) {
    return WritePsdChannel32(file, layer.pixels32, channel, pack, r.x, r.y, r.width, r.height);
  }
  if (layer.kind == kLayerKind8 && (layer.prop.halftoneType == 0 || options.ignoreHalftone)) {
    return WritePsdChannel8(file, layer.pixels8, colour, channel, pack, r.x, r.y, r.width, r.height);
  }
  // 1-bit layers, and the halftone dots of an 8-bit one.
  return WritePsdChannel1(file, layer.pixels1, colour, channel, pack, r.x, r.y, r.width, r.height);
}

bool WriteAt(CFileSeek& file, std::int64_t at, std::span<const std::uint32_t> values) {
  const std::int64_t end = file.GetPosition();
  bool ok = file.SeekTo(at);
  for (const std::uint32_t v : values) ok = ok && WritePsdValue(file, v, 4);
  return file.SeekTo(end) && ok;
}

// The layer and mask section of the layered form.
bool WriteLayerSection(CFileSeek& file, CMangaEngine& document, const TPsdSaveOption& options,
                       ProgressCallback progress) {
  const int count = document.GetLayerCount();
  std::vector<TLayerPlan> plans(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    TLayerPlan& plan = plans[static_cast<std::size_t>(i)];
    plan.layer = document.GetLayer(i);
    if (plan.layer->kind == kLayerKindVector) {
      plan.objects.reset(new (std::nothrow) CImageTile32());
      if (!plan.objects || !plan.objects->Resize(document.GetWidth(), document.GetHeight()) ||
          !plan.layer->RasterizeToImage32(*plan.objects, progress)) {
        return false;
      }
    }
    plan.rect = ContentOf(plan, document);
  }

  CStringMerge records;
  bool ok = AppendPsdValue(records, static_cast<std::uint32_t>(count), 2) != 0;
  for (int i = 0; i < count && ok; ++i) {
    ReportProgress(progress, i, count);
    ok = AppendRecord(records, plans[static_cast<std::size_t>(i)]);
  }
  if (!ok) return false;
  const std::int64_t sectionAt = file.GetPosition();
  WritePsdValue(file, 0, 4);
  WritePsdValue(file, 0, 4);
  const std::int64_t recordsAt = file.GetPosition();
  file.Write(records.GetData(), static_cast<std::int32_t>(records.GetSize()));

  const std::uint32_t compression = options.compress ? 1 : 0;
  int done = 0;
  for (const TLayerPlan& plan : plans) {
    for (int c = 0; c < 4 && !file.WriteFailed(); ++c, ++done) {
      ReportProgress(progress, done, 4 * count);
      WritePsdValue(file, compression, 2);
      const std::int64_t bytes = WriteLayerChannel(file, plan, c, options);
      const std::array<std::uint32_t, 1> length{static_cast<std::uint32_t>(2 + bytes)};
      if (bytes < 0 || !WriteAt(file, recordsAt + plan.lengthAt[static_cast<std::size_t>(c)], length)) return false;
    }
  }
  if (file.GetPosition() % 2 != 0) WritePsdValue(file, 0, 1);
  WritePsdValue(file, 0, 4);  // no global layer mask
  const auto total = static_cast<std::uint32_t>(file.GetPosition() - sectionAt);
  const std::array<std::uint32_t, 2> lengths{total - 4, total - 12};
  return WriteAt(file, sectionAt, lengths) && !file.WriteFailed();
}

// The merged image of the layered form: the composite on transparency, each
// strip of rows composited once and split into its four channels.
bool WriteMergedImage(CFileSeek& file, CMangaEngine& document, bool packBits, ProgressCallback progress) {
  const int width = document.GetWidth();
  const int height = document.GetHeight();
  CImage32 strip;
  if (!strip.Resize(width, kMergedStripRows)) return false;
  TCompositeOption composite;
  composite.background = 0;
  CPsdRowWriter rows(file, packBits, 4, height, true);
  if (!rows.Begin()) return false;
  std::vector<std::uint8_t> samples(static_cast<std::size_t>(width));
  for (int top = 0; top < height && !file.WriteFailed(); top += kMergedStripRows) {
    document.CompositeStrip(strip, composite, top / kMergedStripRows, 0);
    for (int y = top; y < std::min(height, top + kMergedStripRows); ++y) {
      const std::uint32_t* pixels = strip.GetPtr(0, y - top);
      for (int c = 0; c < 4; ++c) {
        GatherPsdChannel(pixels, width, c, samples.data());
        rows.PutRow(c, y, samples);
      }
    }
    ReportProgress(progress, std::min(height, top + kMergedStripRows), height);
  }
  return rows.Finish();
}

bool WriteHeader(CFileSeek& file, const CMangaEngine& document, TPsdForm form) {
  const TFormHead head = HeadOf(form);
  file.Write("8BPS", 4);
  WritePsdValue(file, 1, 2);
  constexpr std::array<std::uint8_t, 6> kReserved{};
  file.Write(kReserved.data(), static_cast<std::int32_t>(kReserved.size()));
  WritePsdValue(file, head.channels, 2);
  WritePsdValue(file, static_cast<std::uint32_t>(document.GetHeight()), 4);
  WritePsdValue(file, static_cast<std::uint32_t>(document.GetWidth()), 4);
  WritePsdValue(file, head.depth, 2);
  WritePsdValue(file, head.mode, 2);
  return WritePsdValue(file, 0, 4);  // no colour-mode data
}

bool WriteResources(CFileSeek& file, const CMangaEngine& document, const CImage32* thumbnail,
                    const JpegEncodeCallback& encoder) {
  CStringMerge resolution;
  CStringMerge target;
  CStringMerge picture;
  const int current = document.GetLayerCount() > 0 ? document.GetCurrentLayerIndex() : -1;
  if (!MakePsdResolutionResource(resolution, document.GetDpi()) || !MakePsdTargetLayerResource(target, current)) {
    return false;
  }
  // A thumbnail that did not encode is left out, not written empty.
  if (thumbnail != nullptr && !MakePsdThumbnailResource(picture, *thumbnail, encoder)) picture.Reset();
  WritePsdValue(file, resolution.GetSize() + target.GetSize() + picture.GetSize(), 4);
  for (const CStringMerge* block : {&resolution, &target, &picture}) {
    if (block->GetSize() > 0) file.Write(block->GetData(), static_cast<std::int32_t>(block->GetSize()));
  }
  return !file.WriteFailed();
}

bool WriteImageData(CFileSeek& file, CMangaEngine& document, TPsdForm form, bool packBits,
                    ProgressCallback progress) {
  WritePsdValue(file, packBits ? 1 : 0, 2);
  const CMangaLayer* layer = document.GetLayer(0);
  switch (form) {
    case TPsdForm::kFlatRgb:
      return WritePsdFlatImage(file, layer->pixels32, packBits, progress);
    case TPsdForm::kFlatGrey:
      return WritePsdFlatImage(file, layer->pixels8, packBits, progress);
    case TPsdForm::kFlatBitmap:
      return WritePsdFlatImage(file, layer->pixels1, packBits, progress);
    default:
      return WriteMergedImage(file, document, packBits, progress);
  }
}

}  // namespace

bool WritePsdFile(const std::string& path, CMangaEngine& document, const TPsdSaveOption& options,
                  const CImage32* thumbnail, const JpegEncodeCallback& encoder, ProgressCallback progress) {
  if (document.GetWidth() > kMaxPsdSide || document.GetHeight() > kMaxPsdSide) return false;
  const TPsdForm form = ChooseForm(document);
  CFileSeek file;
  if (!file.OpenReplacing(path)) return false;
  bool ok = WriteHeader(file, document, form) && WriteResources(file, document, thumbnail, encoder);
  if (ok && form == TPsdForm::kLayered) {
    ok = WriteLayerSection(file, document, options, progress);
  } else if (ok) {
    ok = WritePsdValue(file, 0, 4);  // no layer section
  }
  ok = ok && WriteImageData(file, document, form, options.compress, progress);
  document.ClearCompositeCache();
  return ok && file.Commit();  // without Commit the new file goes with file
}

}  // namespace tesk
