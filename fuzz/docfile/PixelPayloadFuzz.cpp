// Any bytes as a pixel payload of a small layer. Byte 0 picks the depth and
// the form, bytes 1 to 4 the layer's size (1 to 512 a side); the rest is the
// payload. The readers must never read outside the bytes, and whatever they
// leave in the image must come back unchanged through the tile form.
#include "core/CBitStream.h"
#include "docfile/PixelPayload.h"
#include "image/CImageTile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

namespace {

using namespace tesk;

std::span<const std::uint8_t> RawBytes(const CImage32& tile) {
  return {reinterpret_cast<const std::uint8_t*>(tile.Pixels().data()), tile.Pixels().size_bytes()};
}
std::span<const std::uint8_t> RawBytes(const CImage8& tile) { return tile.Pixels(); }
std::span<const std::uint8_t> RawBytes(const CImage1& tile) { return tile.Bits(); }

template <class TTiles>
struct TReaders {
  bool (*readTiles)(TTiles&, std::span<const std::uint8_t>);
  bool (*readRows)(TTiles&, std::span<const std::uint8_t>);
  bool (*writeTiles)(const TTiles&, CBitStream&);
};

template <class TTiles>
void Check(const TReaders<TTiles>& f, int w, int h, bool tiles, std::span<const std::uint8_t> payload) {
  TTiles image;
  if (!image.Resize(w, h)) std::abort();
  if (tiles) f.readTiles(image, payload);
  else f.readRows(image, payload);
  CBitStream stream(1 << 16);
  if (!f.writeTiles(image, stream)) std::abort();
  TTiles again;
  if (!again.Resize(w, h)) std::abort();
  const auto size = static_cast<std::size_t>(stream.GetSize());
  if (!f.readTiles(again, {stream.GetBuffer(), size})) std::abort();
  if (again.CountTiles() != image.CountTiles()) std::abort();
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      const auto* a = image.GetTile(tx, ty);
      const auto* b = again.GetTile(tx, ty);
      if ((a == nullptr) != (b == nullptr)) std::abort();
      if (a && std::memcmp(RawBytes(*a).data(), RawBytes(*b).data(), RawBytes(*a).size()) != 0) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) return 0;
  const int depth = data[0] % 3;
  const bool tiles = (data[0] / 3) % 2 == 0;
  const int w = 1 + (data[1] | (data[2] & 1) << 8);
  const int h = 1 + (data[3] | (data[4] & 1) << 8);
  const std::span<const std::uint8_t> payload(data + 5, size - 5);
  if (depth == 0) Check<CImageTile32>({ReadTilePayload32, ReadRowPayload32, WriteTilePayload32}, w, h, tiles, payload);
  else if (depth == 1) Check<CImageTile8>({ReadTilePayload8, ReadRowPayload8, WriteTilePayload8}, w, h, tiles, payload);
  else Check<CImageTile1>({ReadTilePayload1, ReadRowPayload1, WriteTilePayload1}, w, h, tiles, payload);
  return 0;
}
