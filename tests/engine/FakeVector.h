// A vector object for engine tests: a kind, a visible flag and a tag that
// Assign copies, optional images for the memory figures and an optional
// fill list of plain ints.
#pragma once

#include "engine/CMangaVectorBase.h"
#include "image/CImage32.h"
#include "image/NRECT.h"

#include <memory>
#include <string>
#include <vector>

namespace tesk::testing {

// A fill list whose entries are ints.
class CFakeFiller : public CFillerBase {
public:
  CFakeFiller() = default;
  // The list is taken by value and moved in, so a caller that passes a temporary pays for no copy
  // of the entries.
  explicit CFakeFiller(std::vector<int> e) : entries(std::move(e)) {}

  std::unique_ptr<CFillerBase> Clone() const override { return std::make_unique<CFakeFiller>(*this); }
  // Refuses a list of another class and then leaves this one as it was. On success both the
  // entries and the current index are taken over.
  bool AssignFrom(const CFillerBase& src) override {
    const auto* fake = dynamic_cast<const CFakeFiller*>(&src);
    if (fake == nullptr) return false;
    *this = *fake;
    return true;
  }
  // Takes the entry out first and then puts it back, so "to" is its index in the finished list.
  // With entries {1, 2, 3}, to 2 and from 0, the erase leaves {2, 3} and the insert gives {2, 3,
  // 1}. The moved entry becomes the current one.
  bool MoveEntry(int to, int from) override {
    const int n = static_cast<int>(entries.size());
    // Both indices must lie in 0..n-1. After the erase n-1 entries are left, so the largest "to",
    // n-1, is the end of the list, where an insert is still valid.
    if (n < 2 || to == from || to < 0 || from < 0 || to >= n || from >= n) return false;
    const int moved = entries[static_cast<std::size_t>(from)];
    entries.erase(entries.begin() + from);
    entries.insert(entries.begin() + to, moved);
    current = to;
    return true;
  }
  // An index outside the list is ignored and the current entry stays, so an empty list keeps the
  // index it had.
  void SetCurrentEntry(int index) override {
    if (index >= 0 && index < static_cast<int>(entries.size())) current = index;
  }

  std::vector<int> entries;
  int current = 0;
};

class CFakeVector : public CMangaVectorBase {
public:
  CFakeVector() = default;
  CFakeVector(std::uint8_t k, bool v, int t = 0) : kind(k), visible(v), tag(t) {}

  std::int8_t GetKind() const override { return kind; }
  bool IsVisible() const override { return visible; }
  // The kinds are plain numbers here. An object made without arguments has kind 2 and therefore
  // counts as having points.
  bool HasPointList() const override { return kind == 2 || kind == 5 || kind == 20 || kind == 21; }
  bool IsEditable() const override { return kind != kVectorKindComicTemplate; }
  std::uint32_t GetColor() const override { return color; }
  bool IsPendingCut() const override { return pendingCut; }
  void SetPendingCut(bool pending) override { pendingCut = pending; }
  std::string GetTextFontName() const override { return kind == kVectorKindText ? fontName : std::string(); }
  CMangaEngine* GetEngine() const override { return engine; }
  void SetEngine(CMangaEngine* e) override { engine = e; }
  // Copies the fields of another fake, or returns false and changes nothing when src is of another
  // class. The engine comes from the owner argument and not from src, and drawCount keeps this
  // object's own count.
  bool Assign(const CMangaVectorBase& src, CMangaEngine* owner) override {
    const auto* fake = dynamic_cast<const CFakeVector*>(&src);
    if (fake == nullptr) return false;
    kind = fake->kind;
    visible = fake->visible;
    tag = fake->tag;
    color = fake->color;
    pendingCut = fake->pendingCut;
    fontName = fake->fontName;
    // Only the pointer is copied, so both objects then refer to the same image, which must outlive
    // them.
    image32 = fake->image32;
    paint = fake->paint;
    paintRect = fake->paintRect;
    name = fake->name;
    angle = fake->angle;
    // The list is cloned because each object owns its own. A source without a list also clears the
    // one held here.
    filler = fake->filler ? std::make_unique<CFakeFiller>(*fake->filler) : nullptr;
    engine = owner;
    return true;
  }
  // Counts the calls and, when paint is not 0, stores it over the canvas
  // rectangle paintRect mapped as info maps it.
  void Draw(CImage32& target, const TMangaRenderInfo& info) override {
    // Counted before the test of paint, so a draw that stores no pixels still shows in the count.
    ++drawCount;
    if (paint == 0) return;
    // Both corners are mapped and then cut to whole pixels, and the far edge is left out. With x
    // 10, width 5, scaleX 2 and originX 3 the columns are 23 to 32. Mapping the corner rather than
    // the width lets neighbouring rectangles meet without a gap or an overlap.
    const int x0 = static_cast<int>(paintRect.x * info.scaleX + info.originX);
    const int y0 = static_cast<int>(paintRect.y * info.scaleY + info.originY);
    const int x1 = static_cast<int>((paintRect.x + paintRect.width) * info.scaleX + info.originX);
    const int y1 = static_cast<int>((paintRect.y + paintRect.height) * info.scaleY + info.originY);
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) target.SetPixel(x, y, paint);
    }
  }
  // The centre is fixed at the origin and the geometry calls below do nothing. A test that needs
  // them derives its own class and overrides them.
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
  CFillerBase* GetFiller() override { return filler.get(); }
  const CFillerBase* GetFiller() const override { return filler.get(); }
  // The properties are read from and written to the plain fields.
  const TMangaVectorProp& GetProp() const override {
    // Refreshed on each call, because the plain fields can change directly. Callers share the one
    // prop_, so a reference from an earlier call shows the new values after a later one.
    prop_.kind = kind;
    prop_.visible = visible ? 1 : 0;
    prop_.color = color;
    prop_.pendingCut = pendingCut;
    prop_.name = name;
    return prop_;
  }
  // Only the five properties that GetProp reports are written; the tag, angle, images and fill
  // list stay. Any visible value other than 0 counts as shown.
  void SetProp(const TMangaVectorProp& p) override {
    kind = p.kind;
    visible = p.visible != 0;
    color = p.color;
    pendingCut = p.pendingCut;
    name = p.name;
  }

  std::int8_t kind = 2;
  bool visible = true;
  int tag = 0;
  std::uint32_t color = 0xFF000000u;
  bool pendingCut = false;
  std::string fontName;
  double angle = 0.0;
  const CImageTile32* image32 = nullptr;  // not owned
  // 0 means that Draw stores nothing, so a fully zero pixel cannot be painted.
  std::uint32_t paint = 0;
  NRECT paintRect;
  int drawCount = 0;
  CMangaEngine* engine = nullptr;
  std::string name;
  std::unique_ptr<CFakeFiller> filler;  // null: the object has no fill list

private:
  // Mutable because the const GetProp fills it before returning a reference to it.
  mutable TMangaVectorProp prop_;
};

inline std::unique_ptr<CMangaVectorBase> MakeFakeVector() { return std::make_unique<CFakeVector>(); }

// Installs the fake factory (or another) for the lifetime of the object.
class CFakeVectorFactory {
public:
  // Installing returns the factory that was in place, which is kept for the destructor. Nested
  // objects must therefore end in the reverse order of their creation, as locals do.
  explicit CFakeVectorFactory(TMangaVectorFactory factory = &MakeFakeVector) : previous_(SetVectorFactory(factory)) {}
  ~CFakeVectorFactory() { SetVectorFactory(previous_); }
  // A copy would put the previous factory back a second time, possibly while another one is meant
  // to be installed.
  CFakeVectorFactory(const CFakeVectorFactory&) = delete;
  CFakeVectorFactory& operator=(const CFakeVectorFactory&) = delete;

private:
  TMangaVectorFactory previous_;
};

}  // namespace tesk::testing
