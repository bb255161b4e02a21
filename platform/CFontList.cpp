// The font list over the platform's font families.
#include "platform/CFontList.h"

#include "platform/TextConvert.h"

#include <optional>

namespace tesk {
namespace {

// Lists one family under its name as engine text. A name that does not
// convert exactly is left out: it could be neither shown nor found again.
void FontEnumProc(const platform::TFontFamily& record, CFontList& list) {
  const std::optional<std::string> name = platform::ConvertTextStrict(
      record.family, platform::TCharset::Utf8, platform::TCharset::Cp932);
  if (name && !name->empty()) list.Add(*name, record);
}

int ListCharset(std::uint8_t charSet, CFontList& list) {
  std::vector<platform::TFontFamily> families;
  if (!platform::EnumerateFontFamilies(charSet, families)) return 0;
  for (const platform::TFontFamily& family : families) FontEnumProc(family, list);
  return 1;
}

// The faces documents name that this system lacks, listed under their own
// names as Japanese fonts, each drawn by its installed stand-in.
void ListStandIns(CFontList& list) {
  for (const char* face : platform::kStandInFaces) {
    const std::string family = platform::SubstituteFamily(face);
    if (family.empty()) continue;
    platform::TFontFamily record;
    record.family = family;
    record.charSet = platform::kCharsetShiftJis;
    record.standIn = true;
    if (const std::optional<std::string> name =
            platform::ConvertTextStrict(face, platform::TCharset::Utf8, platform::TCharset::Cp932)) {
      list.Add(*name, record);
    }
  }
}

}  // namespace

CFontList::CFontList() = default;
CFontList::~CFontList() = default;

int CFontList::Enumerate(bool shiftJisFirst) {
  fonts_.clear();
  names_.clear();
  count_ = 0;
  if (shiftJisFirst) {
    ListCharset(platform::kCharsetShiftJis, *this);
    ListStandIns(*this);
  }
  return ListCharset(platform::kCharsetAnsi, *this);
}

bool CFontList::Add(const std::string& name, const platform::TFontFamily& record) {
  int index = -1;
  if (FindIndex(name, index)) return false;
  names_.push_back(name);
  fonts_.push_back(record);
  ++count_;
  return true;
}

std::string CFontList::GetName(int i) const {
  return i >= 0 && i < count_ ? names_[static_cast<std::size_t>(i)] : std::string();
}

bool CFontList::FindIndex(const std::string& name, int& index) const {
  index = -1;
  for (int i = 0; i < count_; ++i) {
    if (names_[static_cast<std::size_t>(i)] == name) {
      index = i;
      return true;
    }
  }
  return false;
}

std::uint8_t CFontList::GetCharSet(const std::string& name) const {
  int index = -1;
  return FindIndex(name, index) ? fonts_[static_cast<std::size_t>(index)].charSet : 0;
}

std::string CFontList::GetShownName(int i) const {
  const platform::TFontFamily* font = GetFont(i);
  if (font == nullptr || !font->standIn) return GetName(i);
  return GetName(i) + " (" + platform::Utf8ToSjis(font->family) + ")";
}

const platform::TFontFamily* CFontList::GetFont(int i) const {
  return i >= 0 && i < count_ ? &fonts_[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace tesk
