// TTimer: a timer component with the VCL's names: OnTimer fires every
// Interval milliseconds on the user-interface thread while Enabled is set
// and Interval is above 0. It owns a Qt timer; changing Interval or turning
// Enabled on starts the count anew. User-interface thread only.
#pragma once

#include <functional>
#include <memory>

class QTimer;

namespace tesk {

class TTimer {
public:
  // Enabled, 1000 ms, as the VCL component starts. The Qt timer has no Qt
  // parent: it lives exactly as long as this component.
  TTimer();
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  int GetInterval() const { return interval_; }
  // Milliseconds; 0 or below stops the timer until a positive interval is set.
  void SetInterval(int milliseconds);
  bool GetEnabled() const { return enabled_; }
  void SetEnabled(bool on);

  // Called at every tick; a tick without a handler does nothing. The handler
  // may change Interval and Enabled.
  std::function<void()> OnTimer;

  QTimer* Timer() const { return timer_.get(); }

private:
  void Update();

  std::unique_ptr<QTimer> timer_;
  int interval_ = 1000;
  bool enabled_ = true;
};

}  // namespace tesk
