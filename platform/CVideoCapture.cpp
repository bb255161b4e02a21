// Video capture over V4L2 with memory-mapped streaming buffers.
#include "platform/CVideoCapture.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace tesk::platform {
namespace {

// Grabs pictures from the first candidate device that can be set up for streaming. OpenDevice
// negotiates a format, maps the driver's buffers, queues them and starts the stream. Grab then
// takes filled buffers out of the queue, converts the newest and hands each back, since the driver
// can fill only queued ones. A failed setup may stop at any step; Close releases whatever was
// reached, so Open calls it before the first candidate and after each failure.
constexpr int kBufferCount = 4;
constexpr std::size_t kMaxBufferBytes = std::size_t{64} << 20;

int Ioctl(int fd, unsigned long request, void* argument) {
  int result = 0;
  // A signal can interrupt the call before it has done its work; only that error is retried.
  do {
    result = ioctl(fd, request, argument);
  } while (result == -1 && errno == EINTR);
  return result;
}

bool FormatOf(std::uint32_t pixelFormat, TVideoFormat& format) {
  switch (pixelFormat) {
    case V4L2_PIX_FMT_YUYV: format = TVideoFormat::kYuyv; return true;
    case V4L2_PIX_FMT_MJPEG: format = TVideoFormat::kMjpeg; return true;
    case V4L2_PIX_FMT_RGB24: format = TVideoFormat::kRgb24; return true;
    default: return false;
  }
}

}  // namespace

CVideoCapture::CVideoCapture(std::vector<std::string> candidates) : candidates_(std::move(candidates)) {
  if (candidates_.empty()) {
    for (int i = 0; i < 64; ++i) candidates_.push_back("/dev/video" + std::to_string(i));
  }
}

CVideoCapture::~CVideoCapture() { Close(); }

bool CVideoCapture::Open() {
  Close();
  for (const std::string& path : candidates_) {
    if (OpenDevice(path)) return true;
    Close();
  }
  return false;
}

bool CVideoCapture::OpenDevice(const std::string& path) {
  // Non-blocking mode is what lets the loop in Grab end: with no filled buffer left, VIDIOC_DQBUF
  // fails instead of waiting.
  fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return false;
  v4l2_capability capability{};
  if (Ioctl(fd_, VIDIOC_QUERYCAP, &capability) != 0) return false;
  // capabilities describes the whole physical device, which may have several nodes; device_caps,
  // when present, describes the node opened here.
  const std::uint32_t caps =
      (capability.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? capability.device_caps : capability.capabilities;
  if ((caps & V4L2_CAP_VIDEO_CAPTURE) == 0 || (caps & V4L2_CAP_STREAMING) == 0) return false;

  v4l2_format current{};
  current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (Ioctl(fd_, VIDIOC_G_FMT, &current) != 0) return false;
  // The device's own size in the first of our formats it takes.
  bool agreed = false;
  v4l2_format format{};
  for (const std::uint32_t wanted : {V4L2_PIX_FMT_YUYV, V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_RGB24}) {
    // Each try starts from the device's own format again, because VIDIOC_S_FMT writes its
    // adjustments into the structure.
    format = current;
    format.fmt.pix.pixelformat = wanted;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    // A driver may succeed yet substitute another pixel format, so the answer is compared with the
    // one asked for.
    if (Ioctl(fd_, VIDIOC_S_FMT, &format) == 0 && format.fmt.pix.pixelformat == wanted) {
      agreed = true;
      break;
    }
  }
  if (!agreed || !FormatOf(format.fmt.pix.pixelformat, format_)) return false;
  const v4l2_pix_format& pix = format.fmt.pix;
  // Checked while still unsigned, before the casts to int below.
  if (pix.width < 1 || pix.height < 1 || pix.width > kMaxVideoSide || pix.height > kMaxVideoSide ||
      pix.bytesperline > kMaxBufferBytes) {
    return false;
  }
  width_ = static_cast<int>(pix.width);
  height_ = static_cast<int>(pix.height);
  // MJPEG frames are compressed and have no fixed row length, so their stride is 0.
  stride_ = format_ == TVideoFormat::kMjpeg ? 0 : static_cast<int>(pix.bytesperline);

  v4l2_requestbuffers request{};
  request.count = kBufferCount;
  request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  request.memory = V4L2_MEMORY_MMAP;
  // The driver may grant a different number of buffers than asked; the loop follows the granted
  // count.
  if (Ioctl(fd_, VIDIOC_REQBUFS, &request) != 0 || request.count < 1 || request.count > 32) return false;
  for (std::uint32_t i = 0; i < request.count; ++i) {
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = i;
    if (Ioctl(fd_, VIDIOC_QUERYBUF, &buffer) != 0 || buffer.length == 0 || buffer.length > kMaxBufferBytes) {
      return false;
    }
    void* start = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buffer.m.offset);
    if (start == MAP_FAILED) return false;
    // Recorded before the buffer is queued, so Close unmaps it even if queueing fails.
    buffers_.push_back({start, buffer.length});
    if (Ioctl(fd_, VIDIOC_QBUF, &buffer) != 0) return false;
  }
  v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
  if (Ioctl(fd_, VIDIOC_STREAMON, &type) != 0) return false;
  streaming_ = true;
  return true;
}

bool CVideoCapture::Grab(TVideoPicture& picture, int timeoutMs) {
  if (!streaming_) return false;
  pollfd wait{fd_, POLLIN, 0};
  // A timeout (0) and an error (-1) both end the grab without a picture.
  if (poll(&wait, 1, timeoutMs) <= 0) return false;
  // Take every frame that is ready and keep the newest; the others go back.
  v4l2_buffer newest{};
  bool have = false;
  for (;;) {
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    if (Ioctl(fd_, VIDIOC_DQBUF, &buffer) != 0) break;
    // The older frame goes back as soon as a newer one is out: with three ready, the first two are
    // requeued and the third is converted.
    if (have) Ioctl(fd_, VIDIOC_QBUF, &newest);
    newest = buffer;
    have = true;
  }
  if (!have) return false;
  bool converted = false;
  // The index is checked against the mappings before it selects one.
  if (newest.index < buffers_.size()) {
    const TBuffer& mapped = buffers_[newest.index];
    // The device's count of used bytes is trusted only up to the mapping.
    const std::size_t used = newest.bytesused != 0 && newest.bytesused <= mapped.length ? newest.bytesused
                                                                                        : mapped.length;
    converted = ConvertVideoFrame(format_, width_, height_, stride_,
                                  {static_cast<const std::uint8_t*>(mapped.start), used}, picture);
  }
  // Requeued only after the conversion, because the driver may overwrite a queued buffer, and also
  // when the conversion failed, so the queue does not run dry.
  Ioctl(fd_, VIDIOC_QBUF, &newest);
  return converted;
}

void CVideoCapture::Close() {
  // The stream is stopped before the buffers are unmapped, and the descriptor closed last. The
  // fields are then reset, so a second call does nothing.
  if (fd_ >= 0 && streaming_) {
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    Ioctl(fd_, VIDIOC_STREAMOFF, &type);
  }
  streaming_ = false;
  for (const TBuffer& buffer : buffers_) munmap(buffer.start, buffer.length);
  buffers_.clear();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  width_ = height_ = stride_ = 0;
}

}  // namespace tesk::platform
