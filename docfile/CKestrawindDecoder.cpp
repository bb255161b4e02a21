// The ".kwx" reader: the chunk walk, the layer, image and text chunks, and
// their zlib rows inflated a piece at a time into tiled images.
#include "docfile/CKestrawindDecoder.h"

#include "core/Compression.h"
#include "core/MessageBox.h"
#include "docfile/internal/LegacyDocument.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/CImageTile.h"
#include "image/TileRowBlocks.h"
#include "platform/TextConvert.h"
#include "vector/CMangaVector.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace tesk {
namespace {

using legacy::LoadI32;
using legacy::LoadU32;
using legacy::TChunkEnd;

// Decode reads this block whole before anything else. It takes the resolution at 272, the canvas
// sides at 276 and 280, and two counts at 292 and 300 from it.
constexpr std::uint64_t kFileHeaderBytes = 316;
// Of this header only the length at 8 and the kind at 12 are used. The length counts these 16
// bytes too.
constexpr std::uint64_t kChunkHeaderBytes = 16;
// Rows are inflated about this many bytes at a time.
constexpr std::uint64_t kPieceBytes = 64 * 1024;

// Chunk kinds and the size of the header each has after the chunk header.
constexpr std::uint32_t kChunkLayer = 0;
constexpr std::uint32_t kChunkImage32 = 1;
constexpr std::uint32_t kChunkText = 2;
constexpr std::uint32_t kChunkBitmap3 = 3;
constexpr std::uint32_t kChunkNote = 4;
constexpr std::uint32_t kChunkBitmapLayer = 5;
constexpr std::uint32_t kChunkBitmap6 = 6;
constexpr std::uint32_t kChunkImage8 = 7;
constexpr std::uint32_t kChunkMultiply32 = 8;
// Indexed by chunk kind, 0 to 8, so a kind must be known to be in that range before it is looked
// up; the switch in Decode sees to that. An entry has to reach past the last field read from its
// header: kind 7 reads its inflated length at 364 to 367, which needs all 368 bytes.
constexpr std::uint64_t kKindHeaderBytes[] = {308, 308, 596, 292, 276, 324, 308, 368, 364};
// Must stay the largest entry of the table above, since the readers use one stack buffer of this
// size for whichever kind they handle.
constexpr std::uint64_t kLargestKindHeader = 596;

// Colour kinds of a 1-bit layer.
constexpr std::uint32_t kColourWhite = 1;
constexpr std::uint32_t kColourInverse = 2;

// The image's rows, rowBytes each, inflated piece by piece; each row goes
// through store (which may change it) into the target. No data leaves the
// target empty; otherwise the stated inflated length must hold every row,
// and the data must give them all.
template <class TTiles, class TStore>
TChunkEnd InflateRows(std::span<const std::uint8_t> stored, std::uint64_t inflated, std::uint64_t rowBytes,
                     TTiles& target, TStore store) {
  const auto rows = static_cast<std::uint64_t>(target.GetHeight());
  if (rows == 0) return TChunkEnd::kDamaged;
  if (stored.empty()) return TChunkEnd::kRead;
  // A stated length above what the rows need is accepted, and the surplus is never inflated.
  if (inflated < rows * rowBytes) return TChunkEnd::kDamaged;
  if (!legacy::CanInflateTo(stored.size(), rows * rowBytes)) return TChunkEnd::kDamaged;
  // At least one row, even when a row is longer than a piece. A 32-bit row of 1000 pixels is 4000
  // bytes, so 65536 / 4000 gives 16 rows, 64000 bytes at a time. rowBytes must not be 0 here.
  const std::uint64_t perPiece = std::max<std::uint64_t>(1, kPieceBytes / rowBytes);
  const TByteBlock piece = AllocateBytes(static_cast<std::size_t>(perPiece * rowBytes), false);
  if (!piece) return TChunkEnd::kOutOfMemory;
  CZlibInflater inflater(stored);
  // The inner loop advances y, row by row; the last piece holds just the rows that remain. With
  // 100 rows and 16 per piece, six full pieces are followed by one of 4.
  for (std::uint64_t y = 0; y < rows;) {
    const std::uint64_t n = std::min(perPiece, rows - y);
    const auto bytes = static_cast<std::size_t>(n * rowBytes);
    std::size_t produced = 0;
    // A stream that ends early may inflate without an error, so the produced count is compared as
    // well.
    if (!inflater.Inflate({piece.get(), bytes}, produced) || produced != bytes) return TChunkEnd::kDamaged;
    for (std::uint64_t r = 0; r < n; ++r, ++y) {
      // The span points into the piece buffer, which the next Inflate overwrites, so store has to
      // finish with the row before it returns.
      store(static_cast<int>(y), std::span<std::uint8_t>(piece.get() + r * rowBytes, rowBytes));
    }
  }
  // A tile that could not be had does not stop the loop; it is asked for once here, after all rows
  // were stored.
  return target.MissedTile() ? TChunkEnd::kOutOfMemory : TChunkEnd::kRead;
}

// Rows are packed eight pixels to a byte and rounded up: a width of 1001 gives (1001 + 7) / 8 =
// 126 bytes. The target must already have its size, as the row length and the row count both come
// from it.
TChunkEnd InflateBits(std::span<const std::uint8_t> stored, std::uint32_t inflated, CImageTile1& target) {
  const std::uint64_t rowBytes = (static_cast<std::uint64_t>(target.GetWidth()) + 7) / 8;
  return InflateRows(stored, inflated, rowBytes, target,
                     [&target](int y, std::span<std::uint8_t> row) { StoreImageRow1(target, y, row); });
}

// The stored data of a chunk: nothing is read for a length of 0.
bool ReadStored(legacy::CLegacyFile& file, std::uint32_t length, TByteBlock& data, bool& outOfMemory) {
  outOfMemory = false;
  // With a length of 0 data stays null and the call succeeds; the callers then pass an empty span,
  // which InflateRows takes as an empty image.
  return length == 0 || file.ReadBlock(length, data, outOfMemory);
}

}  // namespace

CKestrawindDecoder::CKestrawindDecoder(std::string path) : path_(std::move(path)) {}

// The caller sizes the target first. Damage and lack of memory both come back as false, while
// empty stored data gives true and leaves the target as it was.
bool CKestrawindDecoder::InflateToTile1(std::span<const std::uint8_t> stored, std::uint32_t inflated,
                                        CImageTile1& target) {
  return InflateBits(stored, inflated, target) == TChunkEnd::kRead;
}

CMangaLayer* CKestrawindDecoder::GetBalloonLayer(CMangaEngine& engine) {
  return legacy::GetBalloonLayer(engine, balloonPending_, balloonIndex_);
}

// Replaces the contents of list and returns the number of lines.
int CKestrawindDecoder::SplitLines(std::string_view text, std::vector<std::string>& list) {
  list = legacy::SplitTextLines(text, true);
  return static_cast<int>(list.size());
}

// Kinds 0 and 5: a 1-bit layer, from the whole layer image or from a bitmap
// placed inside one.
legacy::TChunkEnd CKestrawindDecoder::ReadLayer1(legacy::CLegacyFile& file, std::uint32_t kind,
                                                            CMangaEngine& engine) {
  const bool placed = kind == kChunkBitmapLayer;
  std::uint8_t h[kLargestKindHeader];
  if (!file.Read(h, kKindHeaderBytes[kind])) return TChunkEnd::kCutShort;
  // The 16 bytes are the bitmap's x, y, width and height at 264 to 279. They push the later fields
  // back, so the visible flag at 272 in kind 0 is at 288 in kind 5.
  const std::size_t fields = placed ? 16 : 0;  // kind 5 holds the bitmap's place first
  const std::uint32_t stored = LoadU32(h + (placed ? 316 : 300));
  const std::uint32_t inflated = LoadU32(h + (placed ? 320 : 304));
  TByteBlock data;
  bool outOfMemory = false;
  // The data are read before the sides are checked, so a chunk cut off by the end of the file
  // counts as cut short, which keeps the earlier layers, even if its sides are bad too.
  if (!ReadStored(file, stored, data, outOfMemory)) return legacy::ShortRead(outOfMemory);
  const std::uint32_t w = LoadU32(h + 256);
  const std::uint32_t hh = LoadU32(h + 260);
  const std::uint32_t bw = placed ? LoadU32(h + 272) : w;
  const std::uint32_t bh = placed ? LoadU32(h + 276) : hh;
  // Checked while still unsigned, before the casts to int and before any image is sized.
  if (!legacy::IsSideAccepted(w, hh) || !legacy::IsSideAccepted(bw, bh)) return TChunkEnd::kDamaged;

  CImageTile1 bitmap;
  if (!bitmap.Resize(static_cast<int>(bw), static_cast<int>(bh))) return TChunkEnd::kOutOfMemory;
  const TChunkEnd read = InflateBits({data.get(), stored}, inflated, bitmap);
  if (read != TChunkEnd::kRead) return read;
  int index = 0;
  // The layer is added only after the bitmap has decoded, so a chunk with a bad stream adds none.
  CMangaLayer* layer = engine.AddLayer1(index);
  if (layer == nullptr) return TChunkEnd::kRead;  // 256 layers: dropped
  if (placed) {
    if (!layer->pixels1.Resize(static_cast<int>(w), static_cast<int>(hh))) return TChunkEnd::kOutOfMemory;
    // The bitmap's place is signed and relative to the layer's own image, which has the size w by
    // hh, not that of the canvas.
    layer->pixels1.Blt(TBltInfo(), LoadI32(h + 264), LoadI32(h + 268), bitmap, 0, 0, static_cast<int>(bw),
                       static_cast<int>(bh));
    layer->pixels1.FreeEmptyTiles();
  } else {
    // For kind 0 the bitmap already has the layer's size, so its tiles are handed over instead of
    // being copied.
    layer->pixels1.Swap(bitmap);
  }
  layer->SetName(legacy::FieldText(h, 256));
  // Only the value 1 sets a flag; any other number reads as off. The same holds for the locked
  // flag.
  layer->prop.visible = LoadU32(h + 272 + fields) == 1;
  layer->prop.locked = LoadU32(h + 280 + fields) == 1;
  const std::uint32_t colourKind = LoadU32(h + 276 + fields);
  // Colour kinds other than these two leave the new layer's colour and mode as AddLayer1 set them.
  if (colourKind == kColourWhite) layer->prop.color = 0xFFFFFFFFu;
  if (colourKind == kColourInverse) layer->prop.mode = kLayerModeInverse;
  if (!legacy::PlaceLayer(*layer, LoadI32(h + 264 + fields), LoadI32(h + 268 + fields))) return TChunkEnd::kDamaged;
  // Comes last, once the pixels, properties and position are all in place.
  legacy::RefreshLayer(*layer);
  return TChunkEnd::kRead;
}

// Kinds 1, 8 and 7: an image object on a vector layer of its own.
legacy::TChunkEnd CKestrawindDecoder::ReadImage(legacy::CLegacyFile& file, std::uint32_t kind,
                                                           CMangaEngine& engine) {
  std::uint8_t h[kLargestKindHeader];
  if (!file.Read(h, kKindHeaderBytes[kind])) return TChunkEnd::kCutShort;
  // Where the fields after the opacity lie in each kind's header.
  const std::size_t visibleAt = kind == kChunkImage8 ? 284 : 280;
  const std::size_t lockedAt = kind == kChunkMultiply32 ? 284 : 288;
  // The inflated length follows directly after the stored one, and the two close the header: for
  // kind 8 they lie at 356 and 360, and the header is 364 bytes long.
  const std::size_t storedAt = kind == kChunkImage32 ? 300 : kind == kChunkMultiply32 ? 356 : 360;
  const std::uint32_t stored = LoadU32(h + storedAt);
  const std::uint32_t inflated = LoadU32(h + storedAt + 4);
  TByteBlock data;
  bool outOfMemory = false;
  if (!ReadStored(file, stored, data, outOfMemory)) return legacy::ShortRead(outOfMemory);
  const std::uint32_t w = LoadU32(h + 256);
  const std::uint32_t hh = LoadU32(h + 260);
  if (!legacy::IsSideAccepted(w, hh)) return TChunkEnd::kDamaged;

  CImageTile32 colour;
  CImageTile8 ink;
  // Starts as out of memory so that a failed Resize in either branch falls through to the right
  // result.
  TChunkEnd read = TChunkEnd::kOutOfMemory;
  if (kind == kChunkImage8) {
    if (ink.Resize(static_cast<int>(w), static_cast<int>(hh))) {
      read = InflateRows({data.get(), stored}, inflated, w, ink,
                         [&ink](int y, std::span<std::uint8_t> row) { StoreImageRow8(ink, y, row); });
    }
  } else if (colour.Resize(static_cast<int>(w), static_cast<int>(hh))) {
    // Every pixel of a colour image is opaque.
    read = InflateRows({data.get(), stored}, inflated, std::uint64_t{w} * 4, colour,
                       [&colour](int y, std::span<std::uint8_t> row) {
                         // The fourth byte of each pixel is overwritten in the piece buffer before
                         // the row is stored, so the file's own value there is not used.
                         for (std::size_t i = 3; i < row.size(); i += 4) row[i] = 0xFF;
                         StoreImageRow32(colour, y, row);
                       });
  }
  if (read != TChunkEnd::kRead) return read;

  int index = 0;
  CMangaLayer* layer = engine.AddLayerVector(index);
  if (layer == nullptr) return TChunkEnd::kRead;  // 256 layers: dropped
  const std::string name = legacy::FieldText(h, 256);
  if (kind == kChunkMultiply32) layer->prop.mode = kLayerModeMultiply;
  // Only the low byte of the opacity field is kept.
  layer->prop.alpha = static_cast<std::uint8_t>(LoadU32(h + 276));
  layer->SetName(name);
  layer->prop.visible = LoadU32(h + visibleAt) == 1;
  layer->prop.locked = LoadU32(h + lockedAt) == 1;
  const int x = LoadI32(h + 264);
  const int y = LoadI32(h + 268);
  // Relies on Decode having set the engine's resolution before the first chunk is read.
  const int dpi = legacy::ObjectDpi(LoadU32(h + 272), engine.GetDpi());
  CMangaVector* object = kind == kChunkImage8 ? legacy::AddImageObject8(engine, *layer, ink, name, x, y, dpi)
                                              : legacy::AddImageObject32(engine, *layer, colour, name, x, y, dpi);
  return object != nullptr ? TChunkEnd::kRead : TChunkEnd::kOutOfMemory;
}

legacy::TChunkEnd CKestrawindDecoder::ReadText(legacy::CLegacyFile& file, CMangaEngine& engine,
                                                          const CFontList* fonts) {
  std::uint8_t h[kLargestKindHeader];
  if (!file.Read(h, kKindHeaderBytes[kChunkText])) return TChunkEnd::kCutShort;
  const std::uint32_t textBytes = LoadU32(h + 564);
  const std::uint32_t stored = LoadU32(h + 572);
  const std::uint32_t inflated = LoadU32(h + 576);
  TByteBlock text;
  TByteBlock data;
  bool outOfMemory = false;
  // The text comes before the bitmap in the file, so this order is fixed. The second read is not
  // tried if the first fails, which leaves outOfMemory telling of the read that failed.
  if (!ReadStored(file, textBytes, text, outOfMemory) || !ReadStored(file, stored, data, outOfMemory)) {
    return legacy::ShortRead(outOfMemory);
  }
  const std::uint32_t w = LoadU32(h + 256);
  const std::uint32_t hh = LoadU32(h + 260);
  if (!legacy::IsSideAccepted(w, hh)) return TChunkEnd::kDamaged;
  CImageTile1 bitmap;
  if (!bitmap.Resize(static_cast<int>(w), static_cast<int>(hh))) return TChunkEnd::kOutOfMemory;
  const TChunkEnd read = InflateBits({data.get(), stored}, inflated, bitmap);
  if (read != TChunkEnd::kRead) return read;
  // Asked for only after the bitmap has decoded, so a damaged text chunk does not bring the
  // balloon layer into being.
  CMangaLayer* balloon = GetBalloonLayer(engine);
  if (balloon == nullptr) return TChunkEnd::kRead;  // dropped
  legacy::TStoredText t = legacy::ReadStoredText(h, {.charSize = 280, .bold = 296, .face = 308});
  SplitLines(platform::RepairCp932Text({reinterpret_cast<const char*>(text.get()), textBytes}), t.lines);
  // The object is given a pointer to a local image, so t must not be used after this function
  // returns.
  t.bitmap = &bitmap;
  legacy::AddTextObject(engine, *balloon, fonts, t);  // a full balloon layer drops it
  return TChunkEnd::kRead;
}

bool CKestrawindDecoder::Decode(CMangaEngine& engine, const CFontList* fonts, ProgressCallback progress) {
  legacy::CLegacyFile file;
  std::uint8_t header[kFileHeaderBytes];
  // A file too short for the header or without the four-byte mark is refused before the engine is
  // touched, as are bad canvas sides below.
  if (!file.Open(path_) || !file.Read(header, sizeof header) || std::memcmp(header, "KW  ", 4) != 0) return false;
  const std::uint32_t width = LoadU32(header + 276);
  const std::uint32_t height = LoadU32(header + 280);
  if (!legacy::IsSideAccepted(width, height)) return false;
  engine.Reset(static_cast<int>(width), static_cast<int>(height));
  const std::uint32_t dpi = LoadU32(header + 272);
  // A value that does not fit an int is passed on as 0.
  engine.SetDpi(dpi > static_cast<std::uint32_t>(std::numeric_limits<int>::max()) ? 0 : static_cast<int>(dpi));
  // Set again for each decode, so a decoder used twice does not go on with the balloon layer of an
  // earlier engine.
  balloonPending_ = true;
  // Widening the first count makes the addition 64-bit, so two large counts cannot wrap round.
  const std::uint64_t total = std::uint64_t{LoadU32(header + 292)} + LoadU32(header + 300);
  std::uint64_t handled = 0;
  while (file.Left() > 0) {
    std::uint8_t chunk[kChunkHeaderBytes];
    // A partial chunk header at the end of the file ends the walk without failing it.
    if (!file.Read(chunk, sizeof chunk)) break;
    const std::uint32_t length = LoadU32(chunk + 8);
    const std::uint32_t kind = LoadU32(chunk + 12);
    TChunkEnd end = TChunkEnd::kRead;
    // The known kinds move through the file by their own header size and stored lengths; the
    // chunk's length field is used only for unknown kinds.
    switch (kind) {
      case kChunkLayer:
      case kChunkBitmapLayer: end = ReadLayer1(file, kind, engine); break;
      case kChunkImage32:
      case kChunkMultiply32:
      case kChunkImage8: end = ReadImage(file, kind, engine); break;
      case kChunkText: end = ReadText(file, engine, fonts); break;
      case kChunkBitmap3:
      case kChunkBitmap6: {
        // Bitmaps the document does not show: passed over unread.
        std::uint8_t h[kLargestKindHeader];
        const std::size_t storedAt = kind == kChunkBitmap3 ? 284 : 300;
        if (!file.Read(h, kKindHeaderBytes[kind]) || !file.Skip(LoadU32(h + storedAt))) end = TChunkEnd::kCutShort;
        break;
      }
      case kChunkNote: {
        // This kind has no data after its header, so reading the header is enough to reach the
        // next chunk.
        std::uint8_t h[kLargestKindHeader];
        if (!file.Read(h, kKindHeaderBytes[kind])) end = TChunkEnd::kCutShort;
        break;
      }
      default:
        // The length includes the chunk header already read: 40 skips 24 more bytes and 16 skips
        // none. A smaller value would wrap round in the subtraction below, so it is refused first.
        if (length < kChunkHeaderBytes) end = TChunkEnd::kDamaged;
        else if (!file.Skip(length - kChunkHeaderBytes)) end = TChunkEnd::kCutShort;
        break;
    }
    // Tested before the failure check, since a cut-short chunk ends the walk but the decode still
    // succeeds with the layers read so far.
    if (end == TChunkEnd::kCutShort) break;
    if (end == TChunkEnd::kOutOfMemory) ShowOutOfMemoryWarning();
    if (end != TChunkEnd::kRead) return false;
    // Notes and unknown kinds do not count towards the progress; the bitmaps passed over do.
    if (kind <= kChunkMultiply32 && kind != kChunkNote) ++handled;
    legacy::ReportCount(progress, handled, total);
  }
  // A document that gave no layer gets an empty 1-bit one, so success does not leave the engine
  // without layers.
  if (engine.GetLayerCount() == 0) {
    int index = 0;
    engine.AddLayer1(index);
  }
  // Done once after the walk, because text chunks anywhere in the file may still add objects to
  // the shared balloon layer.
  legacy::RefreshVectorLayers(engine);
  return true;
}

// Uses a new decoder for each file, so no balloon layer state carries over between documents.
bool DecodeKwxFile(CMangaEngine& engine, const std::string& path, const CFontList* fonts, ProgressCallback progress) {
  CKestrawindDecoder decoder(path);
  return decoder.Decode(engine, fonts, progress);
}

}  // namespace tesk
