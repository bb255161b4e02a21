// The makers that give an object its kind and geometry, the caches that
// follow an object's image, and the list icons.
#include "vector/CMangaVector.h"

#include "core/MathUtil.h"
#include "engine/ScaledCopy.h"
#include "engine/TileHelpers.h"
#include "image/BlitImageToTile.h"
#include "image/CImage1.h"

#include <new>

namespace tesk {
namespace {

// Longest side of a list icon. ResizeThumbnail fits other kinds into a square of this side, while
// a page template gets 40 x 28 when open and 28 x 40 when not.
inline constexpr int kIconSide = 40;
inline constexpr int kTemplateIconShort = 28;
// The grey page frames of a template's icon.
inline constexpr TPaintColor kTemplateIconInk{0xFF000000, 64};

}  // namespace

// Writes the whole image with its top-left corner at (x, y). The makers below resize the tiles
// first.
bool CopyImageToTile32(CImageTile32& tiles, int x, int y, const CImage32& image) {
  return BlitImageRectToTile32(TBltInfo32(), tiles, x, y, image, 0, 0, image.GetWidth(), image.GetHeight());
}

bool CopyImageToTile8(CImageTile8& tiles, int x, int y, const CImage8& image) {
  return BlitImageRectToTile8(TBltInfo(), tiles, x, y, image, 0, 0, image.GetWidth(), image.GetHeight());
}

bool CopyImageToTile1(CImageTile1& tiles, int x, int y, const CImage1& image) {
  return BlitImageRectToTile1(TBltInfo(), tiles, x, y, image, 0, 0, image.GetWidth(), image.GetHeight());
}

// Coordinates lose their fraction toward zero, so 10.9 becomes 10. A negative width or height is
// stored as given; only MakeRectFrame turns it round.
void CMangaVector::MakeRect(double x, double y, double w, double h) {
  prop.kind = kVectorKindRectangle;
  bounds.Set(TruncateToInt32(x), TruncateToInt32(y), TruncateToInt32(w), TruncateToInt32(h));
}

void CMangaVector::MakeEllipse(double x, double y, double w, double h) {
  MakeRect(x, y, w, h);
  // Has to follow MakeRect, which sets the rectangle kind.
  prop.kind = kVectorKindEllipse;
}

// A panel box is kept with its corner at the top-left.
void CMangaVector::MakeRectFrame(double x, double y, double w, double h, double lineWidth) {
  prop.kind = kVectorKindRectFrame;
  // Turns the box round before truncation, so the fractions still take part: x = 10.5, w = -3.2
  // gives x = 7.3, w = 3.2, stored as 7 and 3.
  if (!(w >= 0.0)) {
    x += w;
    w = -w;
  }
  if (!(h >= 0.0)) {
    y += h;
    h = -h;
  }
  bounds.Set(TruncateToInt32(x), TruncateToInt32(y), TruncateToInt32(w), TruncateToInt32(h));
  prop.width = TruncateToInt32(lineWidth);
}

// The line width is not set here; Scale likewise leaves it alone for this kind.
void CMangaVector::MakePolygon(const std::vector<CVector2<double>>& list, bool round, double roundRate) {
  prop.kind = kVectorKindPolygon;
  prop.round = round;
  prop.roundRate = roundRate;
  points = list;
}

void CMangaVector::MakeFrame(const std::vector<CVector2<double>>& list, double lineWidth) {
  prop.kind = kVectorKindPolygonFrame;
  prop.width = TruncateToInt32(lineWidth);
  points = list;
}

void CMangaVector::MakeLine(const std::vector<CVector2<double>>& list, bool round, double roundRate,
                            double lineWidth) {
  prop.kind = kVectorKindLine;
  prop.width = TruncateToInt32(lineWidth);
  prop.round = round;
  prop.roundRate = roundRate;
  points = list;
}

// Fills strokePoints rather than points, so each point keeps its pressure. The size is cut to
// whole units: 2.7 is kept as 2.
void CMangaVector::MakeBrushStroke(const std::vector<CStrokePoint>& list, double size, double minR, bool pressWidth) {
  prop.kind = kVectorKindBrushStroke;
  prop.width = TruncateToInt32(size);
  prop.minR = minR;
  prop.pressWidth = pressWidth;
  strokePoints = list;
}

// Kind and depth are set first because the cache rebuild at the end chooses its source pixels by
// them. They stay set when the resize fails and false is returned, while the box keeps its old
// value.
bool CMangaVector::MakeImage32(const CImage32& image, std::int8_t kind) {
  prop.kind = kind;
  bpp = 32;
  if (!image32.Resize(image.GetWidth(), image.GetHeight())) return false;
  CopyImageToTile32(image32, 0, 0, image);
  // The box holds the unscaled pixel size at the origin; zoom and repeat counts are applied on top
  // of it when the image is drawn or turned.
  bounds.Set(0, 0, image.GetWidth(), image.GetHeight());
  return RebuildImageCaches();
}

bool CMangaVector::MakeImage8(const CImage8& image, std::int8_t kind) {
  prop.kind = kind;
  bpp = 8;
  if (!image8.Resize(image.GetWidth(), image.GetHeight())) return false;
  CopyImageToTile8(image8, 0, 0, image);
  bounds.Set(0, 0, image.GetWidth(), image.GetHeight());
  return RebuildImageCaches();
}

bool CMangaVector::MakeImage1(const CImage1& image, std::int8_t kind) {
  prop.kind = kind;
  bpp = 1;
  if (!image1.Resize(image.GetWidth(), image.GetHeight())) return false;
  CopyImageToTile1(image1, 0, 0, image);
  bounds.Set(0, 0, image.GetWidth(), image.GetHeight());
  return RebuildImageCaches();
}

bool CMangaVector::MakeImageFromTile32(const CImageTile32& image, std::int8_t kind) {
  prop.kind = kind;
  bpp = 32;
  if (!CopyTiles(image32, image)) return false;
  bounds.Set(0, 0, image.GetWidth(), image.GetHeight());
  return RebuildImageCaches();
}

bool CMangaVector::MakeImageFromTile8(const CImageTile8& image, std::int8_t kind) {
  prop.kind = kind;
  bpp = 8;
  if (!CopyTiles(image8, image)) return false;
  bounds.Set(0, 0, image.GetWidth(), image.GetHeight());
  return RebuildImageCaches();
}

bool CMangaVector::MakeImageFromTile1(const CImageTile1& image, std::int8_t kind) {
  prop.kind = kind;
  bpp = 1;
  if (!CopyTiles(image1, image)) return false;
  bounds.Set(0, 0, image.GetWidth(), image.GetHeight());
  return RebuildImageCaches();
}

// Sets no pixels, box or icon. Depth 32 makes the icon code read image32 for this text.
void CMangaVector::MakeText(const std::string& name) {
  prop.kind = kVectorKindText;
  prop.name = name;
  bpp = 32;
}

void CMangaVector::MakeComicTemplate(const std::string& name) {
  prop.kind = kVectorKindComicTemplate;
  prop.name = name;
  // A template has no pixels of its own; this call is for its icon, whose shape follows
  // prop.templateSize.open, so that flag must be set beforehand.
  RebuildImageCaches();
}

// All or nothing: without the 3D subsystem (or memory) the object stays as it was.
bool CMangaVector::Make3D(const std::string& name) {
  std::unique_ptr<CObjects3DListBase> list = NewObjects3DList();
  // A scene the object already has is reused; a new one is made only when there is none.
  std::unique_ptr<CScene3DBase> made = scene ? nullptr : NewScene3D();
  if (list == nullptr || (scene == nullptr && made == nullptr)) return false;
  if (made) scene = std::move(made);
  // The scene is pointed at the new list before objects3D takes it over: the move empties the
  // local pointer, and the assignment releases the previous list, which the scene should no longer
  // be using by then.
  scene->SetObjectList(list.get());
  objects3D = std::move(list);
  prop.kind = kVectorKindScene3D;
  prop.name = name;
  bounds.Set(0, 0, 640, 480);
  return true;
}

// Keeps a copy of the encoded bytes, so the caller's buffer may go afterwards. The pixels and
// caches are not touched.
void CMangaVector::SetImageFile(const unsigned char* bytes, std::size_t count, const std::string& extension) {
  imageFile.assign(bytes, bytes + count);
  imageFileExt = extension;
}

// The icons are sized before they are drawn, since drawing takes its scale from their size. The
// result reports the mipmap alone.
bool CMangaVector::RebuildImageCaches() {
  const bool built = RebuildMipmap();
  ResizeThumbnail();
  UpdateThumbnail();
  return built;
}

// Tells which icon RenderThumbnail draws into: 8-bit and 1-bit images or texts use the 8-bit one,
// everything else the 32-bit one.
int CMangaVector::GetThumbnailDepth() const {
  const bool ownImage = prop.kind == kVectorKindImage || prop.kind == kVectorKindText;
  return ownImage && (bpp == 8 || bpp == 1) ? 8 : 32;
}

void CMangaVector::ResizeThumbnail() {
  // This full square remains the size if an image's depth is none of 32, 8 and 1.
  NRECT size(0, 0, kIconSide, kIconSide);
  const auto fit = [&size](int w, int h) { FitAspectRect(kIconSide, kIconSide, w, h, size); };
  switch (prop.kind) {
    case kVectorKindImage:
    case kVectorKindText:
      if (bpp == 32) fit(image32.GetWidth(), image32.GetHeight());
      else if (bpp == 8) fit(image8.GetWidth(), image8.GetHeight());
      else if (bpp == 1) fit(image1.GetWidth(), image1.GetHeight());
      break;
    case kVectorKindComicTemplate:
      if (prop.templateSize.open) size.Set(0, 0, kIconSide, kTemplateIconShort);
      else size.Set(0, 0, kTemplateIconShort, kIconSide);
      break;
    default: {
      const NRECT frame = GetBoundingFrame();
      fit(frame.width, frame.height);
      break;
    }
  }
  // Both icons get the same size although only one is drawn, and document turns rotate the two
  // together.
  thumb32.Resize(size.width, size.height);
  thumb8.Resize(size.width, size.height);
  thumb32.Fill(0xFFFFFFFF);
  thumb8.Fill(0);
}

void CMangaVector::UpdateThumbnail() { RenderThumbnail(thumb32, thumb8); }

// Draws at whatever size the given icons have. Only the icon matching GetThumbnailDepth is
// written; the other keeps its content.
void CMangaVector::RenderThumbnail(CImage32& icon32, CImage8& icon8) {
  const int w = icon32.GetWidth();
  const int h = icon32.GetHeight();
  switch (prop.kind) {
    case kVectorKindImage:
    case kVectorKindText:
      if (bpp == 32) StretchTile32ToImage32(icon32, image32, 0, 0, w, h, 1, nullptr);
      else if (bpp == 8) icon8.Stretch(image8, 1, nullptr);
      else if (bpp == 1) StretchTile1ToImage8(icon8, image1, 0, 0, icon8.GetWidth(), icon8.GetHeight(), 1, nullptr);
      return;
    case kVectorKindComicTemplate:
      icon32.Fill(0xFFFFFFFF);
      if (!prop.templateSize.open) {
        // Two nested frames; on a 28 x 40 icon they are 20 x 32 at (4, 4) and 12 x 24 at (8, 8).
        CImage32::DrawRect(icon32, 4, 4, w - 8, h - 8, kTemplateIconInk);
        CImage32::DrawRect(icon32, 8, 8, w - 16, h - 16, kTemplateIconInk);
      } else {
        // Two facing pages with a line between them. On a 40 x 28 icon half is 20, so the outer
        // frames are 14 x 22 at x = 3 and x = 23.
        const int half = w / 2;
        CImage32::DrawRect(icon32, 3, 3, half - 6, h - 6, kTemplateIconInk);
        CImage32::DrawRect(icon32, 6, 6, half - 12, h - 12, kTemplateIconInk);
        CImage32::DrawRect(icon32, half + 3, 3, half - 6, h - 6, kTemplateIconInk);
        CImage32::DrawRect(icon32, half + 6, 6, half - 12, h - 12, kTemplateIconInk);
        CImage32::DrawLine(icon32, half, 0, half, h, kTemplateIconInk);
      }
      return;
    default: break;
  }
  NRECT frame = GetBoundingFrame();
  // Adds a margin of an eighth, in whole units, so a frame side under 8 gets none. The scales
  // below must be taken from the enlarged frame.
  if (prop.kind != kVectorKindScene3D) frame.Inflate(frame.width / 8, frame.height / 8);
  const double sx = static_cast<double>(w) / frame.width;
  const double sy = static_cast<double>(h) / frame.height;
  icon32.Fill(0);
  TMangaRenderInfo info;
  // Brings the frame's top-left corner to the icon's (0, 0). With frame.x = 200, width 100 and a
  // 40-wide icon, sx is 0.4 and originX is -80, so x = 200 lands on 0 and x = 300 on 40.
  info.originX = -sx * frame.x;
  info.originY = -sy * frame.y;
  info.scaleX = sx;
  info.scaleY = sy;
  info.aaMode = 1;
  Draw(icon32, info);
}

}  // namespace tesk
