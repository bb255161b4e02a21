// Font families from fontconfig: every face is listed, then grouped under its
// first family name, which is the name Qt gives the family as well.
#include "platform/FontEnumerator.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

namespace tesk::platform {
namespace {

struct TPatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct TObjectSetDeleter {
  void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct TFontSetDeleter {
  void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

// A fontconfig configuration of our own, loaded on first use and freed at
// exit: the current one belongs to Qt's font database, which frees it when
// the application ends, and programs without Qt must free theirs too.
class CFontConfig {
public:
  CFontConfig() : config_(FcInitLoadConfigAndFonts()) {}
  ~CFontConfig() {
    if (config_) FcConfigDestroy(config_);
  }
  CFontConfig(const CFontConfig&) = delete;
  CFontConfig& operator=(const CFontConfig&) = delete;
  FcConfig* Get() const { return config_; }

private:
  FcConfig* config_;
};

// One family while its faces are gathered.
struct TFamilyFaces {
  bool covers = false;
  int bestScore = -1;  // of the face the record describes; lower is nearer upright regular
  TFontFamily record;
};

int IntOf(FcPattern* face, const char* object, int fallback) {
  int value = fallback;
  return FcPatternGetInteger(face, object, 0, &value) == FcResultMatch ? value : fallback;
}

bool CoversLanguage(FcPattern* face, const char* language) {
  FcLangSet* languages = nullptr;
  if (FcPatternGetLangSet(face, FC_LANG, 0, &languages) != FcResultMatch || !languages) return false;
  return FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>(language)) != FcLangDifferentLang;
}

}  // namespace

bool EnumerateFontFamilies(std::uint8_t charSet, std::vector<TFontFamily>& families) {
  families.clear();
  const char* language = charSet == kCharsetShiftJis ? "ja" : "en";

  static const CFontConfig fontConfig;
  if (!fontConfig.Get()) return false;
  std::unique_ptr<FcPattern, TPatternDeleter> all(FcPatternCreate());
  std::unique_ptr<FcObjectSet, TObjectSetDeleter> objects(
      FcObjectSetBuild(FC_FAMILY, FC_OUTLINE, FC_LANG, FC_WEIGHT, FC_SLANT, FC_SPACING, nullptr));
  if (!all || !objects) return false;
  std::unique_ptr<FcFontSet, TFontSetDeleter> faces(FcFontList(fontConfig.Get(), all.get(), objects.get()));
  if (!faces) return false;

  std::map<std::string, TFamilyFaces> byName;  // sorted by name, byte order
  for (int i = 0; i < faces->nfont; ++i) {
    FcPattern* face = faces->fonts[i];
    FcChar8* name = nullptr;
    FcBool outline = FcFalse;
    if (FcPatternGetString(face, FC_FAMILY, 0, &name) != FcResultMatch || !name || !*name) continue;
    // Bitmap-only faces cannot be scaled to the sizes text objects use.
    if (FcPatternGetBool(face, FC_OUTLINE, 0, &outline) != FcResultMatch || !outline) continue;

    TFamilyFaces& entry = byName[reinterpret_cast<const char*>(name)];
    entry.covers = entry.covers || CoversLanguage(face, language);

    const int weight = IntOf(face, FC_WEIGHT, FC_WEIGHT_REGULAR);
    const int slant = IntOf(face, FC_SLANT, FC_SLANT_ROMAN);
    const int score = (slant != FC_SLANT_ROMAN ? 100000 : 0) + std::abs(weight - FC_WEIGHT_REGULAR);
    if (entry.bestScore >= 0 && score >= entry.bestScore) continue;
    entry.bestScore = score;
    const int spacing = IntOf(face, FC_SPACING, FC_PROPORTIONAL);
    entry.record.pitch = spacing == FC_PROPORTIONAL ? kPitchVariable : kPitchFixed;
    entry.record.weight = std::clamp(FcWeightToOpenType(weight), 1, 1000);
    entry.record.italic = slant != FC_SLANT_ROMAN;
  }

  for (auto& [name, entry] : byName) {
    if (!entry.covers) continue;
    entry.record.family = name;
    entry.record.charSet = charSet;
    families.push_back(std::move(entry.record));
  }
  return true;
}

}  // namespace tesk::platform
