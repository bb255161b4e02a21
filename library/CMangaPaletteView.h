// CMangaPaletteView: the swatch panel of the palette window. It lays out one
// palette set as rows of 14-pixel swatches, draws them with the hover,
// selection and drag marks into its own image and copies that into the
// window below the button strip; it turns window points into entries and
// runs the right-button drag that moves an entry or picks the background
// colour. It changes no colour itself: its mouse operations answer what the
// window is to do. Owned by the palette window; user-interface thread only.
#pragma once

#include "library/PaletteFile.h"
#include "platform/CUiServices.h"
#include "platform_qt/CImageView.h"

#include <cstdint>

namespace tesk {

class TScrollBar;

// What a mouse operation asks of the window: action 0 nothing; 1 make entry
// index the foreground colour and the selected entry; 2 make entry target
// the background colour. The entry fields are 0 when unused.
struct TPaletteViewResult {
  std::int32_t action = 0;
  std::int32_t index = 0;
  std::int32_t target = 0;
};

class CMangaPaletteView {
public:
  static constexpr int kCell = 14;

  // The scroll bar and the set are not owned; top is the panel's top edge
  // in the window. Hover, selection and drag state stay as they are.
  void Attach(TScrollBar* scrollBar, int top, TPaletteSet* set);
  // The image takes the size; the scroll bar is set up from the rows of
  // the last layout.
  void Resize(int width, int height);
  // The scroll bar set up for the rows of the last layout and the image's
  // height, its position held inside the range.
  void UpdateScrollBar();
  int GetScrollPos() const;
  // Lays out and draws the set into the image.
  void Compose();
  // Compose, then the image copied into the window at (0, top).
  void Paint(platform::TWindowHandle window);
  // Window client point to entry, or -1.
  int HitTest(int x, int y) const;
  TPaletteViewResult MouseDown(int x, int y, bool right);
  TPaletteViewResult MouseMove(int x, int y);
  // Works on the hovered entry, not on a point.
  TPaletteViewResult MouseUp();
  void Select(int i);
  // -1 clears; an entry sets; other values change nothing.
  void SetHover(int i);
  void ClearHighlight();
  // The first entry whose colour equals the word in all 32 bits; none
  // changes nothing.
  void SelectByColor(std::uint32_t color);
  void DeleteSelected();
  bool HasSelection() const;
  // Only while HasSelection().
  const CMangaPalette& GetSelected() const;
  int Count() const { return set_ != nullptr ? static_cast<int>(set_->size()) : 0; }

  TScrollBar* scrollBar = nullptr;
  int top = 0;
  CImageView image;
  bool dragging = false;
  int dragIndex = -1;
  int hoverIndex = -1;
  int selectIndex = -1;
  int columns = 0;
  int rows = 0;

private:
  TPaletteSet* set_ = nullptr;
};

}  // namespace tesk
