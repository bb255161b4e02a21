// The table of region-fill and vector-object operations the edit commands use.
#include "commands/CommandSeams.h"

#include <utility>

namespace tesk {
namespace {

TCommandSeams& Installed() {
  static TCommandSeams services;
  return services;
}

}  // namespace

const TCommandSeams& CommandSeams() { return Installed(); }

TCommandSeams SetCommandSeams(TCommandSeams services) {
  return std::exchange(Installed(), std::move(services));
}

}  // namespace tesk
