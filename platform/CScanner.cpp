// Scanner acquisition over libsane.
#include "platform/CScanner.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cstring>

namespace tesk::platform {
namespace {

// Lists scanners and takes one frame from a chosen one through libsane. Scan opens the device,
// sets its options, starts it, and only then asks for the parameters. ReadScanFrame passes these
// through CheckScanParameters before it allocates, then pulls the data through a callback around
// sane_read, so neither function calls SANE itself. CSaneDevice cancels and closes on every way
// out of Scan. The library is started and ended by the session object, whose flag Devices and Scan
// test first.
constexpr int kReadChunk = 1 << 16;

// The bytes a line of the parameters needs at least.
std::int64_t NeededBytesPerLine(const TScanParameters& p) {
  // The bit count is rounded up to whole bytes: 10 grey pixels at depth 1 give (10 + 7) / 8 = 2
  // bytes, 100 RGB pixels at depth 8 give 300.
  const std::int64_t samples = std::int64_t{p.pixelsPerLine} * (p.format == 2 ? 3 : 1);
  return (samples * p.depth + 7) / 8;
}

// An option's number by its name; 0 (the count option) when absent or not
// settable now.
SANE_Int FindOption(SANE_Handle handle, const char* name, const SANE_Option_Descriptor*& found) {
  // The walk ends at the first null descriptor, so the option count is never asked for. found is
  // written only on success; callers must test for 0 before they use it.
  for (SANE_Int i = 1;; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
    if (d == nullptr) return 0;
    if (d->name != nullptr && std::strcmp(d->name, name) == 0) {
      if (!SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap)) return 0;
      found = d;
      return i;
    }
  }
}

bool SetString(SANE_Handle handle, const char* name, const char* value) {
  const SANE_Option_Descriptor* d = nullptr;
  const SANE_Int option = FindOption(handle, name, d);
  if (option == 0 || d->type != SANE_TYPE_STRING || d->size <= 0) return false;
  // With a list of allowed strings the value must match an entry exactly, case included. A false
  // answer here is what sends Scan from line art to grey at one bit.
  if (d->constraint_type == SANE_CONSTRAINT_STRING_LIST) {
    bool listed = false;
    for (const SANE_String_Const* s = d->constraint.string_list; *s != nullptr; ++s) listed |= std::strcmp(*s, value) == 0;
    if (!listed) return false;
  }
  // The option is handed over as a buffer of its full declared size. At most size - 1 characters
  // are copied, so the last byte stays zero and the string is terminated.
  std::vector<char> buffer(static_cast<std::size_t>(d->size), '\0');
  std::strncpy(buffer.data(), value, buffer.size() - 1);
  return sane_control_option(handle, option, SANE_ACTION_SET_VALUE, buffer.data(), nullptr) == SANE_STATUS_GOOD;
}

// Integer or fixed-point options of one value.
bool SetNumber(SANE_Handle handle, const char* name, int value) {
  const SANE_Option_Descriptor* d = nullptr;
  const SANE_Int option = FindOption(handle, name, d);
  // A size of exactly one word keeps out array options, for which the single word passed below
  // would be too short.
  if (option == 0 || d->size != static_cast<SANE_Int>(sizeof(SANE_Word))) return false;
  SANE_Word word = 0;
  if (d->type == SANE_TYPE_INT) word = value;
  else if (d->type == SANE_TYPE_FIXED) word = SANE_FIX(value);
  else return false;
  return sane_control_option(handle, option, SANE_ACTION_SET_VALUE, &word, nullptr) == SANE_STATUS_GOOD;
}

// The value in force, whole units; fallback when the option is absent.
int GetNumber(SANE_Handle handle, const char* name, int fallback) {
  // Walks the options itself because FindOption refuses those that cannot be set, while a fixed,
  // read-only resolution is still worth reading.
  for (SANE_Int i = 1;; ++i) {
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
    if (d == nullptr) return fallback;
    if (d->name == nullptr || std::strcmp(d->name, name) != 0) continue;
    if (!SANE_OPTION_IS_ACTIVE(d->cap) || d->size != static_cast<SANE_Int>(sizeof(SANE_Word))) return fallback;
    SANE_Word word = 0;
    if (sane_control_option(handle, i, SANE_ACTION_GET_VALUE, &word, nullptr) != SANE_STATUS_GOOD) return fallback;
    if (d->type == SANE_TYPE_INT) return word;
    // The cast drops the fraction: 150.5 reads as 150.
    if (d->type == SANE_TYPE_FIXED) return static_cast<int>(SANE_UNFIX(word));
    return fallback;
  }
}

TScanParameters FromSane(const SANE_Parameters& p) {
  TScanParameters out;
  // Frames that carry a single colour of a three-pass scan become 0, which CheckScanParameters
  // refuses.
  out.format = p.format == SANE_FRAME_GRAY ? 1 : p.format == SANE_FRAME_RGB ? 2 : 0;
  out.lastFrame = p.last_frame != SANE_FALSE;
  out.bytesPerLine = p.bytes_per_line;
  out.pixelsPerLine = p.pixels_per_line;
  out.lines = p.lines;
  out.depth = p.depth;
  return out;
}

// The device for the life of a scan.
class CSaneDevice {
public:
  explicit CSaneDevice(const std::string& name) {
    if (sane_open(name.c_str(), &handle_) != SANE_STATUS_GOOD) handle_ = nullptr;
  }
  ~CSaneDevice() {
    if (handle_ == nullptr) return;
    // SANE wants the cancel after a completed frame as well as after an abandoned one, and before
    // the handle is closed.
    sane_cancel(handle_);
    sane_close(handle_);
  }
  CSaneDevice(const CSaneDevice&) = delete;
  CSaneDevice& operator=(const CSaneDevice&) = delete;
  SANE_Handle Get() const { return handle_; }

private:
  SANE_Handle handle_ = nullptr;
};

}  // namespace

TScanError CheckScanParameters(const TScanParameters& p) {
  if (p.format != 1 && p.format != 2) return TScanError::kUnsupportedFormat;
  if (!p.lastFrame) return TScanError::kUnsupportedFormat;
  if (p.depth != 1 && p.depth != 8) return TScanError::kUnsupportedDepth;
  if (p.format == 2 && p.depth != 8) return TScanError::kUnsupportedDepth;
  if (p.pixelsPerLine < 1 || p.pixelsPerLine > kMaxScanSide) return TScanError::kBadSize;
  if (p.lines != -1 && (p.lines < 1 || p.lines > kMaxScanSide)) return TScanError::kBadSize;
  // Format, depth and width are already bounded here, so the result lies between 1 and 32760 * 3 =
  // 98280.
  const std::int64_t needed = NeededBytesPerLine(p);
  // Padding is allowed; a line several times what it needs is not a line of this image.
  if (p.bytesPerLine < needed || p.bytesPerLine > needed * 4 + 64) return TScanError::kBadSize;
  // An unknown height counts as one line here; ReadScanFrame bounds the total while the data
  // arrives.
  const std::int64_t lines = p.lines == -1 ? 1 : p.lines;
  if (lines * p.bytesPerLine > kMaxScanBytes) return TScanError::kBadSize;
  return TScanError::kNone;
}

TScanError ReadScanFrame(const TScanParameters& p, const TScanRead& read, TScanImage& image) {
  if (const TScanError e = CheckScanParameters(p); e != TScanError::kNone) return e;
  // The tighter of the two limits wins: at 98280 bytes a line and an unknown height, 2^30 / 98280
  // allows 10925 lines, not 32760. The limit is thus a whole number of lines.
  const std::int64_t maxLines =
      std::min<std::int64_t>(p.lines == -1 ? kMaxScanSide : p.lines, kMaxScanBytes / p.bytesPerLine);
  const std::int64_t limit = maxLines * p.bytesPerLine;
  std::vector<std::uint8_t> bytes;
  // Only a reported height is reserved up front; otherwise the vector grows with the data.
  if (p.lines != -1) bytes.reserve(static_cast<std::size_t>(limit));
  std::vector<std::uint8_t> chunk(kReadChunk);
  bool overflow = false;
  for (;;) {
    int length = 0;
    const int status = read(chunk.data(), kReadChunk, length);
    if (status == 2) return TScanError::kCancelled;
    if (status == 3) return TScanError::kFailed;
    if (status == 1) break;
    // The count comes from the callback and is used as an iterator offset below, so it must lie
    // within the chunk.
    if (length < 0 || length > kReadChunk) return TScanError::kFailed;
    const std::int64_t room = limit - static_cast<std::int64_t>(bytes.size());
    const std::int64_t take = std::min<std::int64_t>(room, length);
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + take);
    // Data that ends exactly at the limit is no overflow: the next read reports the end. With a
    // known height the surplus is dropped and the image kept.
    if (take < length) {
      overflow = true;
      break;
    }
  }
  // More lines than an image can hold when the scanner did not say how many.
  if (overflow && p.lines == -1) return TScanError::kBadSize;
  // Division drops a partial last line: 2500 bytes at 1000 a line give 2 lines, and the resize
  // below cuts the other 500. A scan that ends early gives a shorter image.
  const std::int64_t lines = static_cast<std::int64_t>(bytes.size()) / p.bytesPerLine;
  if (lines < 1) return TScanError::kBadSize;
  bytes.resize(static_cast<std::size_t>(lines * p.bytesPerLine));
  // The image is written only from here on, so an error return leaves it as it was.
  image.width = p.pixelsPerLine;
  image.height = static_cast<int>(lines);
  image.depth = p.depth;
  image.color = p.format == 2;
  image.bytesPerLine = p.bytesPerLine;
  image.bytes = std::move(bytes);
  return TScanError::kNone;
}

CScannerSession::CScannerSession() {
  SANE_Int version = 0;
  initialised_ = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
}

CScannerSession::~CScannerSession() {
  if (initialised_) sane_exit();
}

std::vector<TScanDevice> CScannerSession::Devices() {
  std::vector<TScanDevice> devices;
  if (!initialised_) return devices;
  const SANE_Device** list = nullptr;
  // SANE_TRUE asks for devices attached to this machine only. The list belongs to SANE, so its
  // strings are copied.
  if (sane_get_devices(&list, SANE_TRUE) != SANE_STATUS_GOOD || list == nullptr) return devices;
  for (const SANE_Device** d = list; *d != nullptr; ++d) {
    TScanDevice device;
    device.name = (*d)->name != nullptr ? (*d)->name : "";
    device.label = std::string((*d)->vendor != nullptr ? (*d)->vendor : "") + " " +
                   ((*d)->model != nullptr ? (*d)->model : "");
    // A device without a name could not be opened again by Scan, so it is left out.
    if (!device.name.empty()) devices.push_back(std::move(device));
  }
  return devices;
}

TScanError CScannerSession::Scan(const TScanRequest& request, TScanImage& image) {
  if (!initialised_) return TScanError::kNoScanner;
  const CSaneDevice device(request.device);
  const SANE_Handle handle = device.Get();
  if (handle == nullptr) return TScanError::kNoScanner;
  // Line art is a mode on some scanners and grey at one bit on others.
  const bool lineart = request.mode == TScanMode::kLineart;
  // Where the mode is accepted the depth option is left alone; otherwise the branch below asks for
  // grey at one bit.
  const bool lineartMode = lineart && SetString(handle, SANE_NAME_SCAN_MODE, SANE_VALUE_SCAN_MODE_LINEART);
  if (!lineartMode) {
    // The answers of these setters are ignored because a scanner may lack the options. What it
    // really delivers is judged from its parameters after the start.
    SetString(handle, SANE_NAME_SCAN_MODE,
              request.mode == TScanMode::kColor ? SANE_VALUE_SCAN_MODE_COLOR : SANE_VALUE_SCAN_MODE_GRAY);
    SetNumber(handle, SANE_NAME_BIT_DEPTH, lineart ? 1 : request.depth);
  }
  SetNumber(handle, SANE_NAME_SCAN_RESOLUTION, request.resolution);
  // Read back after setting, since the scanner may have chosen another value; the requested one
  // stands in when it cannot be read.
  const int dpi = GetNumber(handle, SANE_NAME_SCAN_RESOLUTION, request.resolution);

  const SANE_Status started = sane_start(handle);
  if (started == SANE_STATUS_CANCELLED) return TScanError::kCancelled;
  if (started != SANE_STATUS_GOOD) return TScanError::kFailed;
  SANE_Parameters parameters{};
  // Before sane_start these values are only estimates, so they are fetched after it.
  if (sane_get_parameters(handle, &parameters) != SANE_STATUS_GOOD) return TScanError::kFailed;
  const TScanError result = ReadScanFrame(FromSane(parameters), [handle](std::uint8_t* buffer, int max, int& length) {
    SANE_Int got = 0;
    const SANE_Status status = sane_read(handle, buffer, max, &got);
    length = got;
    if (status == SANE_STATUS_GOOD) return 0;
    if (status == SANE_STATUS_EOF) return 1;
    return status == SANE_STATUS_CANCELLED ? 2 : 3;
  }, image);
  // ReadScanFrame does not set dpi, so it is filled in here.
  if (result == TScanError::kNone) image.dpi = dpi;
  return result;
}

}  // namespace tesk::platform
