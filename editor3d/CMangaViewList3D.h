// CMangaViewList3D: the owner-drawn object list of the 3D window: one 40-pixel
// row per object of the scene (the last on top) with its eye cell, kind
// icon, summary, name and colour swatch. It paints off-screen into one image
// and copies that to the window at (left, top) in one step; what presses,
// releases and double clicks do is CObjectList3DRows'. It owns no objects.
// User-interface thread only.
#pragma once

#include "platform/CUiServices.h"
#include "scene3d/CObjectList3DRows.h"

#include <array>
#include <cstdint>
#include <memory>

namespace tesk {

class CImage32;
class CImageView;
class CObjects3DList;
class CScene3D;
class TScrollBar;

class CMangaViewList3D {
public:
  static constexpr std::uint32_t kBackground = 0xFF808080u;
  static constexpr int kIconSlots = 6;

  CMangaViewList3D();
  ~CMangaViewList3D();
  CMangaViewList3D(const CMangaViewList3D&) = delete;
  CMangaViewList3D& operator=(const CMangaViewList3D&) = delete;

  // The window's vertical scroll bar (not owned; its position is the scroll
  // offset in pixels) and the panel's top edge in the window.
  void SetScrollBar(TScrollBar* scrollBar, int panelTop);
  // A 12 x 12 kind icon (not owned) for slot 0..5: camera, box, plane, roof,
  // stairway, mesh; other slots are ignored.
  void SetIcon(const CImage32* image, int slot);
  void SetObjectList(CObjects3DList* list) { rows_.objectList = list; }
  void SetScene(CScene3D* scene) { rows_.scene = scene; }

  // The panel becomes width x height and the scroll bar follows the rows.
  void Resize(platform::TWindowHandle window, int width, int height);
  // Draws the rows and copies the panel to the window at (left, top).
  void Paint(platform::TWindowHandle window);
  // The rows into the panel image only.
  void DrawPanel();

  // Positions in window coordinates; each returns 0 (DblClick: the object
  // whose property dialog opens, or -1). The window passes every move over
  // the list before a press, release or double click there.
  int MouseDown(platform::TWindowHandle window, int x, int y, int button);
  int MouseMove(int x, int y);
  int MouseUp(platform::TWindowHandle window);
  int DblClick(platform::TWindowHandle window);

  int HitTest() const { return rows_.HitTest(Viewport()); }
  int DropTarget() const { return rows_.DropTarget(Viewport()); }
  int GetScrollPos() const;

  const CImageView& PanelImage() const { return *panelImage_; }
  CObjectList3DRows& Rows() { return rows_; }

  int left = 0;  // x of the panel in the window, set by the window on every layout
  int top = 0;

private:
  TList3DViewport Viewport() const;
  // One row of object k into row (W x 40), as it shows when not dragged.
  void ComposeRow(CImage32& row, int k, int current, int eyeMode, int hit);

  TScrollBar* scrollBar_ = nullptr;
  std::unique_ptr<CImageView> panelImage_;
  // Kept from paint to paint, so a repaint allocates nothing.
  std::unique_ptr<CImage32> rowImage_;
  std::unique_ptr<CImage32> dragImage_;
  std::array<const CImage32*, kIconSlots> icons_{};
  CObjectList3DRows rows_;
};

}  // namespace tesk
