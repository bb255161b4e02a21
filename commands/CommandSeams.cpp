// The table of what the edit commands need of the application, and the
// operations tests replace.
#include "commands/CommandSeams.h"

#include <utility>

namespace tesk {
namespace {

TCommandSeams& Installed() {
  static TCommandSeams seams;
  return seams;
}

}  // namespace

const TCommandSeams& CommandSeams() { return Installed(); }

TCommandSeams SetCommandSeams(TCommandSeams seams) {
  return std::exchange(Installed(), std::move(seams));
}

}  // namespace tesk
