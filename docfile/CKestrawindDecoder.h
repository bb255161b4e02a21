// CKestrawindDecoder: reader of the documents of the oldest product
// generation (".kwx"): chunks of 1-bit layers, 8-bit and 32-bit images and
// text objects, each image one zlib stream of rows. 1-bit layers stay
// layers; every 8-bit and 32-bit image becomes an image object on a vector
// layer of its own; text objects go to the vector layer "吹き出し", as the
// ".kw2" reader puts them. Nothing writes this format.
//
// Little-endian. Every length and size is checked against what is left of
// the file and against the canvas limit before anything is allocated or
// read for it; rows are inflated as they are placed, so no image is held
// twice. A chunk cut short by the end of the file ends the reading with
// what was read before; a chunk whose fields do not fit together, or data
// that do not inflate to the whole image, is damage and fails the decode.
// Window-message thread only.
#pragma once

#include "image/ImageTypes.h"
#include "platform/ProgressInfo.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tesk {

class CFontList;
class CMangaEngine;
class CMangaLayer;
namespace legacy {
class CLegacyFile;
enum class TChunkEnd : int;
}

class CKestrawindDecoder {
public:
  // path: the system's own path of the file.
  explicit CKestrawindDecoder(std::string path);

  // Reads the file into a new engine, with the layers' derived data and
  // the objects' caches built; fonts (may be null) give the text objects'
  // character sets. False for a file that is missing, not ".kwx", damaged,
  // or whose data memory cannot hold ("空きメモリが不足しています。" shown).
  // True leaves at least one layer in the engine.
  bool Decode(CMangaEngine& engine, const CFontList* fonts, ProgressCallback progress);

  // The 1-bit rows (ceil(width / 8) bytes each, from the top) of the stored
  // zlib data into the target, which the caller has sized; inflated is the
  // length the file gives, which must hold every row. No data leaves the
  // target empty, whatever the length says. False for an inflated length
  // short of the rows, or data that do not inflate to all of them (the rows
  // before stay).
  static bool InflateToTile1(std::span<const std::uint8_t> stored, std::uint32_t inflated, CImageTile1& target);

  // The vector layer of the text objects, made by the first text; null when
  // the document holds 256 layers.
  CMangaLayer* GetBalloonLayer(CMangaEngine& engine);

  // The list becomes the text's lines: every piece the "\n" bytes end, empty
  // ones too, and the piece after the last one when it is not empty.
  static int SplitLines(std::string_view text, std::vector<std::string>& list);

private:
  legacy::TChunkEnd ReadLayer1(legacy::CLegacyFile& file, std::uint32_t kind, CMangaEngine& engine);
  legacy::TChunkEnd ReadImage(legacy::CLegacyFile& file, std::uint32_t kind, CMangaEngine& engine);
  legacy::TChunkEnd ReadText(legacy::CLegacyFile& file, CMangaEngine& engine, const CFontList* fonts);

  std::string path_;
  bool balloonPending_ = true;
  int balloonIndex_ = 0;
};

// The program's entry: a new engine read from path.
bool DecodeKwxFile(CMangaEngine& engine, const std::string& path, const CFontList* fonts, ProgressCallback progress);

}  // namespace tesk
