// The document core: construction, copy, resolution and canvas bounds.
#include "engine/CMangaCore.h"

#include <atomic>

namespace tesk {
namespace {

// Gives documents their serials and holds the value rules of the core: resolution and canvas sides
// out of range are forced into it, not refused. The constructor takes its serial from an atomic
// counter that starts at 0 and is raised before it is returned, so the first document gets 1.
std::uint64_t NextSerial() {
  static std::atomic<std::uint64_t> last{0};
  return ++last;
}

}  // namespace

CMangaCore::CMangaCore(CMangaAlign* snap, CMangaSystemBase* system)
    : name("Untitled"),
      previewImage(std::make_unique<CImage32>()),
      quarterImage(std::make_unique<CImage32>()),
      serial_(NextSerial()),
      snap_(snap),
      system_(system) {}

CMangaCore::~CMangaCore() = default;

// The serial and the snap and system pointers stay this document's own.
CMangaCore& CMangaCore::operator=(const CMangaCore& src) {
  if (&src == this) return *this;
  modified = src.modified;
  name = src.name;
  createTime = src.createTime;
  revision = src.revision;
  width_ = src.width_;
  height_ = src.height_;
  SetDpi(src.GetDpi());
  layerCounter = src.layerCounter;
  return *this;
}

void CMangaCore::SetDpi(int dpi) {
  if (dpi <= 0) dpi = kDefaultDpi;
  if (dpi > kMaxDpi) dpi = kMaxDpi;
  dpi_ = dpi;
}

void CMangaCore::ClampCanvasSize(int& width, int& height) {
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  if (width > kMaxCanvasSide) width = kMaxCanvasSide;
  if (height > kMaxCanvasSide) height = kMaxCanvasSide;
}

}  // namespace tesk
