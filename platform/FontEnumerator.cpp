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

// The faces the documents of the program's home platform name, each with
// the installed families that draw it best, nearest first: gothic faces by a
// gothic family, mincho by mincho, proportional by proportional.
struct TFaceStandIn {
  const char* face;
  const char* families[3];
};
constexpr TFaceStandIn kStandIns[] = {
    {"MS UI Gothic", {"IPAPGothic", "Noto Sans CJK JP", "IPAGothic"}},
    {"ＭＳ Ｐゴシック", {"IPAPGothic", "Noto Sans CJK JP", "IPAGothic"}},
    {"MS PGothic", {"IPAPGothic", "Noto Sans CJK JP", "IPAGothic"}},
    {"ＭＳ ゴシック", {"IPAGothic", "Noto Sans Mono CJK JP", "IPAPGothic"}},
    {"MS Gothic", {"IPAGothic", "Noto Sans Mono CJK JP", "IPAPGothic"}},
    {"ＭＳ 明朝", {"IPAMincho", "Noto Serif CJK JP", "IPAPMincho"}},
    {"MS Mincho", {"IPAMincho", "Noto Serif CJK JP", "IPAPMincho"}},
    {"ＭＳ Ｐ明朝", {"IPAPMincho", "Noto Serif CJK JP", "IPAMincho"}},
    {"MS PMincho", {"IPAPMincho", "Noto Serif CJK JP", "IPAMincho"}},
    {"メイリオ", {"Noto Sans CJK JP", "IPAPGothic", "IPAGothic"}},
    {"Meiryo", {"Noto Sans CJK JP", "IPAPGothic", "IPAGothic"}},
};

FcConfig* FontConfig() {
  static const CFontConfig fontConfig;
  return fontConfig.Get();
}

bool IsInstalledFamily(FcConfig* config, const std::string& family) {
  if (family.empty()) return false;
  std::unique_ptr<FcPattern, TPatternDeleter> pattern(FcPatternCreate());
  std::unique_ptr<FcObjectSet, TObjectSetDeleter> objects(FcObjectSetBuild(FC_FAMILY, nullptr));
  if (!pattern || !objects) return false;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  std::unique_ptr<FcFontSet, TFontSetDeleter> faces(FcFontList(config, pattern.get(), objects.get()));
  return faces && faces->nfont > 0;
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

  FcConfig* config = FontConfig();
  if (!config) return false;
  std::unique_ptr<FcPattern, TPatternDeleter> all(FcPatternCreate());
  std::unique_ptr<FcObjectSet, TObjectSetDeleter> objects(
      FcObjectSetBuild(FC_FAMILY, FC_OUTLINE, FC_LANG, FC_WEIGHT, FC_SLANT, FC_SPACING, nullptr));
  if (!all || !objects) return false;
  std::unique_ptr<FcFontSet, TFontSetDeleter> faces(FcFontList(config, all.get(), objects.get()));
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

const std::vector<const char*> kStandInFaces = [] {
  std::vector<const char*> faces;
  for (const TFaceStandIn& standIn : kStandIns) faces.push_back(standIn.face);
  return faces;
}();

std::string SubstituteFamily(const std::string& face) {
  FcConfig* config = FontConfig();
  if (!config) return std::string();
  for (const TFaceStandIn& standIn : kStandIns) {
    if (face != standIn.face) continue;
    for (const char* family : standIn.families)
      if (IsInstalledFamily(config, family)) return family;
  }
  return std::string();
}

bool AddFontFile(const std::string& path) {
  FcConfig* config = FontConfig();
  return config != nullptr && FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str())) == FcTrue;
}

bool MatchFontFace(const std::string& face, std::uint8_t charSet, bool bold, bool italic, TFontMatch& match) {
  match = TFontMatch();
  FcConfig* config = FontConfig();
  if (!config) return false;
  std::string family = face;
  if (!IsInstalledFamily(config, face)) {
    const std::string standIn = SubstituteFamily(face);
    match.substituted = true;
    if (!standIn.empty()) family = standIn;
  }

  std::unique_ptr<FcPattern, TPatternDeleter> pattern(FcPatternCreate());
  if (!pattern) return false;
  // A face this system lacks is asked for Japanese whatever its set: engine
  // text is Shift_JIS, and a Latin-only stand-in would draw none of it.
  const char* language = charSet == kCharsetShiftJis || match.substituted ? "ja" : "en";
  if (!family.empty())
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>(language));
  FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, TPatternDeleter> found(FcFontMatch(config, pattern.get(), &result));
  if (!found) return false;
  FcChar8* file = nullptr;
  FcChar8* name = nullptr;
  FcBool outline = FcFalse;
  if (FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch || !file || !*file) return false;
  if (FcPatternGetBool(found.get(), FC_OUTLINE, 0, &outline) == FcResultMatch && !outline) return false;
  match.file = reinterpret_cast<const char*>(file);
  match.index = IntOf(found.get(), FC_INDEX, 0);
  if (FcPatternGetString(found.get(), FC_FAMILY, 0, &name) == FcResultMatch && name)
    match.family = reinterpret_cast<const char*>(name);
  match.substituted = match.substituted || match.family != face;
  // The styles the file lacks are made from its outlines, as the home
  // platform does for faces without a bold or italic cut.
  // fontconfig's own synthesis rules mark such a match as emboldened or
  // slanted by a matrix, and report the style asked for.
  FcBool embolden = FcFalse;
  FcMatrix* matrix = nullptr;
  const bool emboldened = FcPatternGetBool(found.get(), FC_EMBOLDEN, 0, &embolden) == FcResultMatch && embolden;
  const bool slanted = FcPatternGetMatrix(found.get(), FC_MATRIX, 0, &matrix) == FcResultMatch && matrix &&
                       matrix->xy != 0.0;
  match.syntheticBold = bold && (emboldened || IntOf(found.get(), FC_WEIGHT, FC_WEIGHT_REGULAR) < FC_WEIGHT_DEMIBOLD);
  match.syntheticItalic = italic && (slanted || IntOf(found.get(), FC_SLANT, FC_SLANT_ROMAN) == FC_SLANT_ROMAN);
  return true;
}

}  // namespace tesk::platform
