// The busy flag as a count of holds.
#include "engine/BusyFlag.h"

namespace tesk {
namespace {

int g_busyHolds = 0;

}  // namespace

bool IsEngineBusy() { return g_busyHolds > 0; }

void SetEngineBusy(bool busy) {
  if (busy) {
    ++g_busyHolds;
  } else if (g_busyHolds > 0) {
    --g_busyHolds;
  }
}

CEngineBusyGuard::CEngineBusyGuard() { SetEngineBusy(true); }

CEngineBusyGuard::~CEngineBusyGuard() { SetEngineBusy(false); }

}  // namespace tesk
