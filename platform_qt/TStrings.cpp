// The shared part of the string lists.
#include "platform_qt/TStrings.h"

namespace tesk {

int TStrings::IndexOf(const std::string& sjis) const {
  for (int i = 0, n = Count(); i < n; ++i) {
    if (Get(i) == sjis) return i;
  }
  return -1;
}

}  // namespace tesk
