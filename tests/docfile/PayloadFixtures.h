// Small helpers of the payload tests: one set of payload functions per depth,
// seeded pixels, and byte fixtures assembled word by word.
#pragma once

#include "core/CBitStream.h"
#include "docfile/PixelPayload.h"
#include "image/CImageTile.h"

#include <zlib.h>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace tesk::test {

template <class TTiles>
struct TPayloadDepth {
  const char* name;
  bool (*writeTiles)(const TTiles&, CBitStream&);
  bool (*writeRows)(const TTiles&, CBitStream&);
  bool (*readTiles)(TTiles&, std::span<const std::uint8_t>);
  bool (*readRows)(TTiles&, std::span<const std::uint8_t>);
  std::size_t rawTileBytes;  // what every tile record must inflate to
};

inline const TPayloadDepth<CImageTile32> kDepth32{"32 bits", WriteTilePayload32, WriteRowPayload32,
                                                  ReadTilePayload32, ReadRowPayload32, 65536};
inline const TPayloadDepth<CImageTile8> kDepth8{"8 bits", WriteTilePayload8, WriteRowPayload8, ReadTilePayload8,
                                                ReadRowPayload8, 16384};
inline const TPayloadDepth<CImageTile1> kDepth1{"1 bit", WriteTilePayload1, WriteRowPayload1, ReadTilePayload1,
                                                ReadRowPayload1, 2048};

inline std::vector<std::uint8_t> StreamBytes(const CBitStream& stream) {
  const std::uint8_t* data = stream.GetBuffer();
  return data ? std::vector<std::uint8_t>(data, data + stream.GetSize()) : std::vector<std::uint8_t>();
}

// The payload of one form; ok is the writer's answer.
template <class TTiles>
std::vector<std::uint8_t> Encode(const TPayloadDepth<TTiles>& depth, const TTiles& image, bool tiles,
                                 bool& ok) {
  CBitStream stream(1 << 20);
  ok = tiles ? depth.writeTiles(image, stream) : depth.writeRows(image, stream);
  return StreamBytes(stream);
}

// xorshift32: the same pixels on every run.
class TSeededPixels {
public:
  explicit TSeededPixels(std::uint32_t seed) : state_(seed) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  template <class TTiles>
  typename TTiles::Pixel Pixel() {
    const std::uint32_t r = Next();
    if constexpr (TTiles::kIs32) return r;
    else if constexpr (TTiles::kIs8) return static_cast<std::uint8_t>(r);
    else return (r & 1u) != 0;
  }

private:
  std::uint32_t state_;
};

// Seeded pixels over the rectangle, clipped to the image.
template <class TTiles>
void FillSeeded(TTiles& image, int x0, int y0, int w, int h, std::uint32_t seed) {
  TSeededPixels rng(seed);
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) image.SetPixel(x, y, rng.Pixel<TTiles>());
  }
}

template <class TTiles>
std::vector<std::pair<int, int>> PresentTiles(const TTiles& image) {
  std::vector<std::pair<int, int>> present;
  for (int ty = 0; ty < image.GetTilesDown(); ++ty) {
    for (int tx = 0; tx < image.GetTilesAcross(); ++tx) {
      if (image.GetTile(tx, ty)) present.emplace_back(tx, ty);
    }
  }
  return present;
}

// Payload bytes built word by word: little-endian words, raw runs and whole
// tile records with their padding.
class TPayloadBytes {
public:
  TPayloadBytes& Word(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  TPayloadBytes& Run(std::size_t n, std::uint8_t value) {
    bytes_.insert(bytes_.end(), n, value);
    return *this;
  }
  TPayloadBytes& Raw(const std::vector<std::uint8_t>& data) {
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
  }
  // A record of tx, ty, reserved, n = data length, the data, then 0x00 up
  // to a multiple of 4 from the start.
  TPayloadBytes& Tile(std::uint32_t tx, std::uint32_t ty, std::uint32_t reserved,
                      const std::vector<std::uint8_t>& data) {
    Word(tx).Word(ty).Word(reserved).Word(static_cast<std::uint32_t>(data.size())).Raw(data);
    return Run((4 - bytes_.size() % 4) % 4, 0);
  }
  // A row record of y and n pixel bytes of one value.
  TPayloadBytes& Row(std::int32_t y, std::size_t n, std::uint8_t value) {
    return Word(static_cast<std::uint32_t>(y)).Run(n, value);
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
  std::vector<std::uint8_t> bytes_;
};

// n bytes of one value as a zlib stream made by zlib itself, not by the
// code under test.
inline std::vector<std::uint8_t> ZlibOf(std::size_t n, std::uint8_t value) {
  const std::vector<std::uint8_t> raw(n, value);
  uLongf length = compressBound(static_cast<uLong>(n));
  std::vector<std::uint8_t> out(length);
  if (compress(out.data(), &length, raw.data(), static_cast<uLong>(n)) != Z_OK) return {};
  out.resize(length);
  return out;
}

}  // namespace tesk::test
