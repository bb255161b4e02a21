// The object window: components, settings and placement, layout and
// painting of the list, pointer, keys, wheel, the halftone popup, the menus
// with their states and commands, and its installation with the
// object-fill window.
#include "panels/TFormObject.h"

#include "app/TFormControl.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "app/ToolWindowParts.h"
#include "commands/ClipboardImages.h"
#include "commands/LayerGeometry.h"
#include "commands/LayerMirror.h"
#include "commands/ObjectEditCommands.h"
#include "core/CConfigFile.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/RefreshFlags.h"
#include "fill/CFillerInfo.h"
#include "panels/CMangaViewFill.h"
#include "panels/ObjectConvertCommands.h"
#include "panels/ObjectMenuRules.h"
#include "panels/TFormDither.h"
#include "panels/TFormMove.h"
#include "panels/TFormObjectAdd.h"
#include "panels/TFormObjectAddPolygon.h"
#include "panels/TFormObjectComic.h"
#include "panels/TFormObjectFill.h"
#include "panels/TFormObjectImg.h"
#include "panels/TFormObjectProperty.h"
#include "panels/TFormObjectText.h"
#include "panels/TFormZoom.h"
#include "vector/CMangaVector.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/ListScrollBar.h"
#include "platform_qt/WindowHandle.h"

#include <QCursor>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

namespace tesk {
namespace {

// Shows the objects of the active document's current layer and runs the commands on them.
// ListPanel draws the list and answers the pointer; the refresh flags it returns go to
// RefreshAllWindows, and many menu commands reach the same call through RunOnDocument. Event
// handlers look up the document anew, and each paint reports a kind that sets the caption and the
// two menus. Dialogs are made once and kept. InstallObjectWindow registers the window, its
// dialogs, the fill window and their settings, and joins them to the main window through closures.
constexpr std::uint16_t kKeyControl = 17;
constexpr int kMinTopGap = 8;  // below the main window's menu bar
constexpr std::uint8_t kMsgZoom = 206;
constexpr std::uint8_t kMsgZoomFixed = 207;

// The literals in this source are UTF-8, while the captions and hints set here are Shift-JIS.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// A 12 x 12 kind icon: a small outline of the kind, made opaque.
CImage32 KindIcon(int slot) {
  // This format stores each pixel as one 32-bit word, which the copy loop below relies on.
  QImage image(12, 12, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the scan lines are read.
    QPainter p(&image);
    p.setPen(QColor(40, 40, 40));
    switch (slot) {
      case 0: p.drawText(QRect(0, 0, 12, 12), Qt::AlignCenter, QStringLiteral("T")); break;
      case 1: p.drawRect(1, 2, 9, 7); break;
      case 2: p.drawPolygon(QPolygon({QPoint(6, 1), QPoint(11, 10), QPoint(1, 10)})); break;
      case 3: p.drawEllipse(1, 2, 9, 7); break;
      case 4:
        p.fillRect(1, 1, 10, 10, QColor(120, 170, 220));
        p.fillRect(1, 7, 10, 4, QColor(90, 150, 60));
        break;
      // Qt counts arc angles in sixteenths of a degree: the arc starts at 30 degrees and spans
      // 120, the top of the ellipse.
      case 5: p.drawArc(1, 1, 10, 16, 30 * 16, 120 * 16); break;
      case 6:
        p.drawPolygon(QPolygon({QPoint(1, 1), QPoint(10, 2), QPoint(9, 10), QPoint(2, 9)}));
        p.drawPolygon(QPolygon({QPoint(3, 3), QPoint(8, 4), QPoint(7, 8), QPoint(4, 7)}));
        break;
      case 7: p.drawLine(1, 10, 10, 1); break;
      case 8:
        p.drawRect(1, 1, 9, 9);
        p.drawLine(1, 5, 10, 5);
        break;
      case 9:
        p.drawLine(1, 10, 6, 1);
        p.drawLine(6, 1, 10, 10);
        p.drawLine(1, 10, 10, 10);
        break;
      default:
        p.drawRect(1, 1, 9, 9);
        p.drawRect(3, 3, 5, 5);
        break;
    }
  }
  CImage32 icon(12, 12);
  for (int y = 0; y < 12; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    // The OR sets alpha to 255 and keeps the colour: 0x00282828 becomes 0xFF282828.
    for (int x = 0; x < 12; ++x) icon.SetPixel(x, y, row[x] | 0xFF000000u);
  }
  return icon;
}

}  // namespace

// Constructor and destructor are defined here, where the dialog classes are complete; a unique_ptr
// cannot delete a class that is only declared.
TObjectDialogs::TObjectDialogs() = default;
TObjectDialogs::~TObjectDialogs() = default;

// Builds the window in an order that matters: the menus before their commands, the panel before
// placement, since placing can show the window and so lay the list out. The icons and commands
// come later, so the FormResize at the end lays out and paints once more with everything in place.
TFormObject::TFormObject(TMainForm& mainForm, TObjectWindowSeams hooks)
    : ScrollBarY(nullptr, TScrollBar::TKind::kVertical), Seams(std::move(hooks)), mainForm_(mainForm) {
  SetCaption(Sjis("情報"));
  // Qt::Tool keeps the window above the main one, and CustomizeWindowHint limits the frame to the
  // title and close button. Changing the parent hides a widget, so it has to be shown explicitly
  // later.
  Widget()->setParent(mainForm.Widget(), Qt::Tool | Qt::CustomizeWindowHint |
                                             Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  ScrollBarY.Widget()->setParent(Client());
  // The bar must not take the focus, or keys would stop reaching the client, whose handlers
  // forward them to the main window.
  ScrollBarY.Widget()->setFocusPolicy(Qt::NoFocus);
  ScrollBarY.Widget()->setEnabled(false);
  Client()->setFocusPolicy(Qt::ClickFocus);
  Client()->setMouseTracking(true);
  // Keys pressed here are forwarded as commands, so an input method must not compose them into
  // text.
  Client()->setAttribute(Qt::WA_InputMethodEnabled, false);
  StatusBar.SetSimplePanel(true);
  SetClientSize(kClientWidth, kClientHeight);
  BuildMenus();

  OnMouseDown = [this](TMouseButton button, TShiftState, int x, int y) { FormMouseDown(button, x, y); };
  OnMouseMove = [this](TShiftState, int x, int y) { FormMouseMove(x, y); };
  OnMouseUp = [this](TMouseButton button, TShiftState, int x, int y) { FormMouseUp(button, x, y); };
  OnDblClick = [this] { FormDblClick(); };
  OnKeyDown = [this](std::uint16_t& key, TShiftState) { FormKeyDown(key); };
  OnKeyUp = [this](std::uint16_t& key, TShiftState) { FormKeyUp(key); };
  OnResize = [this] { FormResize(); };
  // The backing image keeps the list; a paint event draws it only once.
  OnPaint = [this] {
    if (!painted_) RepaintList();
  };
  OnShow = [this] { FormResize(); };
  OnClose = [this](TCloseAction&) { FormClose(); };
  ScrollBarY.OnScroll = [this] {
    ScrollBarYScroll();
    RepaintList();
  };
  // The wheel turns the active document's canvas, never the list.
  wheels_.push_back(std::make_unique<CWheelForwarder>(Client(), [this](bool down) { FormMouseWheel(down); }));

  ListPanel = std::make_unique<CMangaViewObject>();
  ListPanel->SetScrollBar(&ScrollBarY);
  ListPanel->SetDither(&mainForm_.MangaSystem.dither);
  // Three outcomes: when no place can be loaded the default one is used, which also shows the
  // window; a loaded place shows it if it was wanted; otherwise it stays hidden.
  if (!LoadToolWindowPlace(mainForm_.Config, kObjectSection, TPlaceSize::kOuter, *this, WantVisible)) {
    SetDefaultPlacement();
  } else if (WantVisible) {
    Show();
  }
  for (int slot = 0; slot < CMangaViewObject::kIconSlots; ++slot) {
    KindIcons[static_cast<std::size_t>(slot)] = KindIcon(slot);
    // The panel is given addresses, so the images are kept in KindIcons, a member, and not in
    // locals.
    ListPanel->SetKindIcon(&KindIcons[static_cast<std::size_t>(slot)], slot);
  }
  BindCommands();
  FormResize();
}

// The wheel hook goes first, then the panel and the components.
TFormObject::~TFormObject() = default;

// Builds the structure, captions and hints; apart from the two top menus and the rulings, the
// items get their commands in BindCommands.
void TFormObject::BuildMenus() {
  AddMenuItems(MainMenu.Items(), {{&ObjectItem, "オブジェクト(&O)"}, {&SelectItem, "選択(&S)"}});
  AddMenuItems(ObjectItem, {{&ObjectAddItem, "追加(&A)"},
                        {&ObjectCopyItem, "複製(&C)"},
                        {&ObjectLine1, "-"},
                        {&ObjectTransformItem, "移動・変形(&M)"},
                        {&ObjectConvertItem, "変換(&T)"},
                        {&ObjectLine2, "-"},
                        {&ObjectImportItem, "インポート(&I)"},
                        {&ObjectExportItem, "エクスポート(&E)..."},
                        {&ObjectLine3, "-"},
                        {&ObjectPropertyItem, "プロパティ(&P)..."},
                        {&ObjectLine4, "-"},
                        {&ObjectDeleteItem, "削除(&D)"}});
  AddMenuItems(ObjectAddItem, {{&ObjectAddRectItem, "矩形(&R)..."},
                           {&ObjectAddEllipseItem, "楕円(&E)..."},
                           {&ObjectAddPolygonItem, "多角形(&P)..."},
                           {&ObjectAddFrameItem, "フレーム(&F)..."},
                           {&ObjectAddRectFrameItem, "矩形フレーム(&K)..."},
                           {&ObjectAddLine1, "-"},
                           {&ObjectAddNameItem, "テキスト(&T)..."},
                           {&ObjectAddImageItem, "画像(&I)..."},
                           {&ObjectAddLine2, "-"},
                           {&ObjectAddComicItem, "漫画補助線(&C)..."},
                           {&ObjectAdd3DItem, "3Dパース(&D)..."}});
  AddMenuItems(ObjectTransformItem, {{&ObjectMoveItem, "移動(&M)..."},
                                 {&ObjectCenterItem, "中央に移動(&C)"},
                                 {&ObjectMirrorItem, "左右反転(&X)"},
                                 {&ObjectUpsideItem, "上下反転(&Y)"},
                                 {&ObjectTransformLine, "-"},
                                 {&ObjectZoomItem, "拡大縮小(&S)..."},
                                 {&ObjectZoomFixedItem, "拡大縮小 / 位置固定 (&F)..."}});
  AddMenuItems(ObjectConvertItem, {{&ObjectConvertPolygonItem, "多角形に変換(&P)"},
                               {&ObjectConvertFrameItem, "フレームに変換(&F)"},
                               {&ObjectConvertFrameRectItem, "矩形フレームに変換(&K)"},
                               {&ObjectConvertLine, "-"},
                               {&ObjectConvertImageItem, "画像をクリップボードにコピー(&I)"}});
  AddMenuItems(ObjectImportItem, {{&ObjectImportFileItem, "ファイルから(&F)..."},
                              {&ObjectImportTwainItem, "TWAIN32機器から(&T)..."}});
  AddMenuItems(SelectItem, {{&SelectAllItem, "全てのオブジェクトを選択(&A)"}, {&SelectInverseItem, "選択状態の反転(&I)"}});
  ObjectAddRectItem.SetHint(Sjis("矩形オブジェクトを追加します"));
  ObjectAddEllipseItem.SetHint(Sjis("楕円オブジェクトを追加します"));
  ObjectAddPolygonItem.SetHint(Sjis("多角形オブジェクトを追加します"));
  ObjectAddNameItem.SetHint(Sjis("ネームオブジェクトを追加します"));
  ObjectAddImageItem.SetHint(Sjis("画像オブジェクトを追加します"));
  ObjectPropertyItem.SetHint(Sjis("オブジェクトのプロパティを設定します"));
  ObjectDeleteItem.SetHint(Sjis("オブジェクトを削除します"));
  for (std::size_t i = 0; i < RulingItems.size(); ++i) {
    // The same table gives caption and action: an entry of 60 would read "60L" and call
    // SetHalftoneLines(60).
    RulingItems[i].SetCaption(std::to_string(kRulings[i]) + "L");
    PopupMenu.Items().Add(&RulingItems[i]);
    const int lines = kRulings[i];
    RulingItems[i].OnClick = [this, lines] { SetHalftoneLines(lines); };
  }
  ObjectItem.OnClick = [this] { ObjectItemClick(); };
  SelectItem.OnClick = [this] { SelectItemClick(); };
  // Both menus stay off until a paint reports kind 1.
  ObjectItem.SetEnabled(false);
  SelectItem.SetEnabled(false);
  // The 3D item waits for the 3D window (BindCommands).
  ObjectAdd3DItem.SetEnabled(false);
}

// Gives the items their handlers. An item left without one cannot be turned on by Enable, whatever
// the menu rules say.
void TFormObject::BindCommands() {
  SetCommand(ObjectDeleteItem, [this] { ObjectDeleteItemClick(); });
  SetCommand(ObjectCopyItem, [this] { ObjectCopyItemClick(); });
  SetCommand(ObjectMirrorItem, [this] { ObjectMirrorItemClick(); });
  SetCommand(ObjectUpsideItem, [this] { ObjectUpsideItemClick(); });
  SetCommand(ObjectCenterItem, [this] { ObjectCenterItemClick(); });
  SetCommand(ObjectMoveItem, [this] { ObjectMoveItemClick(); });
  SetCommand(ObjectConvertImageItem, [this] { ObjectConvertImageItemClick(); });
  SetCommand(ObjectZoomItem, [this] { ScaleSelectedObjects(false); });
  SetCommand(ObjectZoomFixedItem, [this] { ScaleSelectedObjects(true); });
  SetCommand(ObjectConvertPolygonItem, [this] { ObjectConvertPolygonItemClick(); });
  SetCommand(ObjectConvertFrameItem, [this] { ObjectConvertFrameItemClick(); });
  SetCommand(ObjectConvertFrameRectItem, [this] { ObjectConvertFrameRectItemClick(); });
  SetCommand(ObjectPropertyItem, [this] { ObjectPropertyItemClick(); });
  SetCommand(SelectAllItem, [this] { SelectAllItemClick(); });
  SetCommand(SelectInverseItem, [this] { SelectInverseItemClick(); });
  SetCommand(ObjectAddRectItem, [this] { ObjectAddRectItemClick(); });
  SetCommand(ObjectAddEllipseItem, [this] { ObjectAddEllipseItemClick(); });
  SetCommand(ObjectAddPolygonItem, [this] { ObjectAddPolygonItemClick(); });
  SetCommand(ObjectAddFrameItem, [this] { ObjectAddFrameItemClick(); });
  SetCommand(ObjectAddRectFrameItem, [this] { ObjectAddRectFrameItemClick(); });
  SetCommand(ObjectAddImageItem, [this] { ObjectAddImageItemClick(); });
  SetCommand(ObjectAddComicItem, [this] { ObjectAddComicItemClick(); });
  SetCommand(ObjectExportItem, [this] { ObjectExportItemClick(); });
  SetCommand(ObjectImportFileItem, [this] { ObjectImportFileItemClick(); });
  SetCommand(ObjectImportTwainItem, [this] { ObjectImportTwainItemClick(); });
  // A text dialog supplied by the installer is kept; the built-in one fills in only when its show
  // function is empty.
  if (!Seams.newText.show) Seams.newText = NewTextDialog();
  SetCommand(ObjectAddNameItem, [this] { ObjectAddNameItemClick(); });
  ObjectAddNameItem.SetEnabled(true);
  // Without the 3D seam the item keeps the disabled state from BuildMenus.
  if (Seams.scene3D) {
    SetCommand(ObjectAdd3DItem, [this] { ObjectAdd3DItemClick(); });
    ObjectAdd3DItem.SetEnabled(true);
  }
}

void TFormObject::SetCommand(TMenuItem& item, std::function<void()> run) { item.OnClick = std::move(run); }

// Needs both the rule and a handler, so a rule cannot offer an item that would do nothing.
void TFormObject::Enable(TMenuItem& item, bool rule) { item.SetEnabled(rule && item.OnClick != nullptr); }

// --- Placement and settings ---

void TFormObject::SetDefaultPlacement() {
  // The size is set first, because left and top are worked out from it.
  SetWidth(kDefaultWidth);
  SetHeight(kDefaultHeight);
  // The window's right edge meets the layer window's left one. Without that seam the main window's
  // right edge less 2 pixels serves: left 100 and width 1200 give 1298, so a window 200 wide
  // starts at 1098.
  const int layerLeft =
      Seams.layerWindowLeft ? Seams.layerWindowLeft() : mainForm_.GetLeft() + mainForm_.GetWidth() - 2;
  SetLeft(layerLeft - GetWidth());
  const QWidget* menu = mainForm_.MainWindow() != nullptr ? mainForm_.MainWindow()->menuWidget() : nullptr;
  // Lowest top allowed, just under the menu bar: a main window at y 30 with a menu 20 high gives
  // 58.
  const int lowestTop = mainForm_.Widget()->geometry().y() + (menu != nullptr ? menu->height() : 0) + kMinTopGap;
  // Sits 4 pixels above the main window's status bar: top 0, height 900, own height 300 and a bar
  // of 22 give 574. In a low main window the result can fall above the menu, and then lowestTop
  // wins.
  const int top = mainForm_.GetTop() + mainForm_.GetHeight() - GetHeight() - mainForm_.StatusBar.GetHeight() - 4;
  SetTop(std::max(top, lowestTop));
  WantVisible = true;
  if (!GetVisible()) Show();
}

void TFormObject::SaveSettings(CConfigFile& config) const {
  SaveToolWindowPlace(config, kObjectSection, TPlaceSize::kOuter, *this, WantVisible);
}

// Records that the window is no longer wanted; SaveSettings stores this, so it stays hidden at the
// next start.
void TFormObject::FormClose() { WantVisible = false; }

void TFormObject::ShowFromTab(bool show) {
  ShowFromTabKey(*this, WantVisible, show);
  // RepaintList does nothing while the window is hidden, so what changed meanwhile is laid out and
  // painted now.
  if (show && GetVisible()) FormResize();
}

void TFormObject::AddRecentFont(const std::string& name) { AddRecentFontTo(mainForm_.RecentFonts, name); }

// --- Layout and painting ---

TMDIChild* TFormObject::Document() const {
  // A window without an engine counts as no document, so a caller that gets a child may use its
  // Engine without a further test.
  TMDIChild* child = mainForm_.ActiveChild();
  return child != nullptr && child->Engine ? child : nullptr;
}

CMangaViewBase* TFormObject::ActiveView() const {
  TMDIChild* child = Document();
  return child != nullptr ? &child->View : nullptr;
}

// Sizes the list and the bar, clamps the bar's position, and then lets the panel lay itself out
// and paint. The order keeps the panel from working with a position the bar no longer allows.
void TFormObject::FormResize() {
  // A resize can come before the constructor has made the panel.
  if (!ListPanel) return;
  // One pixel stays free between list and bar: a client of 220 with a bar of 16 leaves 203.
  const int width = std::max(1, GetClientWidth() - kScrollBarWidth - 1);
  const int height = std::max(1, GetClientHeight() - StatusBar.GetHeight());
  ScrollBarY.Widget()->setGeometry(GetClientWidth() - kScrollBarWidth, 0, kScrollBarWidth, height);
  ClampScrollBarPosition(ScrollBarY);
  ListPanel->Resize(platform_qt::ToWindowHandle(Client()), ActiveView(), width, height);
  RepaintList();
}

void TFormObject::RepaintList() {
  // painted_ stays as it was here, so a window hidden so far still paints at its first paint
  // event.
  if (!ListPanel || !GetVisible()) return;
  int kind = -1;
  // Paint fills kind in through its reference; the caption and both menus follow from it, and just
  // kind 1 turns the menus on.
  ListPanel->Paint(platform_qt::ToWindowHandle(Client()), ActiveView(), kind);
  const std::string caption = ObjectWindowCaption(kind);
  // Repaints are frequent, so the title bar is touched only when its text really changes.
  if (GetCaption() != caption) SetCaption(caption);
  ObjectItem.SetEnabled(kind == 1);
  SelectItem.SetEnabled(kind == 1);
  painted_ = true;
}

void TFormObject::ScrollBarYScroll() {
  TMDIChild* child = Document();
  CMangaLayer* layer = child != nullptr ? child->Engine->GetCurrentLayer() : nullptr;
  // The position is kept in the layer, so each layer has its own. It must be stored before the
  // repaint that OnScroll runs next.
  if (layer != nullptr) layer->objectListScroll = ScrollBarY.GetPosition();
}

// --- Pointer, keys, wheel ---

void TFormObject::FormMouseDown(TMouseButton button, int x, int y) {
  // A pending transform comes first: when its confirmation returns false the press is dropped
  // before it can reach the panel. Without the seam there is no check.
  if (mainForm_.MainSeams.confirmPendingTransform && !mainForm_.MainSeams.confirmPendingTransform()) return;
  CMangaViewBase* view = ActiveView();
  // The press place is where the panel looks, even with no move before it.
  ListPanel->MouseMove(platform_qt::ToWindowHandle(Client()), view, x, y);
  // Other buttons just move the panel's pointer here; the ruling popup opens on their release.
  if (button != TMouseButton::mbLeft) return;
  mainForm_.RefreshAllWindows(
      static_cast<std::uint32_t>(ListPanel->MouseDown(platform_qt::ToWindowHandle(Client()), view, x, y)));
}

void TFormObject::FormMouseMove(int x, int y) {
  mainForm_.RefreshAllWindows(
      static_cast<std::uint32_t>(ListPanel->MouseMove(platform_qt::ToWindowHandle(Client()), ActiveView(), x, y)));
}

// Ends the press in the panel, refreshes the windows and then may open the ruling popup. The panel
// goes first, because the release can change the document on which the popup depends.
void TFormObject::FormMouseUp(TMouseButton button, int x, int y) {
  TMDIChild* child = Document();
  if (child == nullptr) {
    // The panel must hear of the release even without a document, or its press would go on;
    // MouseUp takes an undo by reference, so an empty one stands in.
    CMangaUndo none;
    ListPanel->MouseUp(platform_qt::ToWindowHandle(Client()), nullptr, none);
    return;
  }
  mainForm_.RefreshAllWindows(
      static_cast<std::uint32_t>(ListPanel->MouseUp(platform_qt::ToWindowHandle(Client()), &child->View, child->Undo)));
  // The right button, or any button with Ctrl.
  if (button != TMouseButton::mbRight && !IsKeyDown(kKeyControl)) return;
  const CMangaLayer* layer = child->Engine->GetCurrentLayer();
  const CDither& dither = mainForm_.MangaSystem.dither;
  // Rulings are offered only for a layer of kLayerKind1 while the dither style is 0, the style
  // SetHalftoneLines sets.
  if (layer == nullptr || layer->kind != kLayerKind1 || dither.GetStyle() != 0) return;
  for (std::size_t i = 0; i < RulingItems.size(); ++i) RulingItems[i].SetChecked(kRulings[i] == dither.GetLines());
  // The event gives client coordinates and the popup wants screen ones.
  const QPoint screen = Client()->mapToGlobal(QPoint(x, y));
  PopupMenu.Popup(screen.x(), screen.y());
}

void TFormObject::FormDblClick() {
  TMDIChild* child = Document();
  // The panel gets the double click even without a document; -1 means that no object row was hit.
  const int index = ListPanel->DoubleClick(platform_qt::ToWindowHandle(Client()), ActiveView());
  if (child == nullptr) return;
  // An object row, or a raster layer's information row; the visibility
  // column of a vector layer only toggles.
  const CMangaLayer* layer = child->Engine->GetCurrentLayer();
  if (index != -1 || (layer != nullptr && layer->kind != kLayerKindVector)) DispatchVectorProperty(index);
}

void TFormObject::FormKeyDown(std::uint16_t key) {
  mainForm_.ForwardKeyDown(key);
  // The forwarded key may have run a command or changed a held modifier, and the list can look
  // different after either.
  RepaintList();
}

void TFormObject::FormKeyUp(std::uint16_t key) {
  mainForm_.ForwardKeyUp(key);
  RepaintList();
}

void TFormObject::FormMouseWheel(bool down) {
  if (TMDIChild* child = mainForm_.ActiveChild()) child->FormMouseWheel(down);
}

// Leaving the window brings no further move event, so the cursor is polled. Inside means over the
// list image alone; the scroll bar and the status bar count as outside.
void TFormObject::PollPointerLeave() {
  const QPoint p = Client()->mapFromGlobal(QCursor::pos());
  const CImageView& image = ListPanel->ListImage();
  PollPointerAt(p.x() >= 0 && p.y() >= 0 && p.x() < image.GetWidth() && p.y() < image.GetHeight());
}

void TFormObject::PollPointerAt(bool inside) {
  // A drag may leave the list without losing its place. PointerInList is not updated either, so
  // the first poll after the release still notices the leaving.
  if (ListPanel->IsPressed()) return;
  // True just at the step from inside to outside. With PointerInList true and inside false the
  // panel gets (-1, -1); at the next poll both are false and nothing is sent.
  if (inside != PointerInList && !inside) {
    ListPanel->MouseMove(platform_qt::ToWindowHandle(Client()), ActiveView(), -1, -1);
  }
  PointerInList = inside;
}

void TFormObject::HeldKeysChanged() {
  // Held keys matter to the list only while an object is under the pointer, so other key changes
  // cost no repaint.
  if (ListPanel->GetHoveredObject() != -1) RepaintList();
}

void TFormObject::SetHalftoneLines(int lines) {
  const CWaitCursor wait;
  TMDIChild* child = Document();
  CDither& dither = mainForm_.MangaSystem.dither;
  // The dither belongs to the main window and not to one document; the active document lends its
  // resolution, and 600 is used when there is none.
  dither.SetScreen(lines, child != nullptr ? child->Engine->GetDpi() : 600);
  dither.SetDitherStyle(0);
  RepaintList();
}

// --- Menus ---

void TFormObject::ObjectItemClick() {
  TMDIChild* child = Document();
  // The rules accept a null engine, so the menu can be brought up to date without a document.
  const TObjectMenuState s = ObjectMenuState(child != nullptr ? child->Engine.get() : nullptr);
  // Submenus act through their items.
  ObjectAddItem.SetEnabled(s.add);
  ObjectTransformItem.SetEnabled(s.transform);
  ObjectConvertItem.SetEnabled(s.convert);
  ObjectImportItem.SetEnabled(s.import);
  Enable(ObjectCopyItem, s.copy);
  Enable(ObjectPropertyItem, s.property);
  Enable(ObjectDeleteItem, s.remove);
  Enable(ObjectExportItem, s.exportFile);
  Enable(ObjectConvertPolygonItem, s.convertPolygon);
  Enable(ObjectConvertFrameItem, s.convertFrame);
  Enable(ObjectConvertFrameRectItem, s.convertFrameRect);
  Enable(ObjectConvertImageItem, s.convertImage);
  // addComic and transformEntries are optional; when one is empty its items keep the state they
  // had.
  if (s.addComic) Enable(ObjectAddComicItem, *s.addComic);
  if (s.transformEntries) {
    for (TMenuItem* item : {&ObjectMoveItem, &ObjectCenterItem, &ObjectMirrorItem, &ObjectUpsideItem, &ObjectZoomItem,
                            &ObjectZoomFixedItem}) {
      Enable(*item, *s.transformEntries);
    }
  }
}

void TFormObject::SelectItemClick() {
  TMDIChild* child = Document();
  const bool rule = child != nullptr && CanChangeVectorSelection(child->Event);
  Enable(SelectAllItem, rule);
  Enable(SelectInverseItem, rule);
}

// Runs a command that returns refresh flags, 0 meaning that nothing changed. The extra flags are
// added only to a result that is not 0: a mirror that returns 0 refreshes nothing, while any other
// result also brings the layouts named by the caller.
void TFormObject::RunOnDocument(const std::function<std::uint32_t(TMDIChild&)>& command, std::uint32_t extraFlags) {
  TMDIChild* child = Document();
  if (child == nullptr) return;
  const std::uint32_t flags = command(*child);
  if (flags == 0) return;
  mainForm_.RefreshAllWindows(flags | extraFlags);
}

void TFormObject::ObjectDeleteItemClick() {
  RunOnDocument([](TMDIChild& c) { return DeleteSelectedVectors(c.Event); }, kRefreshDocumentLayout);
}

// The copy adds a row, so the list gets a new layout and not just a repaint.
void TFormObject::ObjectCopyItemClick() {
  RunOnDocument([](TMDIChild& c) { return DuplicateCurrentVector(c.Event); }, kRefreshObjectLayout);
}

// Mirroring moves what the canvas, the navigator and the list show, so all three layouts are asked
// for; ObjectUpsideItemClick and ObjectCenterItemClick do the same.
void TFormObject::ObjectMirrorItemClick() {
  RunOnDocument([](TMDIChild& c) { return ObjectMirror(c.Event); },
                kRefreshDocumentLayout | kRefreshNaviLayout | kRefreshObjectLayout);
}

void TFormObject::ObjectUpsideItemClick() {
  RunOnDocument([](TMDIChild& c) { return ObjectUpsideDown(c.Event); },
                kRefreshDocumentLayout | kRefreshNaviLayout | kRefreshObjectLayout);
}

void TFormObject::ObjectCenterItemClick() {
  RunOnDocument([](TMDIChild& c) { return CenterSelectedVectors(c.Event, c.CanvasHandle()); },
                kRefreshDocumentLayout | kRefreshNaviLayout | kRefreshObjectLayout);
}

// Makes the dialog at the first call and keeps it. The start-up list in InstallObjectWindow calls
// these accessors too, and the test lets either caller come first.
TFormMove& TFormObject::FormMove() {
  if (!dialogs_.move) dialogs_.move = std::make_unique<TFormMove>();
  return *dialogs_.move;
}

TFormObjectImg& TFormObject::FormObjectImg() {
  if (!dialogs_.objectImg) {
    // The edited object passed in is not needed: RefreshEditedObject works on the whole current
    // layer.
    dialogs_.objectImg = std::make_unique<TFormObjectImg>([this](CMangaVector&) { RefreshEditedObject(); });
  }
  return *dialogs_.objectImg;
}

TFormObjectComic& TFormObject::FormObjectComic() {
  if (!dialogs_.comic) dialogs_.comic = std::make_unique<TFormObjectComic>();
  return *dialogs_.comic;
}

TFormObjectText& TFormObject::FormObjectText() {
  if (!dialogs_.text) {
    TObjectTextSeams hooks;
    // Looked up at each call, because the dialog outlives the documents it serves.
    hooks.activeDocument = [this]() -> CMangaEngine* {
      TMDIChild* child = Document();
      return child != nullptr ? child->Engine.get() : nullptr;
    };
    hooks.previewed = [this] { RefreshEditedObject(); };
    dialogs_.text = std::make_unique<TFormObjectText>(mainForm_.FontList, mainForm_.RecentFonts, &mainForm_.Config,
                                                      std::move(hooks));
  }
  return *dialogs_.text;
}

TFormObjectAdd& TFormObject::FormObjectAdd() {
  if (!dialogs_.add) dialogs_.add = std::make_unique<TFormObjectAdd>();
  return *dialogs_.add;
}

TFormObjectAddPolygon& TFormObject::FormObjectAddPolygon() {
  if (!dialogs_.addPolygon) dialogs_.addPolygon = std::make_unique<TFormObjectAddPolygon>();
  return *dialogs_.addPolygon;
}

// Rebuilds the current vector layer after a live change in the image or text dialog and refreshes
// the windows. It does nothing when no vector layer is current.
void TFormObject::RefreshEditedObject() {
  TMDIChild* child = Document();
  CMangaLayer* layer = child != nullptr ? child->Engine->GetCurrentLayer() : nullptr;
  if (layer == nullptr || layer->kind != kLayerKindVector) return;
  // A live preview: the caller marks the document modified when the edit is kept.
  const bool modified = child->Engine->modified;
  const std::uint32_t flags = RefreshObjectLayer(child->View, *layer);
  // The flag is put back after the rebuild, so a preview that ends in Cancel leaves an unchanged
  // document unchanged.
  child->Engine->modified = modified;
  mainForm_.RefreshAllWindows(flags);
}

void TFormObject::ObjectMoveItemClick() {
  TMDIChild* child = Document();
  if (child == nullptr) return;
  TFormMove& dialog = FormMove();
  dialog.Dpi = child->Engine->GetDpi();
  // The kept dialog would show the last offset; it starts again from 0 pixels at this document's
  // resolution.
  dialog.OffsetEdit.Set(CUnitSizeEdit::kPixel, CUnitSizeEdit::kPixel, 0.0, 0.0, dialog.Dpi);
  // A runMoveDialog that is set takes the place of the modal loop and answers for it.
  const TModalResult result = runMoveDialog ? runMoveDialog(dialog) : dialog.ShowModal();
  // The range is tested again, since runMoveDialog can return mrOk without passing through
  // BitBtn1Click.
  if (result != mrOk || !dialog.OffsetInRange()) return;
  CMangaLayer* layer = child->Engine->GetCurrentLayer();
  if (layer == nullptr || layer->kind != kLayerKindVector) return;
  // The offset is laid on the layer first, and CommitMove then makes the move from it. The three
  // layouts are refreshed whatever CommitMove returns, unlike in RunOnDocument.
  layer->SetMoveOffset(dialog.OffsetEdit.WidthPixels, dialog.OffsetEdit.HeightPixels);
  const std::uint32_t flags = CommitMove(child->Event, child->CanvasHandle(), false);
  mainForm_.RefreshAllWindows(flags | kRefreshDocumentLayout | kRefreshNaviLayout | kRefreshObjectLayout);
}

void TFormObject::ObjectConvertImageItemClick() {
  TMDIChild* child = Document();
  CMangaLayer* layer = child != nullptr ? child->Engine->GetCurrentLayer() : nullptr;
  // The clipboard takes one picture, so exactly one object must be selected.
  if (layer == nullptr || layer->kind != kLayerKindVector || layer->objects.CountSelected() != 1) return;
  const int index = layer->objects.objects.GetCurrentIndex();
  const auto* object = dynamic_cast<const CMangaVector*>(layer->GetObjectAt(index));
  // The current object need not be the selected one: with row 2 current and row 5 alone selected,
  // nothing is copied. The cast gives null for an object that is no CMangaVector.
  if (object == nullptr || !layer->IsObjectSelected(index) ||
      (object->GetKind() != kVectorKindImage && object->GetKind() != kVectorKindText)) {
    return;
  }
  const CWaitCursor wait;
  // The depth tells which of the three image members to copy; any other depth leaves the clipboard
  // alone.
  switch (object->bpp) {
    case 1: CopyImageToClipboard(object->image1); break;
    case 8: CopyImageToClipboard(object->image8); break;
    case 32: CopyImageToClipboard(object->image32); break;
    default: break;
  }
}

TFormZoom& TFormObject::FormZoom() {
  if (!dialogs_.zoom) dialogs_.zoom = std::make_unique<TFormZoom>();
  return *dialogs_.zoom;
}

void TFormObject::ScaleSelectedObjects(bool fixed) {
  TMDIChild* child = Document();
  if (child == nullptr) return;
  TFormZoom& dialog = FormZoom();
  // The kept dialog starts from 100, no change in size, instead of the last values.
  dialog.EditX.SetText("100");
  dialog.EditY.SetText("100");
  // One dialog serves both commands, so its caption is set at each use.
  dialog.SetCaption(GetUiMessage(fixed ? kMsgZoomFixed : kMsgZoom));
  const TModalResult result = runZoomDialog ? runZoomDialog(dialog) : dialog.ShowModal();
  if (result != mrOk) return;
  std::optional<std::string> refused;
  // The typed texts are passed on unparsed; ScaleSelectedVectors checks them and fills refused
  // when it cannot use one.
  const std::uint32_t flags =
      ScaleSelectedVectors(child->Event, dialog.EditX.GetText(), dialog.EditY.GetText(), fixed, refused);
  // A refused input is reported and ends the command before any window is refreshed.
  if (refused) {
    MessageDialog(platform_qt::ToWindowHandle(Widget()), ScaleInputMessage(*refused), platform::msgbox::kIconWarning,
                  platform::msgbox::kButtonsOk);
    return;
  }
  mainForm_.RefreshAllWindows(flags | kRefreshDocumentLayout);
}

void TFormObject::ObjectConvertPolygonItemClick() {
  RunOnDocument([](TMDIChild& c) { return ConvertFrameToPolygon(c.Event); }, kRefreshDocumentLayout);
}

void TFormObject::ObjectConvertFrameItemClick() {
  RunOnDocument([](TMDIChild& c) { return ConvertToFrame(c.Event); }, kRefreshDocumentLayout);
}

void TFormObject::ObjectConvertFrameRectItemClick() {
  RunOnDocument([](TMDIChild& c) { return ConvertFrameToRectFrame(c.Event); }, kRefreshDocumentLayout);
}

void TFormObject::SelectAllItemClick() {
  // Selecting adds and removes no rows, so the canvas is refreshed without a new layout.
  RunOnDocument([](TMDIChild& c) { return SelectAllVectors(c.Event); }, kRefreshCanvas);
}

void TFormObject::SelectInverseItemClick() {
  RunOnDocument([](TMDIChild& c) { return InvertVectorSelection(c.Event); }, kRefreshCanvas);
}

// --- Installation ---

std::shared_ptr<std::unique_ptr<TFormObject>> InstallObjectWindow(TMainForm& mainForm, TObjectWindowSeams hooks) {
  // The window does not exist until the registered function runs, so the closures share a holder
  // that starts empty, and those that may run earlier test it. The caller gets the same holder.
  auto holder = std::make_shared<std::unique_ptr<TFormObject>>();
  mainForm.Windows().RegisterWindow("TFormObject", [&mainForm, holder, hooks] {
    *holder = std::make_unique<TFormObject>(mainForm, hooks);
    // The closures below keep this bare pointer, so the window must stay in the holder for as long
    // as the main window can call them.
    TFormObject* window = holder->get();
    TMainWindowSeams& seams = mainForm.MainSeams;
    // The Tab key and the main window's Window menu.
    TToolWindowEntry entry = ToolWindowEntryOf(window, &TFormObject::WantVisible, &TFormObject::SetDefaultPlacement);
    // A hidden list is not painted: shown again, it is laid out and painted.
    entry.setVisible = [window, setVisible = std::move(entry.setVisible)](bool visible) {
      // The former setter was moved into this closure before the entry got the new one, so this
      // call reaches it and does not recurse.
      setVisible(visible);
      if (visible) window->FormResize();
    };
    mainForm.RegisterToolWindow(TTabWindow::kObject, std::move(entry));
    // Seams with AddFirst collect handlers, so this window's are added to those already there; the
    // seams assigned with = hold a single function, and a later assignment would replace it.
    seams.pollPointerLeave.AddFirst([window] { window->PollPointerLeave(); });
    seams.activeDocumentChanged.AddFirst([window](TMDIChild*) { window->FormResize(); });
    seams.repaintLists.AddFirst([window] { window->RepaintList(); });
    seams.objectStatus = [window] { return window->StatusBar.GetSimpleText(); };
    seams.setObjectStatus = [window](const std::string& text) { window->StatusBar.SetSimpleText(text); };
    // Edit > Clear on a vector layer.
    seams.deleteSelectedObjects = [window] { window->ObjectDeleteItemClick(); };
    seams.editObjectProperty = [window](int index) { window->DispatchVectorProperty(index); };
    // Edit > Copy, Cut and Paste on a vector layer, and the object
    // clipboard given up when a layer image is copied.
    seams.copyObjects = [window] { window->CopySelectedObjects(); };
    seams.cutObjects = [window] { window->CutSelectedObjects(); };
    seams.pasteObjects = [window] { window->PasteObjects(); };
    seams.markPendingCut = [window] { window->MarkPendingCut(); };
    mainForm.DocumentSeams.addTextAt = [window](int x, int y) { window->AddTextObject(x, y); };
    mainForm.DocumentSeams.keyLists.AddFirst([window] { window->HeldKeysChanged(); });
    // The list effect repaints the rows as laid out; the layout effect runs FormResize, which also
    // clamps the scroll bar and resizes the panel.
    mainForm.SetRefreshHandler(TRefreshEffect::ObjectList, [window] { window->RepaintList(); });
    mainForm.SetRefreshHandler(TRefreshEffect::ObjectLayout, [window] { window->FormResize(); });
  });
  // Its dialogs, each at its own place in the start-up order.
  const std::pair<const char*, void (*)(TFormObject&)> dialogs[] = {
      {"TFormObjectProperty", [](TFormObject& w) { w.FormObjectProperty(); }},
      {"TFormObjectText", [](TFormObject& w) { w.FormObjectText(); }},
      {"TFormDither", [](TFormObject& w) { w.FormDither(); }},
      {"TFormObjectImg", [](TFormObject& w) { w.FormObjectImg(); }},
      {"TFormMove", [](TFormObject& w) { w.FormMove(); }},
      {"TFormZoom", [](TFormObject& w) { w.FormZoom(); }},
      {"TFormObjectAdd", [](TFormObject& w) { w.FormObjectAdd(); }},
      {"TFormObjectAddPolygon", [](TFormObject& w) { w.FormObjectAddPolygon(); }},
      {"TFormObjectComic", [](TFormObject& w) { w.FormObjectComic(); }},
  };
  for (const auto& [name, make] : dialogs) {
    // Calling the accessor is what makes the dialog. The holder is captured and not the window,
    // which does not exist yet at this point.
    mainForm.Windows().RegisterWindow(name, [holder, make = make] {
      // The object window owns these dialogs, so without it none is made.
      if (*holder) make(**holder);
    });
  }
  // Written when the main window closes, and when settings are saved
  // meanwhile; at the close the window then goes with it (its close only
  // hides it, so a shown one would hold the program open).
  mainForm.Windows().RegisterSettingsWriter(kObjectSection, [holder, &mainForm](CConfigFile& config) {
    // Settings can be written although the window was never made; there is then nothing to store.
    if (!*holder) return;
    (*holder)->SaveSettings(config);
    if (mainForm.IsClosed()) (*holder)->Widget()->hide();
  });

  mainForm.Windows().RegisterSettingsWriter(kObjectTextSection, [holder](CConfigFile& config) {
    // The accessor makes the text dialog if it is not there yet, so its settings can be written
    // either way.
    if (*holder) (*holder)->FormObjectText().SaveSettings(config);
  });

  // The fill window has its own holder, shared by the two functions registered below and not
  // returned to the caller.
  auto fill = std::make_shared<std::unique_ptr<TFormObjectFiller>>();
  mainForm.Windows().RegisterWindow("TFormObjectFiller", [&mainForm, holder, fill] {
    TObjectFillSeams h;
    // The active document is looked up at each call, and one without an engine gives null, as in
    // Document.
    h.activeView = [&mainForm]() -> CMangaViewBase* {
      TMDIChild* child = mainForm.ActiveChild();
      return child != nullptr && child->Engine ? &child->View : nullptr;
    };
    h.activeUndo = [&mainForm]() -> CMangaUndo* {
      TMDIChild* child = mainForm.ActiveChild();
      return child != nullptr && child->Engine ? &child->Undo : nullptr;
    };
    h.objectWindowVisible = [holder] { return *holder && (*holder)->GetVisible(); };
    h.objectWindowPlace = [holder](int& left, int& top, int& clientWidth) {
      // Without an object window the three outputs keep the values the caller put in.
      if (!*holder) return;
      left = (*holder)->GetLeft();
      top = (*holder)->GetTop();
      clientWidth = (*holder)->GetClientWidth();
    };
    h.refresh = [&mainForm](int flags) { mainForm.RefreshAllWindows(static_cast<std::uint32_t>(flags)); };
    h.keyDown = [&mainForm](std::uint16_t key) { mainForm.ForwardKeyDown(key); };
    h.keyUp = [&mainForm](std::uint16_t key) { mainForm.ForwardKeyUp(key); };
    h.wheel = [&mainForm](bool down) {
      if (TMDIChild* child = mainForm.ActiveChild()) child->FormMouseWheel(down);
    };
    *fill = std::make_unique<TFormObjectFiller>(mainForm.Config, std::move(h));
    TFormObjectFiller* window = fill->get();
    mainForm.SetRefreshHandler(TRefreshEffect::FillRepaint, [window] { window->Redraw(); });
    mainForm.SetRefreshHandler(TRefreshEffect::FillLayout, [window] { window->FormResize(); });
    // The tool options show the gradation tool's choices as this panel's swatch.
    if (mainForm.FormControl) {
      mainForm.FormControl->Seams.drawGradationSwatch = [](CImage32& swatch, int type, int wrap, int fillMode,
                                                           std::uint32_t fore, std::uint32_t back) {
        TFillerGradation gradation;
        // A negative choice becomes 0; cast directly, -1 would turn into 255. The wrap and fill
        // values below are treated alike.
        gradation.type = static_cast<std::uint8_t>(std::max(type, 0));
        gradation.wrap = static_cast<std::uint8_t>(std::max(wrap, 0));
        gradation.fill = static_cast<std::uint8_t>(std::max(fillMode, 0));
        gradation.c0 = fore;
        gradation.c1 = back;
        DrawGradationPreview(swatch, gradation);
      };
    }
  });
  mainForm.Windows().RegisterSettingsWriter(kObjectFillSection, [fill, &mainForm](CConfigFile& config) {
    if (!*fill) return;
    (*fill)->SaveWindowState(config);
    // A save while the program runs ends here. At the close TimerVisible is stopped before the
    // window is hidden, so no tick comes after the hiding.
    if (!mainForm.IsClosed()) return;
    (*fill)->TimerVisible.SetEnabled(false);
    (*fill)->Widget()->hide();
  });
  return holder;
}

}  // namespace tesk
