// A vector object for engine tests: a kind, a visible flag and a tag that
// Assign copies, and optional images for the memory figures.
#pragma once

#include "engine/CMangaVectorBase.h"
#include "image/CImage32.h"
#include "image/NRECT.h"

#include <memory>
#include <string>

namespace tesk::testing {

class CFakeVector : public CMangaVectorBase {
public:
  CFakeVector() = default;
  CFakeVector(std::uint8_t k, bool v, int t = 0) : kind(k), visible(v), tag(t) {}

  std::uint8_t GetKind() const override { return kind; }
  bool IsVisible() const override { return visible; }
  bool HasPointList() const override { return kind == 2 || kind == 5 || kind == 20 || kind == 21; }
  bool IsEditable() const override { return kind != kVectorKindComicTemplate; }
  std::uint32_t GetColor() const override { return color; }
  bool IsPendingCut() const override { return pendingCut; }
  void SetPendingCut(bool pending) override { pendingCut = pending; }
  std::string GetTextFontName() const override { return kind == kVectorKindText ? fontName : std::string(); }
  CMangaEngine* GetEngine() const override { return engine; }
  void SetEngine(CMangaEngine* e) override { engine = e; }
  bool Assign(const CMangaVectorBase& src, CMangaEngine* owner) override {
    const auto* fake = dynamic_cast<const CFakeVector*>(&src);
    if (fake == nullptr) return false;
    kind = fake->kind;
    visible = fake->visible;
    tag = fake->tag;
    color = fake->color;
    pendingCut = fake->pendingCut;
    fontName = fake->fontName;
    image32 = fake->image32;
    paint = fake->paint;
    paintRect = fake->paintRect;
    engine = owner;
    return true;
  }
  // Counts the calls and, when paint is not 0, stores it over the canvas
  // rectangle paintRect mapped as info maps it.
  void Draw(CImage32& target, const TMangaRenderInfo& info) override {
    ++drawCount;
    if (paint == 0) return;
    const int x0 = static_cast<int>(paintRect.x * info.scaleX + info.offsetX);
    const int y0 = static_cast<int>(paintRect.y * info.scaleY + info.offsetY);
    const int x1 = static_cast<int>((paintRect.x + paintRect.width) * info.scaleX + info.offsetX);
    const int y1 = static_cast<int>((paintRect.y + paintRect.height) * info.scaleY + info.offsetY);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) target.SetPixel(x, y, paint);
    }
  }
  void GetCenter(double& x, double& y) const override { x = y = 0.0; }
  void Offset(int, int) override {}
  void Scale(double, double, bool) override {}
  void RotateAbout(double, double, double) override {}
  void RotateRight() override {}
  void RotateLeft() override {}
  void Mirror() override {}
  void UpsideDown() override {}
  void Rotate180() override {}
  double GetAngle() const override { return angle; }
  void SetAngle(double a) override { angle = a; }
  void ResizeThumbnail() override {}
  void UpdateThumbnail() override {}
  void RenderText() override {}
  TMangaVectorImages GetImages() const override {
    TMangaVectorImages images;
    images.image32 = image32;
    return images;
  }

  std::uint8_t kind = 2;
  bool visible = true;
  int tag = 0;
  std::uint32_t color = 0xFF000000u;
  bool pendingCut = false;
  std::string fontName;
  double angle = 0.0;
  const CImageTile32* image32 = nullptr;  // not owned
  std::uint32_t paint = 0;
  NRECT paintRect;
  int drawCount = 0;
  CMangaEngine* engine = nullptr;
};

inline std::unique_ptr<CMangaVectorBase> MakeFakeVector() { return std::make_unique<CFakeVector>(); }

// Installs the fake factory for the lifetime of the object.
class CFakeVectorFactory {
public:
  CFakeVectorFactory() : previous_(SetVectorFactory(&MakeFakeVector)) {}
  ~CFakeVectorFactory() { SetVectorFactory(previous_); }
  CFakeVectorFactory(const CFakeVectorFactory&) = delete;
  CFakeVectorFactory& operator=(const CFakeVectorFactory&) = delete;

private:
  TMangaVectorFactory previous_;
};

}  // namespace tesk::testing
