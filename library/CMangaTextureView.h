// CMangaTextureView: the pattern panel of the brush window. It draws the
// listed patterns of the shown group as thumbnails, rows or small tiles into
// the pattern pane's list area, keeps the hovered and the selected entry,
// reorders the list in memory when an entry is dragged onto another, and
// keeps the pane's preview of the selected pattern. The list is the pattern
// library's (not owned). User-interface thread only.
#pragma once

#include "library/CTextureInfo.h"
#include "library/PatternPane.h"
#include "platform_qt/CImageView.h"

#include <vector>

namespace tesk {

class TScrollBar;

class CMangaTextureView final : public IPatternPanel {
public:
  static constexpr int kIconCell = 50;
  static constexpr int kRowHeight = 25;
  static constexpr int kTileCell = 25;

  CMangaTextureView() = default;

  void Attach(TScrollBar* scrollBar, std::vector<CTextureInfo>* patterns);
  int GetScrollPos() const;
  // The entry at the window point, or -1.
  int HitTest(int x, int y) const;
  // The painted list without copying it anywhere.
  void Compose();

  // IPatternPanel.
  void Place(int left, int top) override;
  void Resize(int width, int height, int previewWidth, int previewHeight) override;
  void Paint(platform::TWindowHandle window) override;
  const CImageView& PreviewImage() const override { return previewImage; }
  void UpdatePreviewImage() override;
  void UpdateScrollBar() override;
  TPatternListEvent MouseDown(int x, int y, bool right) override;
  TPatternListEvent MouseMove(int x, int y) override;
  TPatternListEvent MouseUp(int x, int y, bool right) override;
  int HoverIndex() const override { return hoverIndex; }
  void SetHover(int index) override;
  int SelectedIndex() const override { return selectedIndex; }
  void SetSelected(int index) override;
  int ViewMode() const override { return viewMode; }
  void SetViewMode(int mode) override;
  const CTextureInfo* Entry(int index) const override;
  std::string FileName(int index) const override;
  std::string ToneName(int index) const override;

  int left = 0;
  int top = 0;
  int viewMode = 0;
  CImageView listImage;
  CImageView previewImage;
  bool dragging = false;
  int dragSource = -1;
  int hoverIndex = -1;
  int selectedIndex = -1;
  int columns = 0;
  int rows = 0;

private:
  int Count() const { return patterns_ != nullptr ? static_cast<int>(patterns_->size()) : 0; }
  void PaintGrid(int cell);
  void PaintList();

  TScrollBar* scrollBar_ = nullptr;
  std::vector<CTextureInfo>* patterns_ = nullptr;
};

}  // namespace tesk
