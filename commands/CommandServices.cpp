// The table of region-fill and vector-object operations the edit commands use.
#include "commands/CommandServices.h"

#include <utility>

namespace tesk {
namespace {

TCommandServices& Installed() {
  static TCommandServices services;
  return services;
}

}  // namespace

const TCommandServices& CommandServices() { return Installed(); }

TCommandServices SetCommandServices(TCommandServices services) {
  return std::exchange(Installed(), std::move(services));
}

}  // namespace tesk
