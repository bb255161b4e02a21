// The file access, fields and document rules shared by the .kw2 and .kwx readers.
#include "docfile/internal/LegacyDocument.h"

#include "core/FileUtil.h"
#include "core/MessageBox.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "platform/CFontList.h"
#include "platform/TextConvert.h"
#include "vector/CMangaVector.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace tesk::legacy {
namespace {

// "吹き出し" (speech balloon) in Shift_JIS.
constexpr const char* kBalloonLayerName = "\x90\x81\x82\xab\x8f\x6f\x82\xb5";

// A stored size that is no number keeps the balloon's own value.
double SizeOr(float stored, double fallback) { return std::isfinite(stored) ? stored : fallback; }

}  // namespace

// Also closes the file after an Open that failed past fopen, since Open leaves file_ set on those
// ways out.
CLegacyFile::~CLegacyFile() {
  if (file_) std::fclose(file_);
}

bool CLegacyFile::Open(const std::string& path) {
  if (!IsFileExists(path) || IsFolderExists(path)) return false;
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) return false;
  struct stat st {};
  // Size and kind come from the open handle, not the path, so left_ counts the bytes of the very
  // file being read. On failure left_ is not set.
  if (fstat(fileno(file_), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  left_ = static_cast<std::uint64_t>(st.st_size);
  return true;
}

// Lowers left_ before reading, so a short read still counts as n bytes used. A length of 0
// succeeds without touching out, which lets ReadBlock pass an empty block.
bool CLegacyFile::Read(void* out, std::uint64_t n) {
  if (n > left_) return false;
  left_ -= n;
  return n == 0 || std::fread(out, 1, static_cast<std::size_t>(n), file_) == n;
}

bool CLegacyFile::ReadBlock(std::uint64_t n, TByteBlock& block, bool& outOfMemory) {
  outOfMemory = false;
  if (n > left_) return false;
  block = AllocateBytes(static_cast<std::size_t>(n), false);
  // A null block counts as lack of memory only when bytes were asked for; with n = 0 it may be
  // null and the call still succeeds.
  if (n != 0 && !block) {
    outOfMemory = true;
    return false;
  }
  return Read(block.get(), n);
}

bool CLegacyFile::Skip(std::uint64_t n) {
  // fseeko takes a signed offset, so a length above its maximum must be refused before the cast.
  // The test against left_ is needed as well, because seeking past the end of a file is no error
  // in itself.
  if (n > left_ || n > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
  left_ -= n;
  return fseeko(file_, static_cast<off_t>(n), SEEK_CUR) == 0;
}

float LoadF32(const std::uint8_t* p) { return std::bit_cast<float>(LoadU32(p)); }

// A field filled to its last byte has no NUL, so strnlen stops the search at n.
std::string FieldText(const std::uint8_t* p, std::size_t n) {
  const char* text = reinterpret_cast<const char*>(p);
  return platform::RepairCp932Text({text, strnlen(text, n)});
}

// 65535 is still taken as stored; 65536 gives documentDpi. The range is tested while the value is
// unsigned, so the cast to int cannot turn it negative.
int ObjectDpi(std::uint32_t stored, int documentDpi) {
  return stored == 0 || stored > 65535 ? documentDpi : static_cast<int>(stored);
}

// Both counts are limited before the cast: 3,000,000,000 does not fit 32 signed bits and is
// reported as 2,147,483,647.
void ReportCount(ProgressCallback progress, std::uint64_t done, std::uint64_t total) {
  constexpr std::uint64_t kMost = std::numeric_limits<std::int32_t>::max();
  ReportProgressCount(progress, static_cast<std::int32_t>(std::min(done, kMost)),
                      static_cast<std::int32_t>(std::min(total, kMost)));
}

// For "a\n\nb\n" keepInner gives "a", "" and "b"; without it the result is "a" and "b". In both
// cases the empty piece after the last line feed is dropped.
std::vector<std::string> SplitTextLines(std::string_view text, bool keepInner) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  // The test is <= so that the piece after a final line feed is looked at too; from then becomes
  // size + 1, which ends the loop.
  while (from <= text.size()) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    const bool last = end == text.size();
    if (end > from || (keepInner && !last)) lines.emplace_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;
}

// pending and index belong to the caller and must be kept between calls: the first successful call
// sets both, and later calls find the layer again through index alone.
CMangaLayer* GetBalloonLayer(CMangaEngine& engine, bool& pending, int& index) {
  if (pending) {
    // At 256 layers the add fails but still writes an index: the flag stays,
    // so that no later text goes to the layer that index names.
    CMangaLayer* layer = engine.AddLayerVector(index);
    if (layer == nullptr) return nullptr;
    layer->SetName(kBalloonLayerName);
    pending = false;
    return layer;
  }
  return engine.GetLayer(index);
}

CMangaVector* InsertObject(CMangaEngine& engine, CMangaLayer& layer) {
  // Position 0 is the head of the list. dynamic_cast passes a null on, so callers need only one
  // null test.
  return dynamic_cast<CMangaVector*>(InsertNewVector(&engine, &layer, 0));
}

// No length is passed in, so the caller must make sure the header reaches every offset used, up to
// at.face + 256. The three sizes lie 4 bytes apart from at.charSize, and the three flags likewise
// from at.bold.
TStoredText ReadStoredText(const std::uint8_t* header, const TTextFieldOffsets& at) {
  TStoredText t;
  t.name = FieldText(header, 256);
  t.left = LoadI32(header + 264);
  t.top = LoadI32(header + 268);
  t.charSize = LoadF32(header + at.charSize);
  t.charMargin = LoadF32(header + at.charSize + 4);
  t.lineMargin = LoadF32(header + at.charSize + 8);
  t.bold = LoadU32(header + at.bold) != 0;
  t.italic = LoadU32(header + at.bold + 4) != 0;
  t.column = LoadU32(header + at.bold + 8) != 0;
  t.face = FieldText(header + at.face, 256);
  return t;
}

// text.bitmap is dereferenced, so the caller must have set it. ReadStoredText leaves it null.
bool AddTextObject(CMangaEngine& engine, CMangaLayer& balloon, const CFontList* fonts, const TStoredText& text) {
  CMangaVector* object = InsertObject(engine, balloon);
  if (object == nullptr) return false;
  object->MakeText(text.name);
  CTextBalloon& t = object->text;
  for (const std::string& line : text.lines) t.AddLine(line);
  t.bold = text.bold;
  t.italic = text.italic;
  t.column = text.column;
  t.charSize = SizeOr(text.charSize, t.charSize);
  t.charMargin = SizeOr(text.charMargin, t.charMargin);
  t.lineMargin = SizeOr(text.lineMargin, t.lineMargin);
  // Without a font list the character set is 0.
  t.SetFont(text.face.c_str(), fonts != nullptr ? fonts->GetCharSet(text.face) : 0);
  // The object shows the bitmap the file stores, not the text rendered again.
  const bool made = object->MakeImageFromTile1(*text.bitmap, kVectorKindText);
  object->SetPosition(text.left, text.top);
  return made;
}

namespace {

template <class TTiles>
CMangaVector* AddImageObject(CMangaEngine& engine, CMangaLayer& layer, const TTiles& image, const std::string& name,
                             int x, int y, int dpi) {
  CMangaVector* object = InsertObject(engine, layer);
  if (object == nullptr) return nullptr;
  bool made = false;
  // Chosen at compile time, so each tile type is compiled only against the call that accepts it.
  if constexpr (TTiles::kIs32) made = object->MakeImageFromTile32(image, kVectorKindImage);
  else made = object->MakeImageFromTile8(image, kVectorKindImage);
  object->SetName(name);
  object->SetPosition(x, y);
  // Has to be nonzero, as the object's canvas size is divided by it; ObjectDpi turns a stored 0
  // into the document's value.
  object->prop.dpi = dpi;
  return made ? object : nullptr;
}

}  // namespace

CMangaVector* AddImageObject32(CMangaEngine& engine, CMangaLayer& layer, const CImageTile32& image,
                               const std::string& name, int x, int y, int dpi) {
  return AddImageObject(engine, layer, image, name, x, y, dpi);
}

CMangaVector* AddImageObject8(CMangaEngine& engine, CMangaLayer& layer, const CImageTile8& image,
                              const std::string& name, int x, int y, int dpi) {
  return AddImageObject(engine, layer, image, name, x, y, dpi);
}

bool PlaceLayer(CMangaLayer& layer, std::int32_t x, std::int32_t y) {
  if (!IsValidLayerOffset(x, y)) return false;
  layer.prop.ofsx = x;
  layer.prop.ofsy = y;
  // The remainder keeps its sign, so comparing with 0 works for negative offsets too: -256 is on
  // the grid, while -130 leaves -2 and is re-based. The offsets must be stored first, since
  // Translate is given a shift of 0.
  if (x % 128 != 0 || y % 128 != 0) layer.Translate(0, 0);
  return true;
}

// Meant for raster layers: the default branch treats every kind other than 32-bit and 8-bit as
// 1-bit. Vector layers go through RefreshVectorLayers. The reduced copies are resized before
// RefreshAll fills them, and 1-bit layers get no histogram update.
void RefreshLayer(CMangaLayer& layer) {
  switch (layer.kind) {
    case kLayerKind32: layer.mipmap32.Resize(); break;
    case kLayerKind8: layer.mipmap8.ResizeLevels(); break;
    default: layer.mipmap1.ResizeLevels(); break;
  }
  layer.RefreshAll();
  if (layer.kind != kLayerKind1) layer.UpdateHistogram();
}

void RefreshVectorLayers(CMangaEngine& engine) {
  for (int i = 0; i < engine.GetLayerCount(); ++i) {
    CMangaLayer* layer = engine.GetLayer(i);
    if (layer->kind == kLayerKindVector) layer->RefreshAll();
  }
}

}  // namespace tesk::legacy
