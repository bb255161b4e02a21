// The vector object: copies and point-list transforms; drawing, thumbnails
// and text come with the object renderer.
#include "vector/CMangaVector.h"

#include "engine/TileHelpers.h"

#include <cmath>
#include <limits>
#include <memory>

namespace tesk {
namespace {

std::unique_ptr<CMangaVectorBase> MakeVector() { return std::make_unique<CMangaVector>(); }

}  // namespace

CMangaVector::CMangaVector() {
  mipmap32.SetSource(&image32);
  mipmap8.SetSource(&image8);
  mipmap1.SetSource(&image1);
}

CMangaVector::~CMangaVector() = default;

bool CMangaVector::Assign(const CMangaVectorBase& src, CMangaEngine* owner) {
  const auto* from = dynamic_cast<const CMangaVector*>(&src);
  if (from == nullptr) return false;
  if (from != this) {
    if (!CopyTiles(image32, from->image32) || !CopyTiles(image8, from->image8) || !CopyTiles(image1, from->image1) ||
        !CopyLevels(mipmap32, from->mipmap32) || !CopyLevels(mipmap8, from->mipmap8) ||
        !CopyLevels(mipmap1, from->mipmap1) || !filler.Assign(from->filler))
      return false;
    prop = from->prop;
    points = from->points;
    angle = from->angle;
    fontName = from->fontName;
  }
  engine_ = owner;
  return true;
}

void CMangaVector::Draw(CImage32&, const TMangaRenderInfo&) {}

void CMangaVector::GetCenter(double& x, double& y) const {
  if (points.empty()) {
    x = y = 0.0;
    return;
  }
  double x0 = std::numeric_limits<double>::max(), y0 = x0;
  double x1 = std::numeric_limits<double>::lowest(), y1 = x1;
  for (const auto& p : points) {
    x0 = std::fmin(x0, p.x);
    y0 = std::fmin(y0, p.y);
    x1 = std::fmax(x1, p.x);
    y1 = std::fmax(y1, p.y);
  }
  x = x0 + std::trunc((x1 - x0) / 2.0);
  y = y0 + std::trunc((y1 - y0) / 2.0);
}

void CMangaVector::Offset(int dx, int dy) {
  for (auto& p : points) {
    p.x += dx;
    p.y += dy;
  }
}

void CMangaVector::Scale(double sx, double sy, bool keepPosition) {
  if (points.empty()) return;
  double cx = 0.0, cy = 0.0;
  if (keepPosition) GetCenter(cx, cy);
  for (auto& p : points) {
    p.x = cx + (p.x - cx) * sx;
    p.y = cy + (p.y - cy) * sy;
  }
}

void CMangaVector::RotateAbout(double a, double cx, double cy) {
  if (!prop.HasPointList()) return;
  const double c = std::cos(a);
  const double s = std::sin(a);
  for (auto& p : points) {
    const double x = p.x - cx;
    const double y = p.y - cy;
    p.x = x * c - y * s + cx;
    p.y = x * s + y * c + cy;
  }
}

void CMangaVector::RotateRight() {}

void CMangaVector::RotateLeft() {}

void CMangaVector::Mirror() {}

void CMangaVector::UpsideDown() {}

void CMangaVector::Rotate180() {}

void CMangaVector::ResizeThumbnail() {}

void CMangaVector::UpdateThumbnail() {}

void CMangaVector::RenderText() {}

TMangaVectorImages CMangaVector::GetImages() const {
  TMangaVectorImages images;
  images.image32 = &image32;
  images.image8 = &image8;
  images.image1 = &image1;
  images.mipmap32 = &mipmap32;
  images.mipmap8 = &mipmap8;
  images.mipmap1 = &mipmap1;
  return images;
}

void InstallVectorObjects() { SetVectorFactory(&MakeVector); }

}  // namespace tesk
