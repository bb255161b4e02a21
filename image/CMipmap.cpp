// Plain mipmaps of 8-bit (7 levels) and 32-bit (8 levels) images.
#include "image/CMipmap.h"

#include "image/MipmapLevel.h"

namespace tesk {

// Halves an image repeatedly into levels allocated once here and resized in place. The owner sets
// the source, calls Resize, then Build; Build sizes nothing, so a source of new dimensions needs
// Resize first.
template <class TImage, int N, class TBpp>
CMipmap<TImage, N, TBpp>::CMipmap() {
  for (auto& level : levels_) level = std::make_unique<TImage>();
}

template <class TImage, int N, class TBpp>
CMipmap<TImage, N, TBpp>::~CMipmap() = default;

template <class TImage, int N, class TBpp>
TImage* CMipmap<TImage, N, TBpp>::GetLevel(int i) const {
  if (i == 0) return source_;
  if (i < 1 || i > N) return nullptr;
  return levels_[static_cast<std::size_t>(i - 1)].get();
}

template <class TImage, int N, class TBpp>
bool CMipmap<TImage, N, TBpp>::Resize() {
  if (source_ == nullptr) return true;
  bool ok = true;
  for (int k = 1; k <= N; ++k) {
    TImage& level = *levels_[static_cast<std::size_t>(k - 1)];
    const bool sized = level.Resize(MipmapLevelSide(source_->GetWidth(), k, TMipmapRounding::Up),
                                    MipmapLevelSide(source_->GetHeight(), k, TMipmapRounding::Up));
    // A failed level is remembered in ok, and the loop still sizes the remaining ones.
    ok = sized && ok;
    if (sized) level.Fill(0);
  }
  return ok;
}

template <class TImage, int N, class TBpp>
bool CMipmap<TImage, N, TBpp>::Build() {
  if (source_ == nullptr) return false;
  // Ascending order matters: level k reads level k - 1, just rebuilt, and GetLevel(0) supplies the
  // source for k = 1.
  for (int k = 1; k <= N; ++k) ReduceLevel(GetLevel(k), GetLevel(k - 1));
  return true;
}

template <class TImage, int N, class TBpp>
void CMipmap<TImage, N, TBpp>::ReduceLevel(TImage* dst, const TImage* src) {
  if (dst == nullptr || src == nullptr) return;
  dst->Fill(0);
  for (int y = 0; y < src->GetHeight(); y += 2) {
    for (int x = 0; x < src->GetWidth(); x += 2) {
      const auto v = src->Average2x2Checked(x, y);
      // Zero averages can be skipped because dst was cleared above. Source block (4, 2) lands on
      // pixel (2, 1).
      if (v != 0) dst->SetPixel(x / 2, y / 2, v);
    }
  }
}

// The member templates are defined in this .cpp, so another image type or level count needs its
// own instantiation here.
template class CMipmap<CImage8, 7, TBpp8>;
template class CMipmap<CImage32, 8, TBpp32>;

}  // namespace tesk
