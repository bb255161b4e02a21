// The busy flag as a count of holds.
#include "engine/BusyFlag.h"

namespace tesk {
namespace {

// Each thread's own: pages exported side by side composite on the pool's
// threads, and one page's hold must not turn another thread's away.
thread_local int g_busyHolds = 0;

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
