// Video capture over V4L2, the kernel's interface: the first capture device
// that streams, in YUYV, MJPEG or RGB24 at the size it offers, its newest
// frame on demand. No toolkit; user-interface thread only.
#pragma once

#include "platform/VideoFrames.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tesk::platform {

// What the capture dialog needs of a camera; tests stand in for it.
class CVideoSource {
public:
  virtual ~CVideoSource() = default;
  // Connects and starts streaming; false when no device could.
  virtual bool Open() = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // The newest frame that arrived, waiting at most timeoutMs for one; false
  // when none came or it did not convert.
  virtual bool Grab(TVideoPicture& picture, int timeoutMs) = 0;
  virtual void Close() = 0;
};

class CVideoCapture final : public CVideoSource {
public:
  // The device files tried in order; empty: /dev/video0 .. /dev/video63.
  explicit CVideoCapture(std::vector<std::string> candidates = {});
  ~CVideoCapture() override;
  CVideoCapture(const CVideoCapture&) = delete;
  CVideoCapture& operator=(const CVideoCapture&) = delete;

  bool Open() override;
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  bool Grab(TVideoPicture& picture, int timeoutMs) override;
  void Close() override;

private:
  struct TBuffer {
    void* start = nullptr;
    std::size_t length = 0;
  };
  bool OpenDevice(const std::string& path);

  std::vector<std::string> candidates_;
  int fd_ = -1;
  bool streaming_ = false;
  TVideoFormat format_ = TVideoFormat::kYuyv;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  std::vector<TBuffer> buffers_;
};

}  // namespace tesk::platform
