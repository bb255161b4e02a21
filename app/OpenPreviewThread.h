// COpenPreviewThread: the open dialog's previews made on a thread of their
// own, so that a large picture never holds up the dialog. Only the newest
// request counts: a new one stops the one being made (through its watch)
// and replaces one still waiting, and only a request that ran to its end
// unstopped comes back, through done, on the thread of receiver's event
// loop. Requests and the other calls: interface thread only.
#pragma once

#include "core/TaskWatch.h"
#include "image/CImage32.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class QObject;

namespace tesk {

class COpenPreviewThread {
public:
  struct TResult {
    int request = 0;
    CImage32 image;
    std::string sizeText;
    bool shown = false;
    bool overBudget = false;  // a picture too large to preview
  };
  // Fills result (request already set) for path; runs on the preview thread
  // and must check watch to end early.
  using TMake = std::function<void(const std::string& path, TTaskWatch& watch, TResult& result)>;
  using TDone = std::function<void(TResult& result)>;

  COpenPreviewThread(QObject& receiver, TMake make, TDone done);
  // Stops the request being made and waits for the thread.
  ~COpenPreviewThread();
  COpenPreviewThread(const COpenPreviewThread&) = delete;
  COpenPreviewThread& operator=(const COpenPreviewThread&) = delete;

  // The number of the request, from 1 on.
  int Request(const std::string& path);
  // Stops what is being made and drops what waits: nothing comes back for them.
  void Cancel();
  // How far the request being made has got, 0 .. 100; 0 when none is.
  int Percent() const;

private:
  void Run();

  QObject& receiver_;
  TMake make_;
  TDone done_;
  mutable std::mutex lock_;
  std::condition_variable wake_;
  std::optional<std::pair<int, std::string>> waiting_;
  std::shared_ptr<TTaskWatch> running_;
  int requests_ = 0;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace tesk
