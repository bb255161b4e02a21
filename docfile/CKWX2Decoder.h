// CKWX2Decoder: reader of the documents of the older product generation
// (".kw2"): chunks of raster layers stored as blocks of 128 x 128 pixels,
// each its own zlib stream, text objects with the 1-bit bitmap they were
// rendered into, and a preview image. Layers of the document's resolution
// become layers of their depth; 8-bit and 32-bit layers of another become
// image objects of their own resolution on a vector layer; text objects go
// to the vector layer "吹き出し". Nothing writes this format.
//
// Little-endian. Every length, count and size from the file is checked
// against what is left of the file (or of its chunk) and against the canvas
// limit before anything is allocated or read for it: a chunk cut short by
// the end of the file ends the reading with what was read before, a chunk
// whose own fields do not fit together (or a block stream that does not
// decode) is damage and fails the decode. Window-message thread only.
#pragma once

#include "image/ImageTypes.h"
#include "platform/ProgressInfo.h"

#include <cstdint>
#include <span>
#include <string>

namespace tesk {

class CFontList;
class CMangaEngine;
class CMangaLayer;
namespace legacy {
class CLegacyFile;
enum class TChunkEnd : int;
}

class CKWX2Decoder {
public:
  // path: the system's own path of the file.
  explicit CKWX2Decoder(std::string path);

  // Reads the file into a new engine. fonts (may be null) give the text
  // objects' character sets; with refresh the layers' derived data and the
  // objects' caches are built as the program needs them. False for a file
  // that is missing, not ".kw2", damaged, without a document header, or
  // whose data memory cannot hold ("空きメモリが不足しています。" shown).
  // True leaves at least one layer in the engine.
  bool Decode(CMangaEngine& engine, const CFontList* fonts, bool refresh, ProgressCallback progress);
  // The preview the file stores and the canvas size (left 0 when no document
  // header comes before it), for the open dialog. Shows no message. False
  // without a preview, for a damaged one, or one larger than the open
  // dialog's preview budget.
  bool DecodePreview(CImage32& image, int& width, int& height);

  // A tile-block stream (block width, height, count, then the blocks) into
  // a tiled image sized by the caller; blocks are clipped to it. False for
  // block sides outside 1 .. 128, a block header or its data past the
  // stream, or data that do not inflate to exactly one block: what was
  // placed before stays. Tiles left empty are freed.
  static bool ReadBlocks1(std::span<const std::uint8_t> stream, CImageTile1& target);
  static bool ReadBlocks8(std::span<const std::uint8_t> stream, CImageTile8& target);
  static bool ReadBlocks32(std::span<const std::uint8_t> stream, CImageTile32& target);

  // The vector layer of the text objects, made by the first text; null when
  // the document holds 256 layers.
  CMangaLayer* GetBalloonLayer(CMangaEngine& engine);

private:
  legacy::TChunkEnd ReadDocumentHeader(legacy::CLegacyFile& file, std::uint64_t length, CMangaEngine& engine,
                               std::uint64_t& total);
  legacy::TChunkEnd ReadLayer(legacy::CLegacyFile& file, std::uint32_t kind, std::uint64_t length, CMangaEngine& engine,
                      bool refresh);
  legacy::TChunkEnd ReadText(legacy::CLegacyFile& file, std::uint64_t length, CMangaEngine& engine, const CFontList* fonts);

  std::string path_;
  bool balloonPending_ = true;
  int balloonIndex_ = 0;
  bool haveDocument_ = false;
};

// The program's entries: a new engine read with refresh, and the preview.
bool DecodeKw2File(CMangaEngine& engine, const std::string& path, const CFontList* fonts, ProgressCallback progress);
bool DecodeKw2Preview(CImage32& image, const std::string& path, int& width, int& height);

}  // namespace tesk
