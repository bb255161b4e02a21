// The ".kw2" reader: the chunk walk, the layer, text and preview chunks and
// the tile-block streams they carry.
#include "docfile/CKWX2Decoder.h"

#include "core/Compression.h"
#include "core/MessageBox.h"
#include "docfile/internal/LegacyDocument.h"
#include "docfile/internal/TileBytes.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/CImageTile.h"
#include "imageio/PreviewImage.h"
#include "platform/TextConvert.h"
#include "vector/CMangaVector.h"

#include <cstring>
#include <limits>
#include <utility>

namespace tesk {
namespace {

using legacy::LoadI32;
using legacy::LoadU32;
using legacy::TChunkEnd;

// Reads a chunked document file into an engine. Decode checks the file header, walks the chunks by
// kind and length, and passes document, layer and text chunks to their readers; DecodePreview
// walks the same chunks but stops at the preview. Their pictures go through ReadStreamImage and
// ReadBlocks, which inflate compressed blocks into tiled images. Between chunks the decoder
// remembers whether a document header was seen and which layer takes the text objects; Decode sets
// this up afresh. A reader's TChunkEnd result decides whether the walk goes on, ends early with
// what it has, or fails.
constexpr std::uint64_t kFileHeaderBytes = 72;
constexpr std::uint64_t kChunkHeaderBytes = 12;
constexpr std::uint64_t kDocumentHeaderBytes = 352;
constexpr std::uint64_t kLayerHeaderBytes = 376;  // kinds 10 and 11
constexpr std::uint64_t kLayer32HeaderBytes = 368;
constexpr std::uint64_t kTextHeaderBytes = 664;
constexpr std::uint64_t kPreviewHeaderBytes = 364;
constexpr std::uint64_t kStreamHeadBytes = 12;
// Of these bytes the reader uses x at 0, y at 4 and the stored data size at 12.
constexpr std::uint64_t kBlockHeaderBytes = 20;

constexpr std::uint32_t kChunkDocument = 0;
constexpr std::uint32_t kChunkLayer1 = 10;
constexpr std::uint32_t kChunkLayer8 = 11;
constexpr std::uint32_t kChunkLayer32 = 12;
constexpr std::uint32_t kChunkText = 30;
constexpr std::uint32_t kChunkPreview = 31;

// Colour kinds of a 1-bit layer.
constexpr std::uint32_t kColourBlack = 10;
constexpr std::uint32_t kColourWhite = 11;

bool IsFileTag(const std::uint8_t* header) { return std::memcmp(header, "KW2 ", 4) == 0; }

// One block's data inflated into out, which it must fill exactly.
bool InflateBlock(std::span<const std::uint8_t> data, std::span<std::uint8_t> out) {
  std::size_t produced = 0;
  // Output that is too short is refused as well, because the rest of the tile would keep whatever
  // it held before.
  return ZlibDecompress(data, out, produced) && produced == out.size();
}

// Blocks that fill a tile of the target go straight into it; the others
// (off the tile grid, at the target's right or bottom edge, or of smaller
// sides) are inflated into a one-tile image and copied in, clipped.
template <class TTiles>
bool ReadBlocks(std::span<const std::uint8_t> stream, TTiles& target) {
  using TTile = typename TTiles::Tile;
  constexpr std::size_t kTileBytes = internal::kTilePixelBytes<TTiles>;
  if (stream.size() < kStreamHeadBytes) return false;
  const std::uint32_t bw = LoadU32(stream.data());
  const std::uint32_t bh = LoadU32(stream.data() + 4);
  const std::uint32_t count = LoadU32(stream.data() + 8);
  // The upper limit keeps a block within one 128 x 128 tile. The lower one also protects the
  // division by bh further down.
  if (bw < 1 || bw > 128 || bh < 1 || bh > 128) return false;
  const bool wholeTiles = bw == 128 && bh == 128;
  const int w = target.GetWidth();
  const int h = target.GetHeight();
  TTiles block;
  TTile narrow;  // a block of smaller sides, rows as the file gives them
  if (!block.Resize(static_cast<int>(bw), static_cast<int>(bh))) return false;
  // The narrow tile is needed only for smaller blocks, so whole-tile streams do without it.
  if (!wholeTiles && !narrow.Resize(static_cast<int>(bw), static_cast<int>(bh))) return false;
  const typename TTiles::BltInfo copy{};
  std::size_t at = kStreamHeadBytes;
  // Every block takes its 20-byte header, so the loop ends with the stream
  // whatever the count says.
  for (std::uint32_t i = 0; i < count; ++i) {
    // at never passes the stream's end, so this subtraction cannot wrap.
    if (stream.size() - at < kBlockHeaderBytes) return false;
    const std::int32_t x = LoadI32(stream.data() + at);
    const std::int32_t y = LoadI32(stream.data() + at + 4);
    const std::uint32_t stored = LoadU32(stream.data() + at + 12);
    at += kBlockHeaderBytes;
    // Compared with what is left rather than as at + stored, so a huge stored size cannot overflow
    // the sum.
    if (stored > stream.size() - at) return false;
    const std::span<const std::uint8_t> data = stream.subspan(at, stored);
    at += stored;
    bool fresh = false;
    // Takes only blocks on the tile grid that lie wholly inside the target. In an image 300 wide x
    // = 128 qualifies (at most 172), while x = 256 goes through the one-tile image and is clipped
    // to 44 columns.
    if (wholeTiles && x >= 0 && y >= 0 && x % 128 == 0 && y % 128 == 0 && x <= w - 128 && y <= h - 128) {
      TTile* tile = target.GetOrCreateTileUncleared(x / 128, y / 128, fresh);
      if (tile == nullptr) return false;
      const std::span<std::uint8_t> pixels = internal::PixelBytes(*tile);
      if (!InflateBlock(data, pixels)) {
        // A fresh tile was handed out uncleared, so after a failed inflate it could still hold
        // uninitialised memory; zeroing it keeps the target readable.
        if (fresh) std::memset(pixels.data(), 0, kTileBytes);
        return false;
      }
      continue;
    }
    TTile* tile = block.GetOrCreateTile(0, 0);  // made once, cleared: narrow rows leave the rest 0
    if (tile == nullptr) return false;
    if (wholeTiles) {
      if (!InflateBlock(data, internal::PixelBytes(*tile))) return false;
    } else {
      if (!InflateBlock(data, internal::PixelBytes(narrow))) return false;
      const std::span<const std::uint8_t> rows = internal::PixelBytes(narrow);
      // The narrow tile's own row length, taken from its size so that it holds for each pixel
      // depth.
      const std::size_t rowBytes = rows.size() / bh;
      const std::span<std::uint8_t> into = internal::PixelBytes(*tile);
      for (std::size_t r = 0; r < bh; ++r) {
        // The narrow tile and the full tile have different row lengths, so the rows are placed one
        // at a time; one copy of the whole block would run them together.
        std::memcpy(into.data() + r * TTiles::kSegmentBytes, rows.data() + r * rowBytes, rowBytes);
      }
    }
    target.Blt(copy, x, y, block, 0, 0, static_cast<int>(bw), static_cast<int>(bh));
  }
  target.FreeEmptyTiles();
  return true;
}

// The stream into an image sized w x h.
template <class TTiles>
TChunkEnd ReadStreamImage(std::span<const std::uint8_t> stream, int w, int h, TTiles& image) {
  // Kept apart from damage because Decode shows the memory warning for this result only.
  if (!image.Resize(w, h)) return TChunkEnd::kOutOfMemory;
  return ReadBlocks(stream, image) ? TChunkEnd::kRead : TChunkEnd::kDamaged;
}

// The fields of a layer header that every depth reads.
struct TLayerHeader {
  std::string name;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t dpi = 0;
  // Only a stored 1 means visible; 0 and other numbers hide the layer.
  bool visible = true;
  // The low byte of a 32-bit field: 255 stays 255, but 256 reads as 0.
  std::uint8_t alpha = 255;
  std::uint32_t colourKind = 0;
  // The top byte is forced to 255 whatever the file holds, so the colour is opaque; transparency
  // comes from alpha.
  std::uint32_t colour = 0;
  bool useColour = false;

  // h needs at least 300 bytes, as the last field read starts at 296. Both layer header sizes are
  // above that, so one constructor serves the three layer kinds.
  explicit TLayerHeader(const std::uint8_t* h)
      : name(legacy::FieldText(h, 256)),
        width(LoadU32(h + 256)),
        height(LoadU32(h + 260)),
        x(LoadI32(h + 264)),
        y(LoadI32(h + 268)),
        dpi(LoadU32(h + 272)),
        visible(LoadU32(h + 276) == 1),
        alpha(static_cast<std::uint8_t>(LoadU32(h + 284))),
        colourKind(LoadU32(h + 288)),
        colour(LoadU32(h + 292) | 0xFF000000u),
        useColour(LoadU32(h + 296) == 1) {}
};

}  // namespace

// Only keeps the path. Decode and DecodePreview each open the file themselves and read from its
// start.
CKWX2Decoder::CKWX2Decoder(std::string path) : path_(std::move(path)) {}

bool CKWX2Decoder::ReadBlocks1(std::span<const std::uint8_t> stream, CImageTile1& target) {
  return ReadBlocks(stream, target);
}
bool CKWX2Decoder::ReadBlocks8(std::span<const std::uint8_t> stream, CImageTile8& target) {
  return ReadBlocks(stream, target);
}
bool CKWX2Decoder::ReadBlocks32(std::span<const std::uint8_t> stream, CImageTile32& target) {
  return ReadBlocks(stream, target);
}

// balloonPending_ is true at the start of Decode and again after the engine's reset, because an
// index kept from before would refer to a layer that is gone.
CMangaLayer* CKWX2Decoder::GetBalloonLayer(CMangaEngine& engine) {
  return legacy::GetBalloonLayer(engine, balloonPending_, balloonIndex_);
}

legacy::TChunkEnd CKWX2Decoder::ReadDocumentHeader(legacy::CLegacyFile& file, std::uint64_t length,
                                                        CMangaEngine& engine, std::uint64_t& total) {
  if (length < kDocumentHeaderBytes) return TChunkEnd::kDamaged;
  std::uint8_t h[kDocumentHeaderBytes];
  // The rest of the chunk is skipped before any field is judged, so the file stands at the next
  // chunk even when a repeated header is ignored.
  if (!file.Read(h, sizeof h) || !file.Skip(length - sizeof h)) return TChunkEnd::kCutShort;
  // A second document header would empty the document read so far.
  if (haveDocument_) return TChunkEnd::kRead;
  const std::uint32_t width = LoadU32(h + 260);
  const std::uint32_t height = LoadU32(h + 264);
  // Checked before the reset and the casts: a refused size leaves the engine as it was, and
  // accepted sides go on as int.
  if (!legacy::IsSideAccepted(width, height)) return TChunkEnd::kDamaged;
  engine.Reset(static_cast<int>(width), static_cast<int>(height));
  const std::uint32_t dpi = LoadU32(h + 256);
  // A resolution beyond the int range is passed on as 0 instead of turning negative in the cast.
  engine.SetDpi(dpi > static_cast<std::uint32_t>(std::numeric_limits<int>::max()) ? 0 : static_cast<int>(dpi));
  // The layers read before went with the reset, a balloon layer among them.
  balloonPending_ = true;
  haveDocument_ = true;
  // Widened before adding, so two large 32-bit counts cannot wrap. The sum serves only the
  // progress report; the walk itself ends with the file.
  total = std::uint64_t{LoadU32(h + 276)} + LoadU32(h + 284);
  return TChunkEnd::kRead;
}

legacy::TChunkEnd CKWX2Decoder::ReadLayer(legacy::CLegacyFile& file, std::uint32_t kind, std::uint64_t length,
                                               CMangaEngine& engine, bool refresh) {
  const std::uint64_t headerBytes = kind == kChunkLayer32 ? kLayer32HeaderBytes : kLayerHeaderBytes;
  if (length < headerBytes) return TChunkEnd::kDamaged;
  // Sized for the longer header and zeroed: a 32-bit layer fills 368 bytes and leaves the last 8
  // at 0.
  std::uint8_t h[kLayerHeaderBytes] = {};
  TByteBlock stream;
  bool outOfMemory = false;
  // Header and stream are both consumed before the fields are checked, so the early kRead returns
  // below leave the file at the next chunk.
  if (!file.Read(h, headerBytes) || !file.ReadBlock(length - headerBytes, stream, outOfMemory)) {
    return legacy::ShortRead(outOfMemory);
  }
  const TLayerHeader header(h);
  if (!legacy::IsSideAccepted(header.width, header.height)) return TChunkEnd::kDamaged;
  const std::span<const std::uint8_t> blocks(stream.get(), length - headerBytes);
  const int w = static_cast<int>(header.width);
  const int hh = static_cast<int>(header.height);

  // A resolution that is no resolution is the document's, as for objects.
  const int dpi = legacy::ObjectDpi(header.dpi, engine.GetDpi());
  // A 1-bit image becomes a pixel layer whatever its resolution. The other depths do so only at
  // the document's: in a 600 dpi document an 8-bit image of 300 dpi takes the object path below.
  if (kind == kChunkLayer1 || dpi == engine.GetDpi()) {
    // A layer beyond the limit still counts as read, so the chunks after it are not lost.
    if (engine.GetLayerCount() >= kMaxLayers) return TChunkEnd::kRead;  // dropped
    int index = 0;
    CMangaLayer* layer = kind == kChunkLayer1   ? engine.AddLayer1(index)
                         : kind == kChunkLayer8 ? engine.AddLayer8(index)
                                                : engine.AddLayer32(index);
    if (layer == nullptr) return TChunkEnd::kRead;
    TChunkEnd read = TChunkEnd::kRead;
    if (kind == kChunkLayer1) {
      read = ReadStreamImage(blocks, w, hh, layer->pixels1);
      if (header.colourKind == kColourBlack) layer->prop.color = 0xFF000000u;
      if (header.colourKind == kColourWhite) layer->prop.color = 0xFFFFFFFFu;
      // Must come last: an explicit colour overrides the black or white chosen by colourKind. When
      // none of the three tests holds, the layer keeps the colour it was created with.
      if (header.useColour) layer->prop.color = header.colour;
    } else if (kind == kChunkLayer8) {
      read = ReadStreamImage(blocks, w, hh, layer->pixels8);
      layer->prop.color = header.colour;
    } else {
      read = ReadStreamImage(blocks, w, hh, layer->pixels32);
    }
    // The layer is already in the engine at this point and stays there; the failure reaches
    // Decode, which returns false.
    if (read != TChunkEnd::kRead) return read;
    layer->SetName(header.name);
    layer->prop.alpha = header.alpha;
    layer->prop.visible = header.visible;
    if (!legacy::PlaceLayer(*layer, header.x, header.y)) return TChunkEnd::kDamaged;
    if (refresh) legacy::RefreshLayer(*layer);
    return TChunkEnd::kRead;
  }

  // Another resolution: an image object on a vector layer of its own, 8-bit
  // values as black ink with the value as alpha.
  CImageTile32 picture;
  if (kind == kChunkLayer8) {
    CImageTile8 ink;
    if (const TChunkEnd read = ReadStreamImage(blocks, w, hh, ink); read != TChunkEnd::kRead) return read;
    // Needed in this branch alone, since picture is painted into here; for a 32-bit chunk
    // ReadStreamImage gives it its size.
    if (!picture.Resize(w, hh)) return TChunkEnd::kOutOfMemory;
    TBltInfo32 paint;
    paint.op = kBltOpSourceOver;
    paint.paintColor = 0xFF000000u;
    picture.BltFromTile8(paint, 0, 0, ink);
  } else if (const TChunkEnd read = ReadStreamImage(blocks, w, hh, picture); read != TChunkEnd::kRead) {
    return read;
  }
  int index = 0;
  // The pictures are complete before this layer is added, so a damaged stream leaves no empty
  // vector layer behind.
  CMangaLayer* layer = engine.AddLayerVector(index);
  if (layer == nullptr) return TChunkEnd::kRead;  // 256 layers: dropped
  layer->SetName(header.name);
  CMangaVector* object = legacy::AddImageObject32(engine, *layer, picture, header.name, header.x, header.y, dpi);
  if (object == nullptr) return TChunkEnd::kOutOfMemory;
  object->prop.alpha = header.alpha;
  if (kind == kChunkLayer8) {
    object->prop.visible = header.visible;
    object->prop.color = header.colour;
  }
  return TChunkEnd::kRead;
}

legacy::TChunkEnd CKWX2Decoder::ReadText(legacy::CLegacyFile& file, std::uint64_t length, CMangaEngine& engine,
                                              const CFontList* fonts) {
  if (length < kTextHeaderBytes) return TChunkEnd::kDamaged;
  std::uint8_t h[kTextHeaderBytes];
  if (!file.Read(h, sizeof h)) return TChunkEnd::kCutShort;
  const std::uint32_t textBytes = LoadU32(h + 584);
  // Makes the later subtractions safe from wrapping. A chunk of 1000 bytes has 336 after its
  // header; with 100 bytes of text the bitmap stream gets the other 236.
  if (textBytes > length - kTextHeaderBytes) return TChunkEnd::kDamaged;
  TByteBlock text;
  TByteBlock stream;
  bool outOfMemory = false;
  // The text comes before the bitmap stream in the file, so the two reads must keep this order.
  if (!file.ReadBlock(textBytes, text, outOfMemory) ||
      !file.ReadBlock(length - kTextHeaderBytes - textBytes, stream, outOfMemory)) {
    return legacy::ShortRead(outOfMemory);
  }
  const std::uint32_t w = LoadU32(h + 256);
  const std::uint32_t hh = LoadU32(h + 260);
  if (!legacy::IsSideAccepted(w, hh)) return TChunkEnd::kDamaged;
  CImageTile1 bitmap;
  const TChunkEnd read = ReadStreamImage({stream.get(), length - kTextHeaderBytes - textBytes}, static_cast<int>(w),
                                         static_cast<int>(hh), bitmap);
  // The bitmap is decoded before a balloon layer is asked for, so a damaged text chunk does not
  // cause one to be made.
  if (read != TChunkEnd::kRead) return read;
  CMangaLayer* balloon = GetBalloonLayer(engine);
  if (balloon == nullptr) return TChunkEnd::kRead;  // dropped
  // Fills the text's properties from the raw header. The three offsets say where this format keeps
  // the character size, the bold flag and the face.
  legacy::TStoredText t = legacy::ReadStoredText(h, {.charSize = 300, .bold = 316, .face = 328});
  const std::string lines =
      platform::RepairCp932Text({reinterpret_cast<const char*>(text.get()), textBytes});
  t.lines = legacy::SplitTextLines(lines, false);
  // t only points at the local bitmap, so it must not be used after this function returns.
  t.bitmap = &bitmap;
  legacy::AddTextObject(engine, *balloon, fonts, t);  // a full balloon layer drops it
  return TChunkEnd::kRead;
}

// Gives false for a file that does not open or has another tag, for a damaged chunk, for lack of
// memory and when no document header was read. A file that merely ends early gives true with the
// chunks read up to there, provided the document header was among them. On false the engine may
// already hold part of the document, so the caller must not take it as unchanged.
bool CKWX2Decoder::Decode(CMangaEngine& engine, const CFontList* fonts, bool refresh, ProgressCallback progress) {
  legacy::CLegacyFile file;
  std::uint8_t header[kFileHeaderBytes];
  if (!file.Open(path_) || !file.Read(header, sizeof header) || !IsFileTag(header)) return false;
  balloonPending_ = true;
  haveDocument_ = false;
  // Stands in as the progress total until the document header supplies the real count.
  std::uint64_t total = 1;
  // index counts chunks of every kind, skipped ones included.
  for (std::uint64_t index = 0; file.Left() > 0; ++index) {
    std::uint8_t chunk[kChunkHeaderBytes];
    if (!file.Read(chunk, sizeof chunk)) break;
    const std::uint32_t kind = LoadU32(chunk);
    const std::uint64_t length = LoadU32(chunk + 8);
    // Leaves the loop instead of failing, so the layers before an incomplete last chunk are kept.
    // It also means no reader is given a length beyond the file.
    if (length > file.Left()) break;  // cut short by the end of the file
    TChunkEnd end = TChunkEnd::kRead;
    switch (kind) {
      case kChunkDocument: end = ReadDocumentHeader(file, length, engine, total); break;
      case kChunkLayer1:
      case kChunkLayer8:
      case kChunkLayer32: end = ReadLayer(file, kind, length, engine, refresh); break;
      case kChunkText: end = ReadText(file, length, engine, fonts); break;
      default: end = file.Skip(length) ? TChunkEnd::kRead : TChunkEnd::kCutShort; break;
    }
    // Handled before the failure test below, which would otherwise turn a short file into an
    // error. Lack of memory shows its warning and then fails just as damage does, only that damage
    // fails silently.
    if (end == TChunkEnd::kCutShort) break;
    if (end == TChunkEnd::kOutOfMemory) ShowOutOfMemoryWarning();
    if (end != TChunkEnd::kRead) return false;
    legacy::ReportCount(progress, index, total);
  }
  // Layers alone are not enough: without a document header the engine was never given the file's
  // page size.
  if (!haveDocument_) return false;
  // A document with no layer chunks, or whose layers were dropped, gets one 1-bit layer so that
  // there is something to draw on.
  if (engine.GetLayerCount() == 0) {
    int index = 0;
    engine.AddLayer1(index);
  }
  // Pixel layers were refreshed as they were read. Vector layers wait until here because later
  // text chunks can still add objects to them.
  if (refresh) legacy::RefreshVectorLayers(engine);
  return true;
}

// width and height take the document's size, not the preview's, and are set only when the document
// header comes before the preview. They may already be set when the result is false.
bool CKWX2Decoder::DecodePreview(CImage32& image, int& width, int& height) {
  legacy::CLegacyFile file;
  std::uint8_t header[kFileHeaderBytes];
  if (!file.Open(path_) || !file.Read(header, sizeof header) || !IsFileTag(header)) return false;
  bool sized = false;
  std::uint64_t length = 0;
  for (;;) {
    std::uint8_t chunk[kChunkHeaderBytes];
    // Running out of chunks means that there is no preview, so here the end of the file is a
    // failure, unlike in Decode.
    if (!file.Read(chunk, sizeof chunk)) return false;
    const std::uint32_t kind = LoadU32(chunk);
    length = LoadU32(chunk + 8);
    if (kind == kChunkPreview) break;
    if (kind == kChunkDocument && !sized) {
      std::uint8_t h[kDocumentHeaderBytes];
      if (length < sizeof h || !file.Read(h, sizeof h)) return false;
      // A side beyond the int range is reported as the largest int instead of turning negative; no
      // image is allocated from it.
      width = static_cast<int>(std::min<std::uint32_t>(LoadU32(h + 260), std::numeric_limits<int>::max()));
      height = static_cast<int>(std::min<std::uint32_t>(LoadU32(h + 264), std::numeric_limits<int>::max()));
      sized = true;
      // The header part is already consumed, so the skip below must pass over only what remains;
      // the full length would overshoot into the next chunk.
      length -= sizeof h;
    }
    // Every other chunk is passed over by its length.
    if (!file.Skip(length)) return false;
  }
  std::uint8_t h[kPreviewHeaderBytes];
  if (length < sizeof h || !file.Read(h, sizeof h)) return false;
  const std::uint32_t pw = LoadU32(h + 256);
  const std::uint32_t ph = LoadU32(h + 260);
  // The product is formed in 64 bits, as two accepted sides times 4 could exceed 32. The budget is
  // applied before the stream is read or a picture allocated.
  if (!legacy::IsSideAccepted(pw, ph) || std::uint64_t{pw} * ph * 4 > kPreviewBudgetBytes) return false;
  TByteBlock stream;
  bool outOfMemory = false;
  CImageTile32 tiles;
  if (!file.ReadBlock(length - sizeof h, stream, outOfMemory) ||
      ReadStreamImage({stream.get(), length - sizeof h}, static_cast<int>(pw), static_cast<int>(ph), tiles) !=
          TChunkEnd::kRead) {
    return false;
  }
  CImage32 preview;
  if (!preview.Resize(static_cast<int>(pw), static_cast<int>(ph)) || preview.Pixels().empty()) return false;
  BlendTilesToImage32(TBltInfo32(), preview, 0, 0, tiles);
  // Everything up to here works on local images, so a preview that fails earlier leaves the
  // caller's image untouched.
  return image.Copy(preview);
}

bool DecodeKw2File(CMangaEngine& engine, const std::string& path, const CFontList* fonts, ProgressCallback progress) {
  CKWX2Decoder decoder(path);
  // Always asks for the refresh, so layers come back ready for display; a caller that wants to do
  // without it uses the class directly.
  return decoder.Decode(engine, fonts, true, progress);
}

bool DecodeKw2Preview(CImage32& image, const std::string& path, int& width, int& height) {
  CKWX2Decoder decoder(path);
  return decoder.DecodePreview(image, width, height);
}

}  // namespace tesk
