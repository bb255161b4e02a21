// TFormObjectText: the text object dialog, in which the user writes the text
// of a text object and chooses its face, size and unit, style flags,
// vertical writing, character and line spacing, alignment, text colour,
// anti-aliasing, an edge with its colour and width, and a rotation. Used to
// add a text object and to edit one (or the style of several selected ones
// at once: the text box is then hidden). The callers set the caption, load
// or prepare the controls, show the dialog, and after OK write the controls
// into the object with StoreObject.
//
// While it is open with its preview box checked, changes are written into
// the current text object of the active document's current layer and the
// object is rendered again, after a pause of 500 ms in typing: the callers
// keep a copy in SavedObject and put it back on Cancel. Made once at
// start-up and kept; its client size and last face persist across runs.
// User-interface thread only.
#pragma once

#include "image/CImage32.h"
#include "platform_qt/TButton.h"
#include "platform_qt/TCheckBox.h"
#include "platform_qt/TComboBox.h"
#include "platform_qt/TEdit.h"
#include "platform_qt/TForm.h"
#include "platform_qt/TLabel.h"
#include "platform_qt/TMemo.h"
#include "platform_qt/TMenuItem.h"
#include "platform_qt/TPaintBox.h"
#include "platform_qt/TPanel.h"
#include "platform_qt/TPopupMenu.h"
#include "platform_qt/TStatusBar.h"
#include "platform_qt/TTimer.h"
#include "platform_qt/TUpDown.h"
#include "vector/CMangaVector.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tesk {

class CConfigFile;
class CFontList;
class CMangaEngine;

inline constexpr const char* kObjectTextSection = "ObjectTextWindow";

// The ranges the dialog accepts: a character size (in its unit), the two
// spacings, the rotation in degrees and the edge width in pixels.
inline constexpr double kMinTextSize = 0.5;
inline constexpr double kMaxTextSize = 10000.0;
inline constexpr double kMaxTextSpacing = 1000.0;
inline constexpr int kMaxTextRotation = 180;
inline constexpr int kMinTextEdge = 1;
inline constexpr int kMaxTextEdge = 64;
// The largest character the warning lets pass, in pixels.
inline constexpr double kTextSizeWarnPixels = 512.0;
// The pause in typing after which the preview runs, in milliseconds.
inline constexpr std::uint32_t kTextPreviewDelayMs = 500;

// A number written into one of the size lists: at most two decimals, no
// trailing zeros.
std::string TextNumberText(double value);
// The size in pixels that the warning judges: pt at dpi, or pixels as they are.
double TextSizePixels(double size, int unit, int dpi);
// The arrows of the size list: plus or minus 0.5, raised to 0.5, one
// decimal; nullopt for a text that is not a number.
std::optional<std::string> StepTextSize(const std::string& text, bool up);
// The arrows of a spacing list: plus or minus 0.5, no lower limit.
std::optional<std::string> StepTextSpacing(const std::string& text, bool up);

// What the controls hold, as StoreObject reads them and OK checks them.
struct TObjectTextValues {
  std::string sizeText, charMarginText, lineMarginText;
  std::string rotationText;  // degrees, a whole number
  std::string edgeText;      // pixels, a whole number
  bool edge = false;
};
// The first field refused by OK, with its message (engine text); nullopt
// when every number lies in its range.
std::optional<std::string> CheckObjectTextValues(const TObjectTextValues& values);

// What the dialog needs of the program: the active document (null for none)
// and the redraw after a preview changed its current object.
struct TObjectTextSeams {
  std::function<CMangaEngine*()> activeDocument;
  std::function<void()> previewed;
};

class TFormObjectText : public TForm {
public:
  static constexpr int kClientWidth = 523;
  static constexpr int kClientHeight = 316;
  static constexpr int kMinClientWidth = 460;
  static constexpr int kMinClientHeight = 240;
  static constexpr int kNoDocumentDpi = 300;

  // fonts and recentFonts are the main window's and must outlive the
  // dialog; the settings are read from config when it is given.
  TFormObjectText(const CFontList& fonts, const std::array<std::string, 10>& recentFonts,
                  const CConfigFile* config, TObjectTextSeams seams = {});
  ~TFormObjectText() override;

  // The font box from the font list, the first time only; then entry
  // LastFontIndex is selected when the list holds it.
  void FillFonts();
  // A new text: the text box shown and emptied, the colours given, the font
  // box filled, the recent-font button enabled by the recent list.
  void PrepareAdd(std::uint32_t textColor, std::uint32_t edgeColor);
  // The controls from a text object; nothing is previewed.
  void LoadObject(const CMangaVector& object);
  // The controls into a text object. With text the lines (when the text box
  // holds any) replace the object's and name it after the first. Numbers
  // are stored all or none: a refused one keeps all three as they were.
  void StoreObject(CMangaVector& object, bool withText) const;
  TObjectTextValues Values() const;
  void SyncColumnWithFont();
  bool HasRecentFonts() const;
  void SaveSettings(CConfigFile& config) const;

  void UpdateSizeCheck();
  void SchedulePreview();
  void TimerTimer();
  // The current text object of the active document's current layer, when
  // fewer than two objects are selected: the controls stored with the text
  // and the object rendered again.
  void Preview();
  void FontChanged();
  void UpDownFontClick(bool up);
  void UpDownSizeClick(bool up);
  void UpDownSpacingClick(TComboBox& list, bool up);
  void PickTextColor();
  void PickEdgeColor();
  void DrawSwatches();
  void SpeedButtonClick();
  void SelectRecentFont(int i);
  void FormShow();
  // OK: a number outside its range keeps the dialog open with a message.
  void BitBtnOkClick();

  TLabel LabelFont{this}, LabelSize{this}, LabelUnit{this}, LabelColor{this}, LabelCharMargin{this},
      LabelLineMargin{this}, LabelAlign{this}, LabelRot{this}, LabelRotUnit{this};
  TComboBox ComboBoxFont{this};
  TUpDown UpDownFont{this};
  TButton SpeedButton{this};
  TComboBox ComboBoxSize{this};
  TUpDown UpDownSize{this};
  TComboBox ComboBoxUnit{this};
  TCheckBox CheckBoxBold{this}, CheckBoxItalic{this}, CheckBoxUnder{this}, CheckBoxStrike{this}, CheckBoxAA{this},
      CheckBoxColumn{this}, CheckBoxEdge{this}, CheckBoxPreview{this};
  TPaintBox PaintBoxColor{this};
  TComboBox ComboBoxCharMargin{this};
  TUpDown UpDownCM{this};
  TComboBox ComboBoxLineMargin{this};
  TUpDown UpDownLM{this};
  TComboBox ComboBoxAlign{this};
  TEdit EditRot{this};
  TUpDown UpDownRot{this};
  TButton BitBtnOk{this};
  TButton BitBtnCancel{this};
  TPanel PanelEdge{this};
  TLabel LabelEdgeColor{&PanelEdge}, LabelEdge{&PanelEdge}, LabelEdgeUnit{&PanelEdge};
  TPaintBox PaintBoxEdge{&PanelEdge};
  TEdit EditEdge{&PanelEdge};
  TUpDown UpDownEdge{&PanelEdge};
  TMemo Memo{this};
  TStatusBar StatusBar{this};
  TTimer Timer;
  TPopupMenu PopupMenu;
  std::array<TMenuItem, 10> RecentFontItems;

  // The edited object from before the dialog; the caller's.
  CMangaVector SavedObject;
  std::uint32_t TextColor = 0xFF000000;
  std::uint32_t EdgeColor = 0xFFFFFFFF;
  CImage32 ColorSwatch, EdgeSwatch;
  int LastFontIndex = 0;
  bool PreviewPending = false;

private:
  // The active document's resolution, or kNoDocumentDpi without one.
  int ActiveDpi() const;
  void LayOut();
  void PickColorInto(std::uint32_t& color);

  const CFontList& fonts_;
  const std::array<std::string, 10>& recentFonts_;
  TObjectTextSeams seams_;
  bool fontsToFill_ = true;
  bool loading_ = false;
  std::uint32_t editStamp_ = 0;
};

}  // namespace tesk
