// The selection mask and its derived previews.
#include "engine/CMangaSelect.h"

#include "engine/TileHelpers.h"
#include "image/NRECT.h"
#include "platform/Clock.h"

namespace tesk {
namespace {

constexpr int kThumbEdge = 50;

}  // namespace

CMangaSelect::CMangaSelect() {
  mipmap.SetSource(&mask);
  mipmap.Resize();
}

CMangaSelect::~CMangaSelect() = default;

void CMangaSelect::Clear() {
  mask.Clear();
  mipmap.ClearReducedLevels();
  ants.segments.clear();
  shapeState = kSelectNone;
}

void CMangaSelect::ResizeThumbnail() {
  NRECT fit;
  FitAspectRect(kThumbEdge, kThumbEdge, mask.GetWidth(), mask.GetHeight(), fit);
  thumbnail.Resize(fit.width, fit.height);
}

void CMangaSelect::ClearThumbnail() { thumbnail.Fill(0); }

void CMangaSelect::ClearPreviews() {
  mipmap.ClearReducedLevels();
  thumbnail.Fill(0);
}

void CMangaSelect::FillPreviews() {
  for (int k = 1; k <= CMangaMipmap8::kLevels; ++k) mipmap.GetLevel(k)->FillAll(255);
  thumbnail.Fill(255);
}

std::uint32_t CMangaSelect::SetChangedNow() {
  changed_ = true;
  changeTime_ = platform::TickMs();
  return changeTime_;
}

std::uint64_t CMangaSelect::GetMemorySize() const {
  return TileBytes(mask) + MipmapBytes(mipmap);
}

}  // namespace tesk
