// The palette window: creation, the palette sets and their files, the
// commands, placement, painting and mouse routing of the swatch panel.
#include "library/TFormPalette.h"

#include "app/ToolWindowParts.h"
#include "brush/CMangaControl.h"
#include "core/CConfigFile.h"
#include "core/FileUtil.h"
#include "core/MessageBox.h"
#include "core/PathText.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/CHookMessage.h"
#include "platform_qt/WindowHandle.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace tesk {
namespace {

// Placement is loaded and saved under this one section name; a change here loses the stored place.
constexpr const char* kSection = "PaletteWindow";
constexpr int kPanelHeight = 25;
constexpr int kScrollBarWidth = 17;
constexpr int kComboWidth = 58;
constexpr int kComboRightGap = 3;  // design: 144 + 58 in a client 205 wide
constexpr const char* kNewEntryName = "NONAME";

std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// Height of the whole virtual desktop, which spans several monitors. With no screen it gives 0,
// and ResetPosition then treats the desktop as a low one.
int ScreensHeight() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->virtualGeometry().height() : 0;
}

}  // namespace

TFormPalette::TFormPalette(TPaletteWindowSeams seams)
    : ScrollBar(Client(), TScrollBar::TKind::kVertical), FormPaletteProp(seams.owner), seams_(std::move(seams)) {
  SetCaption(Sjis("パレット"));
  // Read from seams_, because the parameter has been moved from. Qt hides a widget when its parent
  // is set, so showing the window has to wait for FormCreate.
  Widget()->setParent(seams_.owner, Qt::Tool);
  StatusBar.SetSimplePanel(true);
  Panel.SetBevelOuter(TPanelBevel::bvNone);
  SpeedButtonAdd.SetCaption("+");
  SpeedButtonAdd.SetBounds(2, 2, 20, 20);
  SpeedButtonAdd.Widget()->setToolTip(QString::fromUtf8("現在の色をパレットに追加します"));
  // Without focus on the buttons, a click on them leaves the keyboard where it was and the
  // shortcuts keep working.
  SpeedButtonAdd.Widget()->setFocusPolicy(Qt::NoFocus);
  SpeedButtonAdd.OnClick = [this] { SpeedButtonAddClick(); };
  SpeedButtonDelete.SetCaption("-");
  SpeedButtonDelete.SetBounds(22, 2, 20, 20);
  SpeedButtonDelete.Widget()->setToolTip(QString::fromUtf8("アクティブなパレットを削除します"));
  SpeedButtonDelete.Widget()->setFocusPolicy(Qt::NoFocus);
  SpeedButtonDelete.OnClick = [this] { SpeedButtonDeleteClick(); };
  PaintBox.SetBounds(44, 4, 18, 18);
  // Only copies the buffer to the screen; Redraw is what fills it with the current colour.
  PaintBox.OnPaint = [this] { ColorBox.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBox.Widget()), 0, 0); };
  LabelName.SetBounds(66, 6, 76, 14);
  LabelName.SetCaption(kNewEntryName);
  ComboBox.SetStyle(TComboBoxStyle::csDropDownList);
  ComboBox.Widget()->setFocusPolicy(Qt::ClickFocus);
  // The list has to be filled before FormCreate selects its first item.
  for (const std::string& label : seams_.labels) ComboBox.Items().Add(label);
  ComboBox.OnChange = [this] { ComboBoxSelect(); };
  ScrollBar.SetPageSize(0);
  ScrollBar.Widget()->setEnabled(false);
  ScrollBar.OnScroll = [this] { Redraw(); };

  // Without tracking, Qt reports moves only while a button is down, and the hover name would not
  // follow the pointer.
  Client()->setMouseTracking(true);
  Client()->setFocusPolicy(Qt::ClickFocus);
  OnMouseDown = [this](TMouseButton button, TShiftState, int x, int y) { FormMouseDown(button, x, y); };
  OnMouseMove = [this](TShiftState, int x, int y) { FormMouseMove(x, y); };
  OnMouseUp = [this](TMouseButton, TShiftState, int, int) { FormMouseUp(); };
  // This event carries no button or position, so the values FormMouseDown stored from the first
  // press are used. A right double click skips the edit and counts as a second right press.
  OnDblClick = [this] {
    // The layer gives the double click in place of the second press: the
    // edit comes first, then the press, which picks the edited colour.
    if (lastPressButton_ == TMouseButton::mbLeft) FormDblClick();
    FormMouseDown(lastPressButton_, lastPressX_, lastPressY_);
  };
  OnKeyDown = [this](std::uint16_t& key, TShiftState) {
    if (seams_.forwardKeyDown) seams_.forwardKeyDown(key);
  };
  OnKeyUp = [this](std::uint16_t& key, TShiftState) {
    if (seams_.forwardKeyUp) seams_.forwardKeyUp(key);
  };
  OnPaint = [this] { Redraw(); };
  OnResize = [this] { FormResize(); };
  OnClose = [this](TCloseAction&) { FormClose(); };
  wheel_ = std::make_unique<CWheelForwarder>(Client(), [this](bool down) {
    if (seams_.wheel) seams_.wheel(down);
  });
  // Comes last because it may show and resize the window, which needs the controls and handlers
  // set up above.
  FormCreate();
}

TFormPalette::~TFormPalette() = default;

void TFormPalette::FormCreate() {
  // Keys go to the shortcuts, never to an input method.
  Client()->setAttribute(Qt::WA_InputMethodEnabled, false);
  ComboBox.SetItemIndex(0);
  // The view needs its set before the size changes below, since a resize lays the view out and
  // paints it.
  View.Attach(&ScrollBar, kPanelHeight, &Sets[0]);
  ColorBox.Resize(PaintBox.GetWidth(), PaintBox.GetHeight());
  SetClientSize(205, 74);

  const CConfigFile* config = seams_.config;
  // Three outcomes: with no stored place the window gets the default one and is shown; a stored
  // visible window is shown where it was; a stored hidden one stays hidden.
  if (config == nullptr || !LoadToolWindowPlace(*config, kSection, TPlaceSize::kOuter, *this, VisibleFlag)) {
    ResetPosition();
  } else if (VisibleFlag) {
    Show();
  }
  // The sets are filled in place, so the view stays attached to the first one and only needs the
  // redraw and layout that follow.
  LoadPalettes();
  Redraw();
  FormResize();
  UpdateLabels();
  // The set list's wheel turns and keys belong to the window: they never
  // change the set.
  comboHook_ = std::make_unique<CHookMessage>();
  comboHook_->Install(Client(), ComboBox.Widget(),
                      CHookMessage::kWheel | CHookMessage::kKeyDown | CHookMessage::kKeyUp);
}

// Gives a valid index into Sets even when the list has no selection: -1 becomes 0.
int TFormPalette::CurrentSet() const {
  const int i = ComboBox.GetItemIndex();
  return i >= 0 && i < kPaletteSetCount ? i : 0;
}

std::string TFormPalette::PaletteFileName(int set) const {
  const std::string name = PaletteFileNameOf(set);
  // An empty name stays empty; with the folder put in front it would look like a path to the
  // folder itself.
  return name.empty() ? name : seams_.settingsFolder + name;
}

// Only a damaged file needs action here; other read results pass without a message. The damaged
// files of all sets are gathered into one message at the end.
void TFormPalette::LoadPalettes() {
  std::string report;
  for (int s = 0; s < kPaletteSetCount; ++s) {
    const std::string path = PaletteFileName(s);
    if (ReadPaletteFile(path, Sets[static_cast<std::size_t>(s)]) != TPaletteRead::kDamaged) continue;
    // The user's file is never written over or deleted: it moves aside and
    // the set starts empty.
    const std::string aside = FreeAsideName(path);
    const bool kept = !aside.empty() && std::rename(path.c_str(), aside.c_str()) == 0;
    // Set when the damaged file could not be moved away. SaveState then skips this set, since
    // writing or removing it would destroy the user's file.
    keepFile_[static_cast<std::size_t>(s)] = !kept;
    report += "\n\n" + PaletteFileNameOf(s);
    if (kept) report += Sjis(" → ") + GetFileNameOf(aside);
  }
  if (!report.empty()) {
    MessageDialog(platform_qt::ToWindowHandle(Widget()), Sjis("パレットファイルを読み込めませんでした") + report,
                  platform::msgbox::kIconWarning, platform::msgbox::kButtonsOk);
  }
}

// Saves the window's place and all sets, going on after a failure so that one bad file does not
// stop the others. Returns true when no write failed; sets skipped for keepFile_ do not count as
// failures.
bool TFormPalette::SaveState(CConfigFile& config) {
  SaveToolWindowPlace(config, kSection, TPlaceSize::kOuter, *this, VisibleFlag);
  std::string failed;
  for (int s = 0; s < kPaletteSetCount; ++s) {
    if (keepFile_[static_cast<std::size_t>(s)]) continue;
    const std::string path = PaletteFileName(s);
    const TPaletteSet& set = Sets[static_cast<std::size_t>(s)];
    if (!set.empty()) {
      bool tooLarge = false;
      if (!WritePaletteFile(path, set, &tooLarge)) {
        failed += "\n\n" + PaletteFileNameOf(s);
        if (tooLarge) failed += Sjis("\n長い名前の色が多く、読み込める大きさを超えるため、前のファイルのままです");
      }
    } else if (IsFileExists(path) && !IsFolderExists(path)) {
      // An empty set is stored as no file. Left in place, the old file would bring the deleted
      // colours back at the next start. The test above keeps this from touching a folder of the
      // same name.
      std::remove(path.c_str());
    }
  }
  if (failed.empty()) return true;
  MessageDialog(platform_qt::ToWindowHandle(Widget()), Sjis("パレットファイルを保存できませんでした") + failed,
                platform::msgbox::kIconWarning, platform::msgbox::kButtonsOk);
  return false;
}

// Opaque black stands in when there is no control to ask.
std::uint32_t TFormPalette::ForeColor() const {
  return seams_.control != nullptr ? seams_.control->GetForeColor() : 0xFF000000u;
}

void TFormPalette::SelectColor(int i) {
  if (i < 0 || i >= static_cast<int>(Current().size())) return;
  if (seams_.control != nullptr) seams_.control->SetForeColor(Current()[static_cast<std::size_t>(i)].color);
  // Called before the selection below, because a listener may answer with SyncWithForeColor, which
  // selects by colour. If entries 2 and 5 share a colour and 5 was clicked, that could pick 2, and
  // the later Select(5) corrects it.
  if (seams_.foreColorChanged) seams_.foreColorChanged();
  // The chosen entry, not an earlier one of the same colour, is selected.
  View.Select(i);
  UpdateLabels();
  Redraw();
}

// Carries out what the view's mouse methods report: action 1 makes the entry at index the
// foreground colour, action 2 makes the entry at target the background colour, and other values do
// nothing. Both indices are checked against the current set.
void TFormPalette::ApplyViewResult(const TPaletteViewResult& result) {
  if (result.action == 1) {
    SelectColor(result.index);
  } else if (result.action == 2) {
    const int t = result.target;
    if (t < 0 || t >= static_cast<int>(Current().size())) return;
    if (seams_.control != nullptr) seams_.control->backColor = Current()[static_cast<std::size_t>(t)].color;
    if (seams_.backColorChanged) seams_.backColorChanged();
    Redraw();
  }
}

// Follows a foreground colour changed elsewhere. It does not call foreColorChanged, so a listener
// may call it without starting a loop.
void TFormPalette::SyncWithForeColor() {
  View.ClearHighlight();
  View.SelectByColor(ForeColor());
  Redraw();
  UpdateLabels();
}

// The entry is written only on OK; on false the caller's copy is as it was.
bool TFormPalette::EditEntry(CMangaPalette& entry) {
  FormPaletteProp.LoadEntry(entry);
  const TModalResult answer =
      seams_.showEntryDialog ? seams_.showEntryDialog(FormPaletteProp) : FormPaletteProp.ShowModal();
  if (answer != mrOk) return false;
  FormPaletteProp.StoreEntry(entry);
  return true;
}

void TFormPalette::SpeedButtonAddClick() {
  // A set holds no more than its file may give back.
  if (Current().size() >= kMaxPaletteEntries) return;
  CMangaPalette entry{ForeColor(), kNewEntryName};
  // Remembered before the dialog opens, so the new colour goes into the set where the user started
  // even if another set is shown by the time it closes.
  const int set = CurrentSet();
  if (!EditEntry(entry)) return;
  TPaletteSet& target = Sets[static_cast<std::size_t>(set)];
  // Checked again because the set may have grown while the dialog was open.
  if (target.size() >= kMaxPaletteEntries) return;
  target.push_back(entry);
  // The colour is already stored; with another set on display there is nothing to lay out or
  // select.
  if (set != CurrentSet()) return;
  View.Compose();
  View.UpdateScrollBar();
  // The new entry is the last: with six entries after the push, index 5 is selected. This also
  // makes the edited colour the foreground colour.
  SelectColor(static_cast<int>(target.size()) - 1);
}

void TFormPalette::SpeedButtonDeleteClick() {
  // The selection lives in the view, so the view removes the entry. Layout and scroll bar follow
  // because the set may now be shorter.
  View.DeleteSelected();
  View.Compose();
  View.UpdateScrollBar();
  UpdateLabels();
  Redraw();
}

void TFormPalette::FormDblClick() {
  const int i = View.hoverIndex;
  if (i < 0 || i >= static_cast<int>(Current().size())) return;
  const int set = CurrentSet();
  // The dialog works on a copy, so a cancelled or outdated edit leaves the set alone.
  CMangaPalette entry = Current()[static_cast<std::size_t>(i)];
  // The set may change while the dialog is open (a shortcut, a timer): the
  // edit lands only on the entry it was opened for.
  if (EditEntry(entry) && set == CurrentSet() && i < static_cast<int>(Current().size())) {
    Current()[static_cast<std::size_t>(i)] = entry;
  }
  Redraw();
}

void TFormPalette::ComboBoxSelect() {
  const int i = ComboBox.GetItemIndex();
  if (i < 0 || i >= kPaletteSetCount) return;
  // The view has to point at the new set before the layout and scroll bar are worked out from it.
  View.Attach(&ScrollBar, kPanelHeight, &Sets[static_cast<std::size_t>(i)]);
  View.Compose();
  View.UpdateScrollBar();
  if (seams_.foreColorChanged) seams_.foreColorChanged();
  Redraw();
  UpdateLabels();
}

// Switches the set from code. ComboBoxSelect is called directly, even when the set is already
// selected, so the view is rebuilt either way.
void TFormPalette::SelectSet(int set) {
  if (set < 0 || set >= kPaletteSetCount) return;
  if (ComboBox.GetItemIndex() != set) {
    ComboBox.SetItemIndex(set);
  }
  ComboBoxSelect();
}

void TFormPalette::UpdateGroupCaptions(const std::array<std::string, kPaletteSetCount>& labels) {
  static constexpr std::array<const char*, kPaletteSetCount> kDefaults{"--", "A", "B", "C", "D", "E"};
  // Refilling the list loses its selection, so it is kept here and put back below; the set on
  // display does not change. An empty label falls back to its default, so an empty third one shows
  // as B.
  const int selected = ComboBox.GetItemIndex();
  ComboBox.Items().Clear();
  for (std::size_t i = 0; i < labels.size(); ++i) {
    ComboBox.Items().Add(labels[i].empty() ? std::string(kDefaults[i]) : labels[i]);
  }
  ComboBox.SetItemIndex(selected);
}

// Puts the window at its default place and shows it. On a desktop at least 1000 high it goes under
// the colour window; otherwise it goes to that window's left, near the bottom of the main window.
void TFormPalette::ResetPosition() {
  int left = 0, top = 0, width = 0, height = 0;
  const bool color = seams_.colorWindowBounds && seams_.colorWindowBounds(left, top, width, height);
  if (color) SetWidth(width);
  // The height has to be fixed before the placement below, which subtracts GetHeight.
  SetHeight(100);
  const int screens = seams_.virtualScreenHeight ? seams_.virtualScreenHeight() : ScreensHeight();
  if (color && screens >= 1000) {
    SetLeft(left);
    SetTop(top + height);
  } else {
    if (color) SetLeft(left - GetWidth());
    if (seams_.mainWindowBounds) {
      int mainLeft = 0, mainTop = 0, mainWidth = 0, mainHeight = 0;
      seams_.mainWindowBounds(mainLeft, mainTop, mainWidth, mainHeight);
      // Without a colour window: at the main window's right edge.
      if (!color) SetLeft(mainLeft + mainWidth - GetWidth());
      const int status = seams_.mainStatusBarHeight ? seams_.mainStatusBarHeight() : 0;
      // Sits 4 pixels above the main window's status bar: with a top of 0, a height of 900, a
      // status bar of 20 and this window 100 high, y is 0 + 900 - 100 - 20 - 4 = 776.
      // toolWindowMinTop may then adjust it.
      int y = mainTop + mainHeight - GetHeight() - status - 4;
      if (seams_.toolWindowMinTop) y = seams_.toolWindowMinTop(y);
      SetTop(y);
    }
  }
  VisibleFlag = true;
  if (!GetVisible()) Show();
}

void TFormPalette::ShowFromTab(bool show) { ShowFromTabKey(*this, VisibleFlag, show); }

void TFormPalette::FormResize() {
  const int width = GetClientWidth();
  const int height = GetClientHeight();
  Panel.SetBounds(0, 0, width, kPanelHeight);
  // At the design width of 205 this gives 205 - 58 - 3 = 144. Below 61 the difference turns
  // negative and the box stays at 0.
  ComboBox.SetBounds(std::max(width - kComboWidth - kComboRightGap, 0), 2, kComboWidth, 21);
  // The view gets what the bar and the top panel leave, and at least one pixel each way however
  // small the window: a client of 205 by 74 leaves 188 by 49.
  const int w = std::max(width - kScrollBarWidth, 1);
  const int h = std::max(height - kPanelHeight, 1);
  ScrollBar.Widget()->setGeometry(w, kPanelHeight, kScrollBarWidth, h);
  View.Resize(w, h);
  Redraw();
  // The bar follows the layout just made, not only the one before.
  View.UpdateScrollBar();
  // Painted again because the bar update can change what part of the set is in view.
  Redraw();
}

// Paints the swatches and the current colour straight to the window without waiting for a paint
// event. The fill must come before the black frame or it would cover it.
void TFormPalette::Redraw() {
  View.Paint(platform_qt::ToWindowHandle(Client()));
  ColorBox.Fill(ForeColor());
  CImage32::DrawRect(ColorBox, 0, 0, ColorBox.GetWidth(), ColorBox.GetHeight(), TPaintColor{0xFF000000u, 255});
  ColorBox.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBox.Widget()), 0, 0);
}

void TFormPalette::UpdateLabels() {
  SpeedButtonDelete.SetEnabled(View.HasSelection());
  const std::string name = View.HasSelection() ? View.GetSelected().name : std::string();
  // Compared first because this runs on every mouse move, and setting an unchanged text would be
  // wasted work.
  if (LabelName.GetCaption() != name) LabelName.SetCaption(name);
  const int h = View.hoverIndex;
  const std::string hover =
      h >= 0 && h < static_cast<int>(Current().size()) ? Current()[static_cast<std::size_t>(h)].name : std::string();
  if (StatusBar.GetSimpleText() != hover) StatusBar.SetSimpleText(hover);
}

// Clears the hover once the pointer has left the swatches, which no move event over this window
// would report. The hover is cleared only on the step from inside to outside, so repeated calls do
// no further work. The top panel counts as outside.
void TFormPalette::CheckPointerLeave() {
  const QPoint p = Client()->mapFromGlobal(QCursor::pos());
  const bool inside = p.x() >= 0 && p.y() >= kPanelHeight && p.x() < View.image.GetWidth() &&
                      p.y() < kPanelHeight + View.image.GetHeight();
  if (!inside && PointerInside) {
    View.SetHover(-1);
    Redraw();
    UpdateLabels();
  }
  PointerInside = inside;
}

void TFormPalette::FormMouseDown(TMouseButton button, int x, int y) {
  // Stored before the view acts, because a double click replays this press from these fields.
  lastPressButton_ = button;
  lastPressX_ = x;
  lastPressY_ = y;
  RightButton = button == TMouseButton::mbRight;
  ApplyViewResult(View.MouseDown(x, y, RightButton));
  Redraw();
}

void TFormPalette::FormMouseMove(int x, int y) {
  // A move can also return a colour choice, so its result is applied just like that of a press.
  ApplyViewResult(View.MouseMove(x, y));
  Redraw();
  UpdateLabels();
}

void TFormPalette::FormMouseUp() {
  ApplyViewResult(View.MouseUp());
  Redraw();
  UpdateLabels();
}

}  // namespace tesk
