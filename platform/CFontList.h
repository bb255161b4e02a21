// The list of installed fonts that the program offers: Japanese-capable
// families first, then the Latin ones not listed yet, each name once. The main
// window fills one at start-up; text objects, documents and font choices look
// names up in it. Call from the user-interface thread.
#pragma once

#include "platform/FontEnumerator.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tesk {

class CFontList {
public:
  CFontList();
  ~CFontList();

  // Empties the list, then lists the families covering Japanese (character
  // set 128) when shiftJisFirst is set, then those covering Latin text
  // (character set 0). A family found in both keeps its place and record of
  // the first. The faces documents name that are not installed follow the
  // Japanese families under their own names when an installed family stands in
  // for them (SubstituteFamily). Returns 1 when the Latin listing could be
  // made, else 0.
  int Enumerate(bool shiftJisFirst);

  // Appends a font under a name (engine text) unless the name is listed.
  bool Add(const std::string& name, const platform::TFontFamily& record);

  std::int32_t GetCount() const { return count_; }
  // The name of font i, or "" outside the list.
  std::string GetName(int i) const;
  // Where a name is listed, compared byte for byte (case matters); index is
  // -1 when it is not.
  bool FindIndex(const std::string& name, int& index) const;
  // The character set of a listed font; 0 for a name not listed.
  std::uint8_t GetCharSet(const std::string& name) const;
  // The name of font i as a font choice shows it: a stand-in's name says
  // the family that draws it, "ＭＳ ゴシック (IPAGothic)".
  std::string GetShownName(int i) const;
  // The record of font i (its UTF-8 family name for the desktop's fonts), or
  // nullptr outside the list.
  const platform::TFontFamily* GetFont(int i) const;

private:
  std::int32_t count_ = 0;
  std::vector<platform::TFontFamily> fonts_;
  std::vector<std::string> names_;  // parallel to fonts_
};

}  // namespace tesk
