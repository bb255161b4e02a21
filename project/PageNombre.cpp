// Page numbers rendered and laid over page documents.
#include "project/PageNombre.h"

#include "core/MathUtil.h"
#include "engine/CMangaEngine.h"
#include "engine/COverlayImage.h"
#include "image/CImage32.h"
#include "platform/CFontList.h"
#include "project/CMangaViewProject.h"
#include "vector/CTextBalloon.h"
#include "vector/TextRaster.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tesk {
namespace {

// A length in document pixels kept inside the range any document or spread
// can have, so that a hostile frame size never overflows an int.
double ClampPixels(double v) {
  constexpr double kMost = 2.0 * 32760.0;
  // NaN and both infinities become 0, not the limit; a finite value stays within -65520 .. 65520,
  // which the casts to int below rely on.
  return std::isfinite(v) ? std::clamp(v, -kMost, kMost) : 0.0;
}

double MmToPixels(int mm, int dpi) { return CmToPixel(mm * 0.1, dpi); }

// A face missing from the list falls back to the list's first font, and the character set is
// looked up for the face chosen, not the one wanted. Without a list the balloon keeps its own
// font.
void SetBalloonFont(CTextBalloon& balloon, const CFontList* fonts, const std::string& wanted) {
  if (fonts == nullptr) return;
  int found = -1;
  const std::string face = fonts->FindIndex(wanted, found) ? wanted : fonts->GetName(0);
  balloon.SetFont(face.c_str(), fonts->GetCharSet(face));
}

}  // namespace

TNombreRender DefaultNombreRender(const CFontList& fonts) {
  TNombreRender r;
  // Only the address is kept, so the font list must outlive the returned value.
  r.fonts = &fonts;
  r.render = [](const CTextBalloon& balloon, CImage32& out, int dpi) { RenderTextBalloon32(balloon, out, dpi, true); };
  return r;
}

bool RenderPageWithNombre(const CMangaViewProject& project, const CMangaPage& page, const CMangaEngine& engine,
                          CImage32& image, int& x, int& y, int index, const TNombreRender& render) {
  x = y = 0;
  if (!page.hasGuideFrame || page.nombreDisabled) return false;
  const CMangaNombreInfo& style = project.nombreInfo;
  const int dpi = engine.GetDpi();
  CTextBalloon balloon;
  SetBalloonFont(balloon, render.fonts, style.nombreFont);
  balloon.unit = kTextUnitPoint;
  balloon.charSize = style.nombreSize;
  balloon.AddLine(std::to_string(project.begin + index));
  if (style.nombreEdgeEnabled && style.nombreEdgePixel >= 1) {
    balloon.edgePixel = style.nombreEdgePixel;
    balloon.edgeColor = 0xFFFFFFFFu;
  } else {
    balloon.edgePixel = 0;
  }
  if (render.render) render.render(balloon, image, dpi);
  // The number is placed by its rendered size, so rendering has to come first.
  const int tw = image.GetWidth(), th = image.GetHeight();
  const double W = ClampPixels(CmToPixel(page.guideFrame.outerWidth, dpi));
  const double H = ClampPixels(CmToPixel(page.guideFrame.outerHeight, dpi));
  const bool left = project.IsLeftPage(index);
  // -1 on the page means it has no position of its own and takes the project's.
  const int pos = page.nombrePos != -1 ? page.nombrePos : style.nombrePos;
  double px = 0.0, py = 0.0;
  // Offsets run from the frame's centre, Y down. With W = 1000 and tw = 60, case 1 gives -500 on a
  // left page and 440 on a right one, the outer corners; case 2 swaps them to the binding side.
  // Case 3 sits at the binding at mid-height and takes no adjustment.
  switch (pos) {
    case 0: px = -(tw / 2); py = H * 0.5 - th; break;
    case 1: px = left ? -W * 0.5 : W * 0.5 - tw; py = H * 0.5 - th; break;
    case 2: px = left ? W * 0.5 - tw : -W * 0.5; py = H * 0.5 - th; break;
    case 3: px = left ? W * 0.5 - tw : -W * 0.5; py = -(th / 2); break;
    default: break;
  }
  if (pos != 3) {
    // Each term converted by itself; positive X moves towards the binding, Y up.
    const double ax = MmToPixels(style.nombreAdjustX, dpi) + MmToPixels(page.nombreAdjustX, dpi);
    const double ay = MmToPixels(style.nombreAdjustY, dpi) + MmToPixels(page.nombreAdjustY, dpi);
    px += left ? ax : -ax;
    py -= ay;
  }
  // Clamped again because the adjustments were added after W and H were limited.
  x = static_cast<int>(ClampPixels(px));
  y = static_cast<int>(ClampPixels(py));
  return true;
}

void ClearPageNombreOverlay(CMangaEngine& engine) { engine.ClearOverlays(); }

void ShowPageNombreOverlay(const CMangaViewProject& project, const CMangaPage& page, CMangaEngine& engine,
                           int index, const TNombreRender& render) {
  // Cleared before any early return, so a page that shows no number also loses its old overlays,
  // and repeated calls do not pile them up.
  ClearPageNombreOverlay(engine);
  if (!page.hasGuideFrame) return;
  const int cx = engine.GetWidth() / 2, cy = engine.GetHeight() / 2;
  CImage32 image;
  int x = 0, y = 0;
  // Image, x and y are captured by reference, so each number must be added before the next is
  // rendered over them.
  const auto add = [&](int offsetX) {
    COverlayImage* overlay = engine.AddOverlayFromImage(image);
    if (overlay != nullptr) overlay->SetPosition(x + offsetX, y + cy);
    return overlay != nullptr;
  };
  if (!page.spread) {
    if (RenderPageWithNombre(project, page, engine, image, x, y, index, render)) add(cx);
    return;
  }
  const int partner = project.SpreadPartner(index);
  if (partner == -1) return;
  const int dpi = engine.GetDpi();
  const int half = static_cast<int>(ClampPixels(CmToPixel(page.guideFrame.outerWidth, dpi)) * 0.5);
  const int open = static_cast<int>(ClampPixels(CmToPixel(page.guideFrame.openOffset, dpi)));
  // The centres of the two trim frames. With cx = 1050, half = 500 and open = 20 they are 530 and
  // 1570, leaving 40 pixels between the frames.
  const int leftFrame = cx - half - open, rightFrame = cx + half + open;
  const bool ownLeft = project.IsLeftPage(index);
  if (RenderPageWithNombre(project, page, engine, image, x, y, index, render)) add(ownLeft ? leftFrame : rightFrame);
  // The same page is passed with the partner's index: position, adjustments and frame stay those
  // of the page holding the document, while the number and the side change.
  if (!RenderPageWithNombre(project, page, engine, image, x, y, partner, render)) return;
  add(ownLeft ? rightFrame : leftFrame);
}

bool RefreshPageNombre(const CMangaViewProject& project, CMangaEngine& engine, const std::string& path,
                       const TNombreRender& render) {
  if (project.projectPath.empty()) return false;
  const int index = project.FindPageOfFile(path);
  const CMangaPage* page = project.GetPage(index);
  if (page == nullptr) return false;
  if (project.nombre) {
    ShowPageNombreOverlay(project, *page, engine, index, render);
  } else {
    ClearPageNombreOverlay(engine);
  }
  return true;
}

}  // namespace tesk
