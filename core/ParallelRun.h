// Work split over the processor's cores: a pool of threads kept for the
// process's life, started at the first call, so that one frame's pieces run
// side by side without a thread made per frame.
#pragma once

#include <functional>

namespace tesk {

// The threads RunInParallel spreads tasks over, the calling one included:
// the cores this process may run on, at most 8.
int ParallelSlots();

// Runs task(k, slot) once for each k in 0 .. count - 1, on the calling thread
// and the pool's, and returns when every one has run. slot (0 ..
// ParallelSlots() - 1) tells the tasks of this call that run at the same
// time apart, for scratch memory the caller keeps per slot. Tasks must write
// disjoint memory, must not throw and must not allocate through the test
// hook. A call made while another runs (from a task, or from a second
// thread) runs its tasks one after another on the calling thread, as slot 0.
// Any thread.
void RunInParallel(int count, const std::function<void(int k, int slot)>& task);

// While one lives, RunInParallel calls made on its thread run their tasks
// one after another there, as slot 0: the one-core run that a parallel one
// is measured and checked against. Scopes nest.
class COneCoreScope {
public:
  COneCoreScope();
  ~COneCoreScope();
  COneCoreScope(const COneCoreScope&) = delete;
  COneCoreScope& operator=(const COneCoreScope&) = delete;
};

}  // namespace tesk
