// The worker pool behind RunInParallel: the caller and the workers take
// task numbers from one counter until none are left.
#include "core/ParallelRun.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tesk {
namespace {

constexpr int kMaxSlots = 8;

thread_local int t_oneCoreScopes = 0;

int CoresOfThisProcess() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof(cores), &cores) != 0) return 1;
  return std::clamp(CPU_COUNT(&cores), 1, kMaxSlots);
}

class CWorkerPool {
public:
  static CWorkerPool& Get() {
    static CWorkerPool pool;
    return pool;
  }

  int Slots() const { return slots_; }

  void Run(int count, const std::function<void(int, int)>& task) {
    const auto alone = [&] {
      for (int k = 0; k < count; ++k) task(k, 0);
    };
    if (count <= 0) return;
    // One run at a time; a child of fork has none of the workers.
    if (count == 1 || slots_ == 1 || t_oneCoreScopes > 0 || busy_.exchange(true)) return alone();
    if (!Started() || getpid() != pid_) {
      busy_ = false;
      return alone();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      task_ = &task;
      count_ = count;
      next_.store(0, std::memory_order_relaxed);
      working_ = static_cast<int>(workers_.size());
      ++generation_;
    }
    wake_.notify_all();
    TakeTasks(0);
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return working_ == 0; });
    task_ = nullptr;
    lock.unlock();
    busy_ = false;
  }

  ~CWorkerPool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  CWorkerPool(const CWorkerPool&) = delete;
  CWorkerPool& operator=(const CWorkerPool&) = delete;

private:
  CWorkerPool() : slots_(CoresOfThisProcess()) {}

  // The workers are made at the first run; with fewer than asked for (the
  // system refusing threads) the run uses those there are.
  bool Started() {
    if (started_) return !workers_.empty();
    started_ = true;
    pid_ = getpid();
    for (int slot = 1; slot < slots_; ++slot) {
      try {
        workers_.emplace_back([this, slot] { Work(slot); });
      } catch (const std::system_error&) {
        break;
      }
    }
    return !workers_.empty();
  }

  void TakeTasks(int slot) {
    for (int k = next_.fetch_add(1, std::memory_order_relaxed); k < count_;
         k = next_.fetch_add(1, std::memory_order_relaxed)) {
      (*task_)(k, slot);
    }
  }

  void Work(int slot) {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
      if (stopping_) return;
      seen = generation_;
      lock.unlock();
      TakeTasks(slot);
      lock.lock();
      if (--working_ == 0) finished_.notify_one();
    }
  }

  const int slots_;
  std::atomic<bool> busy_{false};
  bool started_ = false;  // written by the run's caller, under busy_
  pid_t pid_ = 0;
  std::vector<std::thread> workers_;

  // The run in progress, published under mutex_.
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  const std::function<void(int, int)>* task_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
  int working_ = 0;  // workers not yet through the run's tasks
  std::uint64_t generation_ = 0;
  bool stopping_ = false;
};

}  // namespace

int ParallelSlots() { return CWorkerPool::Get().Slots(); }

void RunInParallel(int count, const std::function<void(int k, int slot)>& task) {
  CWorkerPool::Get().Run(count, task);
}

COneCoreScope::COneCoreScope() { ++t_oneCoreScopes; }

COneCoreScope::~COneCoreScope() { --t_oneCoreScopes; }

}  // namespace tesk
