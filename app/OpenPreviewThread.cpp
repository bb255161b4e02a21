// The open dialog's preview thread.
#include "app/OpenPreviewThread.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace tesk {

// Run starts as soon as thread_ is constructed, so thread_ must be declared after the members Run
// uses.
COpenPreviewThread::COpenPreviewThread(QObject& receiver, TMake make, TDone done)
    : receiver_(receiver), make_(std::move(make)), done_(std::move(done)), thread_([this] { Run(); }) {}

// Drops the waiting path and asks the running preview to stop, then waits for it: join returns
// only after make_ has returned.
COpenPreviewThread::~COpenPreviewThread() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    quit_ = true;
    waiting_.reset();
    if (running_) running_->stop = true;
  }
  wake_.notify_one();
  thread_.join();
}

// Only one path waits at a time: a newer request replaces it and stops the running one, so quick
// selection changes do not pile up.
int COpenPreviewThread::Request(const std::string& path) {
  int request = 0;
  {
    const std::lock_guard<std::mutex> hold(lock_);
    request = ++requests_;
    waiting_.emplace(request, path);
    if (running_) running_->stop = true;
  }
  wake_.notify_one();
  return request;
}

// A result already queued to the receiver is not recalled; its request number tells which call it
// belongs to.
void COpenPreviewThread::Cancel() {
  const std::lock_guard<std::mutex> hold(lock_);
  waiting_.reset();
  if (running_) running_->stop = true;
}

int COpenPreviewThread::Percent() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return running_ ? running_->percent.load() : 0;
}

void COpenPreviewThread::Run() {
  for (;;) {
    std::pair<int, std::string> job;
    std::shared_ptr<TTaskWatch> watch;
    {
      std::unique_lock<std::mutex> hold(lock_);
      wake_.wait(hold, [this] { return quit_ || waiting_.has_value(); });
      if (quit_) return;
      job = std::move(*waiting_);
      waiting_.reset();
      // Shared so that other threads can set stop through running_ while this one keeps its own
      // hold.
      watch = running_ = std::make_shared<TTaskWatch>();
    }
    auto result = std::make_shared<TResult>();
    result->request = job.first;
    // make_ runs without the lock, so Request, Cancel and Percent do not wait for it.
    try {
      make_(job.second, *watch, *result);
    } catch (...) {
      *result = TResult{job.first, {}, {}, false, false};  // a preview that failed is only not shown
    }
    {
      const std::lock_guard<std::mutex> hold(lock_);
      running_.reset();
      // Checked under the lock, so a request or cancel made before this point drops the result.
      if (watch->Stopped() || quit_) continue;
    }
    // Queued to the receiver's thread; dropped if the receiver is gone by then.
    QMetaObject::invokeMethod(&receiver_, [done = done_, result] { done(*result); }, Qt::QueuedConnection);
  }
}

}  // namespace tesk
