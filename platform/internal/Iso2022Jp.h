// JIS text (ISO-2022-JP with the code page 932 extensions, as Windows writes it)
// as escape sequences over EUC-JP bytes of the same characters: the converter
// does the character mapping on the EUC-JP side and only shifts here.
#pragma once

#include <string>
#include <string_view>

namespace tesk::platform::internal {

// Both append to out. Strict: false at the first byte that does not fit;
// otherwise that byte becomes "?" and the rest goes on.
bool EucToIso2022Jp(std::string_view euc, bool strict, std::string& out);
bool Iso2022JpToEuc(std::string_view iso, bool strict, std::string& out);

}  // namespace tesk::platform::internal
