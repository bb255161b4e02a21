// TFormControl: the tool option window. A strip with the current tool's icon
// and name, and below it the one option panel of that tool; the window takes
// the panel's size. Its controls hold the options (stored in section
// "ControlWindow"), are copied into the drawing state every 250 ms and before
// each update of their enabled states, and drive three previews: the density
// bar of the shape tools, the stamp's two previews and the gradation swatch.
// Created once after the toolbar, owned by the main window. User-interface
// thread only.
#pragma once

#include "app/ToolOptions.h"
#include "platform_qt/CHookMessage.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/CMultiTrackBar.h"
#include "platform_qt/CUnitSizeEdit.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TPanel.h"
#include "platform_qt/TRadioButton.h"
#include "platform_qt/TTimer.h"
#include "platform_qt/TTrackBar.h"
#include "platform_qt/TUpDown.h"

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QObject;

namespace tesk {

class CConfigFile;
class CImage1;
class CImage8;
class CImage32;
class TMDIChild;
class TMainForm;

// What the window asks of windows that come later; an empty one does
// nothing, answers false, and leaves its preview blank.
struct TToolOptionSeams {
  // Brush window: its chosen pattern made current; the window shown (with
  // its own shown flag) when hidden; its pattern import dialog.
  std::function<void()> setCurrentPattern;
  std::function<void()> showBrushWindow;
  std::function<void()> importPattern;
  // Texture property window: the current pattern's image of its depth (one
  // of the three set); false while no pattern is current.
  std::function<bool(const CImage32*& p32, const CImage8*& p8, const CImage1*& p1)> currentPattern;
  // Object-fill panel: the swatch of a gradation drawn into swatch.
  std::function<void(CImage32& swatch, int type, int wrap, int fill, std::uint32_t fore, std::uint32_t back)>
      drawGradationSwatch;
  // Snap settings window: its left and its bottom edge, below which the
  // window opens by default; false while there is none.
  std::function<bool(int& left, int& bottom)> alignWindowPlace;
};

class TFormControl : public TForm {
public:
  explicit TFormControl(TMainForm& mainForm);
  ~TFormControl() override;

  // The panel of the current tool, and the window sized to it.
  void ShowPanelForTool();
  // The controls copied into the drawing state.
  void UpdateToolOptions();
  // UpdateToolOptions, then the controls the tool and brush offer enabled.
  void UpdateControlStates();
  void RedrawPreviews();
  void DrawToolIcon();
  // Below the snap settings window, shown.
  void ResetPosition();
  void SaveSettings(CConfigFile& config) const;
  // The line width's edit into pixels at the active document's resolution.
  void ReadFillWidth();
  // What the controls show now.
  TToolOptionValues ReadControls() const;
  // The Tab key's hide, and its show, which brings the window back only
  // when the user left it shown.
  void ShowFromTab(bool show);
  // The shortcut that steps the redraw bar (3 wraps to 0).
  void StepBrushRedraw();
  // The tool's name (engine text) and the toolbar's icon box for the strip.
  void SetToolCaption(const std::string& caption);
  void SetToolIcon(const CImage32& icon);
  // The panel shown now.
  TOptionPanel CurrentPanel() const { return current_; }
  TPanel& Panel(TOptionPanel panel) { return *panels_[static_cast<std::size_t>(panel)]; }

  // Handlers.
  void TimerUpdateTimer() { UpdateToolOptions(); }
  void TrackBarBrushRedrawChange();
  void ComboBoxStampModeSelect();
  void PaintBoxStampClick();
  void ComboBoxFillRoundSelect();
  void ComboBoxSelectRoundSelect();
  void RoundRateStep(TComboBox& box, TCheckBox& check, TUDBtnType button);
  void ObjectModeClick(std::uint8_t mode);
  void ComboBoxFillWidthSelect();
  void UpDownFillWidthClick(TUDBtnType button);
  void PaintBoxFillAlphaMouseDown(int x, int y);
  void PaintBoxFillAlphaMouseMove(int x, int y);
  void PaintBoxFillAlphaMouseUp();
  void UpDownFillAlphaClick();
  void EditFillAlphaKeyUp();

  TToolOptionSeams Seams;
  bool WindowShown = false;

  TPaintBox PaintBoxTool{this};
  TLabel LabelTool{this};
  TTimer TimerUpdate;

  // One panel each, in TOptionPanel's order; their controls below.
  std::array<std::unique_ptr<TPanel>, kOptionPanelCount> panels_ = MakePanels(this);

  // Brush.
  TLabel LabelBrushBuffer{&Panel(TOptionPanel::Brush)};
  TComboBox ComboBoxBrushBuffer{&Panel(TOptionPanel::Brush)};
  TLabel LabelRedraw{&Panel(TOptionPanel::Brush)};
  TTrackBar TrackBarBrushRedraw{&Panel(TOptionPanel::Brush)};
  TLabel LabelRedrawValue{&Panel(TOptionPanel::Brush)};
  TCheckBox CheckBoxBrushBezier{&Panel(TOptionPanel::Brush)};
  TCheckBox CheckBoxBrushPress{&Panel(TOptionPanel::Brush)};
  TCheckBox CheckBoxBrushAA{&Panel(TOptionPanel::Brush)};
  TCheckBox CheckBoxBrushDither{&Panel(TOptionPanel::Brush)};
  // Eraser.
  TCheckBox CheckBoxErasePressureSize{&Panel(TOptionPanel::Erase)};
  TCheckBox CheckBoxErasePressureTrans{&Panel(TOptionPanel::Erase)};
  TCheckBox CheckBoxEraseFade{&Panel(TOptionPanel::Erase)};
  TCheckBox CheckBoxEraseDither{&Panel(TOptionPanel::Erase)};
  // Dot brush.
  TEdit EditDot{&Panel(TOptionPanel::Dot)};
  TUpDown UpDownDot{&Panel(TOptionPanel::Dot)};
  TLabel LabelDot{&Panel(TOptionPanel::Dot)};
  // Stamp.
  TLabel LabelStampMode{&Panel(TOptionPanel::Stamp)};
  TComboBox ComboBoxStampMode{&Panel(TOptionPanel::Stamp)};
  TLabel LabelStampType{&Panel(TOptionPanel::Stamp)};
  TComboBox ComboBoxStampType{&Panel(TOptionPanel::Stamp)};
  TPaintBox PaintBoxStamp{&Panel(TOptionPanel::Stamp)};
  TPaintBox PaintBoxStamp2{&Panel(TOptionPanel::Stamp)};
  // Shapes.
  TLabel LabelFillAlpha{&Panel(TOptionPanel::Fill)};
  TPaintBox PaintBoxFillAlpha{&Panel(TOptionPanel::Fill)};
  TEdit EditFillAlpha{&Panel(TOptionPanel::Fill)};
  TUpDown UpDownFillAlpha{&Panel(TOptionPanel::Fill)};
  TLabel LabelFillAlphaPercent{&Panel(TOptionPanel::Fill)};
  TCheckBox CheckBoxFillAA{&Panel(TOptionPanel::Fill)};
  TCheckBox CheckBoxFillCenter{&Panel(TOptionPanel::Fill)};
  TCheckBox CheckBoxFillOddEven{&Panel(TOptionPanel::Fill)};
  TCheckBox CheckBoxFillAspect{&Panel(TOptionPanel::Fill)};
  TCheckBox CheckBoxFillRound{&Panel(TOptionPanel::Fill)};
  TLabel LabelFillRoundRate{&Panel(TOptionPanel::Fill)};
  TComboBox ComboBoxFillRound{&Panel(TOptionPanel::Fill)};
  TUpDown UpDownFillRound{&Panel(TOptionPanel::Fill)};
  TLabel LabelFillRoundRatePercent{&Panel(TOptionPanel::Fill)};
  TLabel LabelFillWidth{&Panel(TOptionPanel::Fill)};
  TEdit EditFillWidth{&Panel(TOptionPanel::Fill)};
  TUpDown UpDownFillWidth{&Panel(TOptionPanel::Fill)};
  TComboBox ComboBoxFillWidth{&Panel(TOptionPanel::Fill)};
  // Bucket.
  TLabel LabelBucketType{&Panel(TOptionPanel::Bucket)};
  TComboBox ComboBoxBucketType{&Panel(TOptionPanel::Bucket)};
  TLabel LabelBucketThre{&Panel(TOptionPanel::Bucket)};
  TEdit EditBucketThre{&Panel(TOptionPanel::Bucket)};
  TUpDown UpDownBucketThre{&Panel(TOptionPanel::Bucket)};
  TCheckBox CheckBoxBucketAA{&Panel(TOptionPanel::Bucket)};
  TLabel LabelBucketExtend{&Panel(TOptionPanel::Bucket)};
  TEdit EditBucketExtend{&Panel(TOptionPanel::Bucket)};
  TUpDown UpDownBucketExtend{&Panel(TOptionPanel::Bucket)};
  TLabel LabelBucketExtendPx{&Panel(TOptionPanel::Bucket)};
  TCheckBox CheckBoxBucketProtect{&Panel(TOptionPanel::Bucket)};
  // Gradation.
  TLabel LabelGradType{&Panel(TOptionPanel::Grad)};
  TComboBox ComboBoxGradType{&Panel(TOptionPanel::Grad)};
  TLabel LabelGradWrap{&Panel(TOptionPanel::Grad)};
  TComboBox ComboBoxGradWrap{&Panel(TOptionPanel::Grad)};
  TLabel LabelGradFill{&Panel(TOptionPanel::Grad)};
  TComboBox ComboBoxGradFill{&Panel(TOptionPanel::Grad)};
  TPaintBox PaintBoxGrad{&Panel(TOptionPanel::Grad)};
  // Object tool.
  TRadioButton RadioButtonVertex{&Panel(TOptionPanel::Path)};
  TRadioButton RadioButtonAdd{&Panel(TOptionPanel::Path)};
  TRadioButton RadioButtonDelete{&Panel(TOptionPanel::Path)};
  TRadioButton RadioButtonPick{&Panel(TOptionPanel::Path)};
  TRadioButton RadioButtonDiv{&Panel(TOptionPanel::Path)};
  // Selection.
  TCheckBox CheckBoxSelectAA{&Panel(TOptionPanel::Select)};
  TCheckBox CheckBoxSelectCenter{&Panel(TOptionPanel::Select)};
  TCheckBox CheckBoxSelectOddEven{&Panel(TOptionPanel::Select)};
  TCheckBox CheckBoxSelectAspect{&Panel(TOptionPanel::Select)};
  TCheckBox CheckBoxSelectRound{&Panel(TOptionPanel::Select)};
  TLabel LabelSelectRoundRate{&Panel(TOptionPanel::Select)};
  TComboBox ComboBoxSelectRound{&Panel(TOptionPanel::Select)};
  TUpDown UpDownSelectRound{&Panel(TOptionPanel::Select)};
  TLabel LabelSelectRoundPercent{&Panel(TOptionPanel::Select)};
  // Automatic selection.
  TLabel LabelWandType{&Panel(TOptionPanel::Wand)};
  TComboBox ComboBoxWandType{&Panel(TOptionPanel::Wand)};
  TLabel LabelWandThre{&Panel(TOptionPanel::Wand)};
  TEdit EditWandThre{&Panel(TOptionPanel::Wand)};
  TUpDown UpDownWandThre{&Panel(TOptionPanel::Wand)};
  TCheckBox CheckBoxWandAA{&Panel(TOptionPanel::Wand)};
  TLabel LabelWandExtend{&Panel(TOptionPanel::Wand)};
  TEdit EditWandExtend{&Panel(TOptionPanel::Wand)};
  TUpDown UpDownWandExtend{&Panel(TOptionPanel::Wand)};
  TLabel LabelWandExtendPx{&Panel(TOptionPanel::Wand)};
  TCheckBox CheckBoxWandRef{&Panel(TOptionPanel::Wand)};
  // Colour range selection.
  TLabel LabelRange{&Panel(TOptionPanel::Range)};
  TEdit EditRange{&Panel(TOptionPanel::Range)};
  TUpDown UpDownRange{&Panel(TOptionPanel::Range)};
  // Eyedropper.
  TCheckBox CheckBoxSpoitIgnore{&Panel(TOptionPanel::Spoit)};
  TCheckBox CheckBoxSpoitDraft{&Panel(TOptionPanel::Spoit)};
  // Selection pen.
  TCheckBox CheckBoxSelectPenAA{&Panel(TOptionPanel::SelectPen)};
  // No options.
  TLabel LabelNone{&Panel(TOptionPanel::None)};

  CUnitSizeEdit LineWidthEdit;
  CMultiTrackBar DensityBar;
  CImageView StampPreview{50, 50};
  CImageView StampPreview2{50, 50};
  CImageView GradPreview{45, 45};
  CImageView ToolIcon{24, 24};
  std::array<CHookMessage, 25> CheckBoxHooks;

private:
  static std::array<std::unique_ptr<TPanel>, kOptionPanelCount> MakePanels(TForm* form);
  void BuildPanels();
  void SetInitialStates();
  void LoadSettings();
  void ApplyValues(const TToolOptionValues& values);
  void WireHandlers();
  void PaintDensityBar();
  void DrawStampPreviews();
  void DrawGradPreview();
  int ActiveDpi() const;
  // An edit whose text is not a number shows its last good value again
  // when it loses the focus.
  void RestoreOnFocusOut(TEdit& edit, std::function<void()> restore);

  TMainForm& mainForm_;
  TOptionPanel current_ = TOptionPanel::Brush;
  bool iconShown_ = false;
  bool painted_ = false;
  // The rounding rates' last numbers: what a box holds while it is no number.
  int fillRoundGood_ = 100;
  int selectRoundGood_ = 100;
  std::vector<std::unique_ptr<QObject>> focusWatchers_;
};

// The main window's tool option window: created in the start-up order, its
// settings written at shut-down, the toolbar's option seams filled.
void InstallToolOptions(TMainForm& mainForm);

}  // namespace tesk
