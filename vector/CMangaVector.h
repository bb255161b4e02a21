// CMangaVector: one vector object: properties, point list, its own tiled
// images with their mipmaps, rotation angle and owner. Copies, moves and
// turns work on the point list; drawing comes with the object renderer.
// Window-message thread only.
#pragma once

#include "core/CVector2.h"
#include "engine/CMangaVectorBase.h"
#include "engine/TMangaVectorProp.h"
#include "fill/CFiller.h"
#include "image/CImageTile.h"
#include "image/CMipmapTile.h"

#include <vector>

namespace tesk {

class CMangaVector : public CMangaVectorBase {
public:
  CMangaVector();  // properties at their defaults, no owner
  ~CMangaVector() override;
  CMangaVector(const CMangaVector&) = delete;
  CMangaVector& operator=(const CMangaVector&) = delete;

  std::uint8_t GetKind() const override { return prop.kind; }
  bool IsVisible() const override { return prop.visible != 0; }
  bool HasPointList() const override { return prop.HasPointList(); }
  bool IsEditable() const override { return prop.IsEditable(); }
  std::uint32_t GetColor() const override { return prop.color; }
  bool IsPendingCut() const override { return prop.pendingCut; }
  void SetPendingCut(bool pending) override { prop.pendingCut = pending; }
  std::string GetTextFontName() const override { return prop.kind == 12 ? fontName : std::string(); }
  CMangaEngine* GetEngine() const override { return engine_; }
  void SetEngine(CMangaEngine* engine) override { engine_ = engine; }
  bool Assign(const CMangaVectorBase& src, CMangaEngine* owner) override;

  void Draw(CImage32& target, const TMangaRenderInfo& info) override;
  void GetCenter(double& x, double& y) const override;
  void Offset(int dx, int dy) override;
  void Scale(double sx, double sy, bool keepPosition) override;
  void RotateAbout(double angle, double cx, double cy) override;
  void RotateRight() override;
  void RotateLeft() override;
  void Mirror() override;
  void UpsideDown() override;
  void Rotate180() override;
  double GetAngle() const override { return angle; }
  void SetAngle(double a) override { angle = a; }
  void ResizeThumbnail() override;
  void UpdateThumbnail() override;
  void RenderText() override;
  TMangaVectorImages GetImages() const override;
  CFillerBase* GetFiller() override { return &filler; }
  const CFillerBase* GetFiller() const override { return &filler; }
  const TMangaVectorProp& GetProp() const override { return prop; }
  void SetProp(const TMangaVectorProp& p) override { prop = p; }

  TMangaVectorProp prop;
  std::vector<CVector2<double>> points;  // the point list of kinds 2, 5, 20, 21
  CImageTile32 image32;
  CImageTile8 image8;
  CImageTile1 image1;
  CMangaMipmap32 mipmap32;
  CMangaMipmap8 mipmap8;
  CMangaMipmap1 mipmap1;
  double angle = 0.0;  // radians; rotations add to it
  std::string fontName;  // of a text object, Shift_JIS; the text settings grow around it
  CFiller filler;        // the fill list

private:
  CMangaEngine* engine_ = nullptr;
};

// Installs the factory through which the engine creates vector objects;
// called once at start-up.
void InstallVectorObjects();

}  // namespace tesk
