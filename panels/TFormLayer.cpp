// The layer window: its components, settings and placement, the layout and
// painting of the list, the pointer, keys and wheel, the menu states, the
// tabs and the memory line.
#include "panels/TFormLayer.h"

#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "app/ToolWindowParts.h"
#include "commands/SelectionCommands.h"
#include "core/CConfigFile.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/RefreshFlags.h"
#include "panels/GeometryMenus.h"
#include "panels/LayerWindowRules.h"
#include "panels/TFormLayerProperty.h"
#include "panels/TFormNombreAdjust.h"
#include "panels/TFormPagePreview.h"
#include "panels/TFormProjectDelete.h"
#include "panels/TFormProjectInsert.h"
#include "platform/MessageBoxCodes.h"
#include "platform_qt/CImageView.h"
#include "platform/Clock.h"
#include "platform/TextConvert.h"
#include "platform_qt/CCursors.h"
#include "platform_qt/ListScrollBar.h"
#include "platform_qt/WindowHandle.h"

#include <QAbstractButton>
#include <QCursor>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QScrollBar>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace tesk {
namespace {

// Runs a tool window with a row list drawn on its client area, attribute controls above it, add
// and remove buttons below, and menus whose items are decided as they open. Pointer events on the
// layer tab go to LayerView, and the flags it returns go on to RefreshAllWindows; the project tab
// has its own page-list handlers. Both tabs share one scroll bar, with a remembered position each.
// InstallLayerWindow makes the window and connects it to the main form's seams and refresh
// handlers.
constexpr const char* kLayerSection = "LayerWindow";
// The size used while the controls are being built; ResetPlacement uses the default pair below for
// a window without a stored place.
constexpr int kDesignWidth = 222;
constexpr int kDesignHeight = 396;
constexpr int kDefaultWidth = 230;
constexpr int kDefaultHeight = 280;
constexpr int kScrollBarWidth = 16;
// The time that must pass after a mouse press before hovering may emphasise a row on the canvas;
// FormMouseMove checks it.
constexpr int kEmphasisDelayMs = 400;
// These three are the Windows virtual-key codes for Shift, Ctrl and Alt.
constexpr std::uint16_t kKeyShift = 16;
constexpr std::uint16_t kKeyControl = 17;
constexpr std::uint16_t kKeyAlt = 18;

std::string LayerText(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// An icon of the list, drawn here at its size and made opaque as a copy
// from a window would be.
CImage32 DrawListIcon(int width, int height, QColor background, const std::function<void(QPainter&)>& draw) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(background);
  {
    // The painter lives in its own scope so that it has finished with the image before the pixels
    // are read below.
    QPainter p(&image);
    draw(p);
  }
  CImage32 icon(width, height);
  for (int y = 0; y < height; ++y) {
    // An ARGB32 scan line holds one 32-bit word per pixel, so each can be taken whole; the OR
    // below sets its alpha to 255.
    const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) icon.SetPixel(x, y, row[x] | 0xFF000000u);
  }
  return icon;
}

// Slots 0 to 5 are the range DrawIcons loops over. Slots 4 and 5 share the default branch, which
// swaps the colours of the ground and the hole.
CImage32 KindIcon(int slot) {
  return DrawListIcon(12, 12, Qt::white, [slot](QPainter& p) {
    p.setPen(QColor(60, 60, 60));
    p.drawRect(0, 0, 11, 11);
    switch (slot) {
      case 0:  // colour
        p.fillRect(1, 1, 5, 5, QColor(230, 60, 60));
        p.fillRect(6, 1, 5, 5, QColor(60, 180, 60));
        p.fillRect(1, 6, 10, 5, QColor(60, 90, 230));
        break;
      case 1:  // grey
        // Ten columns, each one pixel wide, go from grey 233 at x = 1 down to 35 at x = 10.
        for (int x = 1; x < 11; ++x) p.fillRect(x, 1, 1, 10, QColor(255 - x * 22, 255 - x * 22, 255 - x * 22));
        break;
      case 2:  // mono
        p.fillRect(1, 1, 5, 10, Qt::black);
        break;
      case 3:  // vector
        p.setRenderHint(QPainter::Antialiasing);
        p.drawLine(2, 9, 9, 2);
        p.fillRect(1, 8, 3, 3, Qt::black);
        p.fillRect(8, 1, 3, 3, Qt::black);
        break;
      default:  // masks: a hole, filled or empty
        p.fillRect(1, 1, 10, 10, slot == 4 ? QColor(90, 90, 90) : Qt::white);
        p.setBrush(slot == 4 ? Qt::white : QColor(90, 90, 90));
        p.drawEllipse(3, 3, 5, 5);
        break;
    }
  });
}

}  // namespace

// Controls and menus are built before the events are attached, and FormCreate comes after both
// because it may show the window and so run the resize handler. The scroll bar is made without a
// parent and put under the client area in the body.
TFormLayer::TFormLayer(TMainForm& mainForm) : ScrollBarY(nullptr, TScrollBar::TKind::kVertical), mainForm_(mainForm) {
  SetCaption(LayerText("レイヤー"));
  // Qt::Tool with the main window as parent keeps this a window of its own that stays above the
  // main one. In Qt, setParent also hides the widget, so it appears only at a later Show.
  Widget()->setParent(mainForm.Widget(), Qt::Tool | Qt::CustomizeWindowHint |
                                             Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  ScrollBarY.Widget()->setParent(Client());
  // Controls that refuse the focus leave the keys with the form, which forwards them to the main
  // window.
  ScrollBarY.Widget()->setFocusPolicy(Qt::NoFocus);
  ScrollBarY.Widget()->setEnabled(false);
  Client()->setFocusPolicy(Qt::ClickFocus);
  // The rows follow the pointer without a button held: hover marks, cursor, emphasis.
  Client()->setMouseTracking(true);
  StatusBar.SetSimplePanel(true);
  SetClientSize(kDesignWidth, kDesignHeight - StatusBar.GetHeight());
  BuildControls();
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
  // FormResize does nothing while the window is hidden, so a layout missed in that time is made up
  // for here.
  OnShow = [this] { FormResize(); };
  OnClose = [this](TCloseAction&) { FormClose(); };
  ScrollBarY.OnScroll = [this] {
    ScrollBarYScroll();
    RepaintList();
  };
  // The wheel over the list and over the attribute controls turns the canvas.
  for (QWidget* watched : {Client(), ComboBoxMode.Widget(), CheckBoxProtect.Widget(), CheckBoxLock.Widget()}) {
    wheels_.push_back(std::make_unique<CWheelForwarder>(watched, [this](bool down) { FormMouseWheel(down); }));
  }
  FormCreate();
  InstallCommands();
}

// Members go in the reverse order of their making: the wheel hooks first,
// then the list panel, the slider and the components.
TFormLayer::~TFormLayer() = default;

void TFormLayer::BuildControls() {
  // The client widget is the Qt parent, yet the unique_ptr owns the tab bar. It must therefore be
  // destroyed before the client, which drops it from its children at that moment; the other way
  // round it would be deleted twice.
  TabControl = std::make_unique<QTabBar>(Client());
  TabControl->addTab(QString::fromUtf8("プロジェクト"));
  TabControl->addTab(QString::fromUtf8("レイヤー"));
  // Chosen before currentChanged is connected, so this does not run TabControlChange during
  // construction.
  TabControl->setCurrentIndex(1);
  TabControl->setFocusPolicy(Qt::NoFocus);
  TabControl->hide();
  QObject::connect(TabControl.get(), &QTabBar::currentChanged, [this](int) { TabControlChange(); });

  Panel.SetBevelOuter(TPanelBevel::bvNone);
  LabelMode.SetCaption("Mode");
  LabelMode.SetBounds(4, 6, 30, 14);
  ComboBoxMode.SetStyle(TComboBoxStyle::csDropDownList);
  ComboBoxMode.SetBounds(36, 2, 90, 20);
  CheckBoxProtect.SetCaption(LayerText("透明度保護"));
  CheckBoxProtect.SetBounds(132, 4, 86, 17);
  LabelAlpha.SetCaption("Opacity");
  LabelAlpha.SetBounds(4, 32, 46, 14);
  PaintBoxAlpha.SetBounds(50, 30, 85, 17);
  LabelAlphaValue.SetCaption("100%");
  LabelAlphaValue.SetBounds(137, 32, 30, 14);
  CheckBoxLock.SetCaption(LayerText("ロック"));
  CheckBoxLock.SetBounds(166, 30, 56, 17);
  PaintBoxAlpha.OnPaint = [this] { PaintOpacityBar(); };
  for (TControl* control : std::initializer_list<TControl*>{&ComboBoxMode, &CheckBoxProtect, &CheckBoxLock}) {
    control->Widget()->setFocusPolicy(Qt::NoFocus);
  }

  PanelLayerOp.SetBevelOuter(TPanelBevel::bvNone);
  struct TOpButton {
    TButton* button;
    const char* hint;
    const char* glyph;
  };
  const TOpButton buttons[] = {
      {&SpeedButtonAdd1, "1bppレイヤーを追加", "1"},       {&SpeedButtonAdd8, "8bppレイヤーを追加", "8"},
      {&SpeedButtonAdd32, "32bppレイヤーを追加", "32"},    {&SpeedButtonAddVector, "ベクターレイヤーを追加", "V"},
      {&SpeedButtonAddCustom, "カスタムレイヤーを追加", "C"}, {&SpeedButtonRemove, "レイヤーを削除", "×"},
  };
  int x = 0;
  for (const TOpButton& design : buttons) {
    auto* qt = static_cast<QAbstractButton*>(design.button->Widget());
    qt->setToolTip(QString::fromUtf8(design.hint));
    qt->setText(QString::fromUtf8(design.glyph));
    qt->setFocusPolicy(Qt::NoFocus);
    design.button->SetBounds(x, 1, 20, 20);
    // Off until UpdateLayerControls finds both a command on the button and a document that allows
    // it.
    design.button->SetEnabled(false);
    // The buttons stand at 0, 20 and so on up to 100; LayoutControls later moves the remove button
    // to the right edge.
    x += 20;
  }
}

// The layer menus and the project menus are all put into one main menu. Which of them can be seen
// is decided by ShowLayerMenus and ShowProjectMenus, and the project ones start hidden.
void TFormLayer::BuildMenus() {
  AddMenuItems(MainMenu.Items(), {{&LayerItem, "レイヤー(&L)"},
                              {&EditItem, "編集(&E)"},
                              {&ConvertItem, "変換(&C)"},
                              {&ManageItem, "管理(&M)"},
                              {&PageItem, "ページ(&P)"}});
  AddMenuItems(LayerItem, {{&LayerAdd1Item, "追加・1bpp / モノクロ(&M)"},
                       {&LayerAdd8Item, "追加・8bpp / グレー(&G)"},
                       {&LayerAdd32Item, "追加・32bpp / カラー(&T)"},
                       {&LayerAddVectorItem, "追加・ベクター(&V)"},
                       {&LayerAddCustomItem, "追加・カスタム(&A)"},
                       {&LayerLine1, "-"},
                       {&LayerCopyItem, "複製(&C)"},
                       {&LayerRasterItem, "ラスタライズ(&R)..."},
                       {&LayerLine2, "-"},
                       {&LayerClippingItem, "下のレイヤーでクリッピング(&L)"},
                       {&LayerMaskItem, "下のレイヤーのマスクにする(&K)"},
                       {&LayerMaskInverseItem, "下のレイヤーの逆マスクにする(&I)"},
                       {&LayerLine3, "-"},
                       {&LayerPropertyItem, "プロパティ(&P)..."},
                       {&LayerLine4, "-"},
                       {&LayerDeleteItem, "削除(&D)"}});
  // Each preset gets two items, one in the layer menu's submenu and one in PopupMenuCustom. They
  // are added before the separator and the save item, which therefore come below them.
  for (int i = 0; i < kPresetCount; ++i) {
    TMenuItem& item = LayerAddCustomItems[static_cast<std::size_t>(i)];
    // The names are not loaded yet, so the caption is made for an empty one; LayerItemClick puts
    // the stored name in when the menu opens.
    item.SetCaption(PresetItemCaption(i, std::string()));
    LayerAddCustomItem.Add(&item);
    TMenuItem& popup = CustomItems[static_cast<std::size_t>(i)];
    popup.SetCaption(PresetItemCaption(i, std::string()));
    PopupMenuCustom.Items().Add(&popup);
  }
  AddMenuItems(LayerAddCustomItem,
           {{&LayerAddCustomLine, "-"}, {&LayerAddCustomCurrentItem, "アクティブレイヤーの設定を保存(&A)"}});
  AddMenuItems(EditItem, {{&EditCombineItem, "下のレイヤに統合(&C)"},
                      {&EditLine1, "-"},
                      {&EditZoomItem, "拡大縮小(&Z)..."},
                      {&EditRotateItem, "レイヤーの回転(&R)"},
                      {&EditLine2, "-"},
                      {&EditExtendItem, "領域の拡張(&E)..."},
                      {&EditShrinkItem, "領域の収縮(&S)..."},
                      {&EditHomogenItem, "領域の均一化(&H)..."},
                      {&EditLine3, "-"},
                      {&EditFore2LayerItem, "前景色をレイヤーカラーに(&L)"},
                      {&EditLayer2ForeItem, "レイヤーカラーを前景色に(&F)"}});
  AddMenuItems(EditRotateItem, {{&EditRotateMirrorItem, "左右反転(&M)"},
                            {&EditRotateUpsideItem, "上下反転(&U)"},
                            {&EditRotateLine, "-"},
                            {&EditRotateRightItem, "右に90度回転(&R)"},
                            {&EditRotateLeftItem, "左に90度回転(&L)"},
                            {&EditRotate180Item, "180度回転(&1)"},
                            {&EditRotateRadItem, "回転角の指定(&N)..."}});
  AddMenuItems(ConvertItem, {{&Convert1bppItem, "&1bppレイヤーに変換..."},
                         {&Convert8bppItem, "&8bppレイヤーに変換..."},
                         {&Convert32bppItem, "&32bppレイヤーに変換..."},
                         {&ConvertLine1, "-"},
                         {&ConvertHalftoneItem, "ハーフトーンを定着させる(&H)..."},
                         {&ConvertAlphaItem, "透過部分の不透明化(&O)..."},
                         {&ConvertBrightItem, "主線に変換(&L)..."}});
  AddMenuItems(ManageItem, {{&ManagePropertyItem, "プロパティ(&P)..."},
                                 {&ManageExportItem, "出力(&E)"},
                                 {&ManageExportOptionItem, "ノンブル設定(&O)..."},
                                 {&ManageViewItem, "表示(&V)"},
                                 {&ManageLine1, "-"},
                                 {&ManageFolderItem, "フォルダを開く(&F)..."},
                                 {&ManageLine2, "-"},
                                 {&ManageCloseItem, "閉じる(&X)"}});
  AddMenuItems(ManageExportItem, {{&ManageExportFileItem, "PSDファイル(&F)..."},
                                       {&ManageExportWebItem, "ウェブ用に出力(&W)..."},
                                       {&ManageExportPrintItem, "印刷(&P)..."},
                                       {&ManageExportLine, "-"},
                                       {&ManageExportEmptyItem, "空ページも出力する(&E)"}});
  AddMenuItems(ManageViewItem, {{&ManageViewLarge2Item, "サムネイル・特大(&X)"},
                                     {&ManageViewLargeItem, "サムネイル・大(&L)"},
                                     {&ManageViewMiddleItem, "サムネイル・中(&M)"},
                                     {&ManageViewSmallItem, "サムネイル・小(&S)"},
                                     {&ManageViewLine, "-"},
                                     {&ManageViewPreviewItem, "プレビュー(&P)"}});
  AddMenuItems(PageItem, {{&PageCreateItem, "作成(&C)..."},
                               {&PageLine1, "-"},
                               {&PageSpreadItem, "見開き(&S)"},
                               {&PageNombreItem, "ノンブル調整(&N)"},
                               {&PageNombreDisableItem, "ノンブル無効(&D)"},
                               {&PageLine2, "-"},
                               {&PageInsertItem, "挿入(&I)..."},
                               {&PageDeleteItem, "削除(&R)..."},
                               {&PageClearItem, "クリア(&C)..."}});
  AddMenuItems(PageNombreItem, {{&PageNombreDefaultItem, "デフォルト配置(&D)"},
                                     {&PageNombreCenterItem, "ページ中央に配置(&C)"},
                                     {&PageNombreOutsideItem, "ページの外側に配置(&O)"},
                                     {&PageNombreInsideItem, "ページの内側に配置(&I)"},
                                     {&PageNombreHideItem, "隠しノンブルとして配置(&H)"},
                                     {&PageNombreLine, "-"},
                                     {&PageNombreAdjustItem, "ページ単位の位置調整(&A)..."}});
  // A starting value only: FormCreate sets the tick again from ProjectEmpty.
  ManageExportEmptyItem.SetChecked(true);
  ManageViewLarge2Item.SetVisible(false);
  ManageViewLarge2Item.SetEnabled(false);
  ManagePropertyItem.OnClick = [this] {
    // Looked up at the click, so the seam may be set after this window is built.
    if (mainForm_.MainSeams.editProjectProperties) mainForm_.MainSeams.editProjectProperties();
  };
  PageCreateItem.OnClick = [this] { OpenProjectPage(ProjectView.currentIndex); };
  ManageItem.SetVisible(false);
  PageItem.SetVisible(false);
  ManageItem.OnClick = [this] { ManageItemClick(); };
  PageItem.OnClick = [this] { PageItemClick(); };
  BuildProjectViewCommands();
  AddMenuItems(PopupMenu.Items(),
           {{&PopupFore2Layer, "前景色をレイヤーカラーに(&L)"}, {&PopupLayer2Fore, "レイヤーカラーを前景色に(&F)"}});
  // Clicking a top-level item works out its entries afresh, so nothing has to keep them up to date
  // while the menu is closed.
  LayerItem.OnClick = [this] { LayerItemClick(); };
  EditItem.OnClick = [this] { EditItemClick(); };
  ConvertItem.OnClick = [this] { ConvertItemClick(); };
  // Off until a document is open and their commands are there.
  for (TMenuItem* item : {&LayerAdd1Item, &LayerAdd8Item, &LayerAdd32Item, &LayerAddVectorItem, &LayerAddCustomItem,
                          &LayerCopyItem, &LayerRasterItem, &LayerClippingItem, &LayerMaskItem, &LayerMaskInverseItem,
                          &LayerPropertyItem, &LayerDeleteItem, &EditCombineItem, &EditZoomItem, &EditRotateItem,
                          &EditExtendItem, &EditShrinkItem, &EditHomogenItem, &EditFore2LayerItem,
                          &EditLayer2ForeItem, &Convert1bppItem, &Convert8bppItem, &Convert32bppItem,
                          &ConvertHalftoneItem, &ConvertAlphaItem, &ConvertBrightItem, &PopupFore2Layer,
                          &PopupLayer2Fore}) {
    item->SetEnabled(false);
  }
}

void TFormLayer::FormCreate() {
  Client()->setAttribute(Qt::WA_InputMethodEnabled, false);
  EmphasizedLayer = -1;
  LayerScrollPos = PageScrollPos = 0;
  // The bar fills the paint box and works in raw alpha from 0 to 255. Its one thumb is the index 0
  // that SetValue is given elsewhere.
  OpacityBar.SetBounds(0, 0, PaintBoxAlpha.GetWidth(), PaintBoxAlpha.GetHeight());
  OpacityBar.SetRange(0.0, 255.0);
  OpacityBar.AddThumb(255.0);
  // FormResize returns at once without a list panel, so the panel must exist before ResetPlacement
  // or Show below can cause a resize.
  LayerView = std::make_unique<CMangaViewLayer>();
  LayerView->SetScrollBar(&ScrollBarY, GetListTop());

  const CConfigFile& config = mainForm_.Config;
  // Without a stored place the project view options are not read either and keep their initial
  // values.
  if (!LoadToolWindowPlace(config, kLayerSection, TPlaceSize::kOuter, *this, ShowAtStart)) {
    ResetPlacement();
  } else {
    std::int32_t value = 0;
    // Only these four sizes are accepted; a stored 100, for example, leaves ProjectThumbSize
    // unchanged.
    if (config.GetNum(kLayerSection, "ProjectThumbSize", &value) &&
        (value == 70 || value == 110 || value == 150 || value == 200)) {
      ProjectThumbSize = value;
    }
    config.GetBool(kLayerSection, "ProjectPreview", &ProjectPreview);
    config.GetBool(kLayerSection, "ProjectEmpty", &ProjectEmpty);
  }
  // 0 stands for no size chosen: ProjectView keeps its own, and SaveSettings writes none.
  if (ProjectThumbSize != 0) ProjectView.SetThumbSize(ProjectThumbSize);
  ProjectView.previewEnabled = ProjectPreview;
  ManageExportEmptyItem.SetChecked(ProjectEmpty);
  LoadCustomLayers(config, Presets);
  if (ShowAtStart) Show();

  DrawIcons();
  // Show may already have painted the list, but before the icons were there, so it is laid out and
  // painted once more.
  FormResize();
}

// The icons are members handed to the panel by address, so they must stay in place for as long as
// LayerView draws with them.
void TFormLayer::DrawIcons() {
  for (int slot = 0; slot < 6; ++slot) {
    KindIcons[static_cast<std::size_t>(slot)] = KindIcon(slot);
    LayerView->SetKindIcon(&KindIcons[static_cast<std::size_t>(slot)], slot);
  }
  for (int slot = 0; slot < 2; ++slot) {
    PinIcons[static_cast<std::size_t>(slot)] = DrawListIcon(20, 12, Qt::white, [slot](QPainter& p) {
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(QPen(slot == 0 ? QColor(40, 40, 40) : QColor(150, 150, 150), 1.5));
      p.drawEllipse(QRectF(3, 3, 7, 6));
      p.drawEllipse(QRectF(10, 3, 7, 6));
    });
    LayerView->SetLinkIcon(&PinIcons[static_cast<std::size_t>(slot)], slot);
  }
  DraftIcon = DrawListIcon(12, 12, Qt::white, [](QPainter& p) {
    p.setPen(QPen(QColor(40, 40, 200), 1));
    for (int y = 2; y < 12; y += 3) p.drawLine(1, y, 10, y);
  });
  LayerView->SetDraftIcon(&DraftIcon);
  // Pure blue is the lock icon's transparent colour.
  LockIcon = DrawListIcon(9, 14, QColor(0, 0, 255), [](QPainter& p) {
    p.setPen(QColor(40, 40, 40));
    // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is a half circle.
    p.drawArc(QRect(1, 0, 6, 8), 0, 180 * 16);
    p.drawLine(1, 4, 1, 6);
    p.drawLine(7, 4, 7, 6);
    p.fillRect(0, 6, 9, 8, QColor(200, 160, 40));
  });
  LayerView->SetLockIcon(&LockIcon);
}

// Puts the window at the main window's lower right corner. The size is set first because both
// positions subtract it: with the main window at left 0 and 1000 wide, a width of 230 gives a left
// of 768.
void TFormLayer::ResetPlacement() {
  SetWidth(kDefaultWidth);
  SetHeight(kDefaultHeight);
  SetLeft(mainForm_.GetLeft() + mainForm_.GetWidth() - GetWidth() - 2);
  SetTop(mainForm_.ToolWindowMinTop(mainForm_.GetTop() + mainForm_.GetHeight() - GetHeight() -
                                     mainForm_.StatusBar.GetHeight() - 4));
  ShowAtStart = true;
  if (!GetVisible()) Show();
}

void TFormLayer::SaveSettings(CConfigFile& config) const {
  SaveToolWindowPlace(config, kLayerSection, TPlaceSize::kOuter, *this, ShowAtStart);
  if (ProjectThumbSize != 0) config.SetNum(kLayerSection, "ProjectThumbSize", ProjectThumbSize);
  config.SetBool(kLayerSection, "ProjectPreview", ProjectPreview);
  config.SetBool(kLayerSection, "ProjectEmpty", ProjectEmpty);
  SaveCustomLayers(config, Presets);
}

// Closing clears the flag that SaveSettings stores, so the window stays closed at the next start
// unless something sets it again.
void TFormLayer::FormClose() { ShowAtStart = false; }

void TFormLayer::ShowFromTab(bool show) {
  ShowFromTabKey(*this, ShowAtStart, show);
  if (show && GetVisible()) FormResize();
}

// A child without an engine counts as no document, so callers need only one null test before they
// use Engine.
TMDIChild* TFormLayer::Document() const {
  TMDIChild* child = mainForm_.ActiveChild();
  return child != nullptr && child->Engine ? child : nullptr;
}

// isHidden reports the widget's own state, whereas isVisible would also be false while the whole
// window is hidden. On the layer tab of a project both heights add up; on the project tab the
// panel is hidden and only the tab strip counts.
int TFormLayer::GetListTop() const {
  return (!Panel.Widget()->isHidden() ? kPanelHeight : 0) + (!TabControl->isHidden() ? kTabHeight : 0);
}

// A window too short for its fixed strips gives 0, not a negative height.
int TFormLayer::GetListHeight() const { return std::max(0, GetClientHeight() - kOpHeight - GetListTop()); }

void TFormLayer::LayoutControls() {
  const int width = GetClientWidth();
  const int tab = !TabControl->isHidden() ? kTabHeight : 0;
  TabControl->setGeometry(0, 0, width, kTabHeight);
  Panel.SetBounds(0, tab, width, kPanelHeight);
  // Top and height depend on which strips are hidden, so a caller that shows or hides the panel or
  // the tabs must do that first, as ApplyTab does.
  ScrollBarY.Widget()->setGeometry(width - kScrollBarWidth, GetListTop(), kScrollBarWidth, GetListHeight());
  PanelLayerOp.SetBounds(0, GetClientHeight() - kOpHeight, width, kOpHeight);
  SpeedButtonRemove.SetLeft(width - 20);
}

// The common path to a new layout: it places the controls, resizes the list of the active tab and
// repaints. It is also called without a change of size, for instance when another document becomes
// active.
void TFormLayer::FormResize() {
  if (!LayerView || !GetVisible()) return;
  LayoutControls();
  LayerView->SetScrollBar(&ScrollBarY, GetListTop());
  // At least one pixel each way, so the list image is not asked for an empty or negative size.
  const int width = std::max(1, GetClientWidth() - kScrollBarWidth);
  const int height = std::max(1, GetListHeight());
  TMDIChild* child = Document();
  if (!IsProjectTabActive()) {
    LayerView->Resize(platform_qt::ToWindowHandle(Client()), child != nullptr ? &child->View : nullptr, width, height);
  } else {
    ResizePageList();
  }
  RepaintList();
}

void TFormLayer::RepaintList() {
  if (!LayerView || !GetVisible()) return;
  if (IsProjectTabActive()) {
    PaintPageList();
    return;
  }
  TMDIChild* child = Document();
  LayerView->Paint(platform_qt::ToWindowHandle(Client()), child != nullptr ? &child->View : nullptr);
  PaintOpacityBar();
  // From now on paint events leave the list alone, so whatever changes its content must call
  // RepaintList itself.
  painted_ = true;
}

void TFormLayer::PaintOpacityBar() {
  if (IsProjectTabActive()) return;
  OpacityBar.PaintTo(platform_qt::ToWindowHandle(PaintBoxAlpha.Client()));
}

bool TFormLayer::IsPointerInList() const {
  // The pointer is asked for directly because no move event reports where it is once it has left
  // the client area.
  const QPoint p = Client()->mapFromGlobal(QCursor::pos());
  const CImageView& image = LayerView->ListImage();
  return p.x() >= 0 && p.y() >= kPanelHeight && p.x() < image.GetWidth() && p.y() < kPanelHeight + image.GetHeight();
}

// --- Pointer ---

void TFormLayer::FormMouseDown(TMouseButton button, int x, int y) {
  // Noted before any early return, so the emphasis delay also counts from a press that is refused
  // below.
  LastPressTick = platform::TickMs();
  // A refusal ends the press here, before any list sees it; if the seam is not set, the press
  // simply goes on.
  if (mainForm_.MainSeams.confirmPendingTransform && !mainForm_.MainSeams.confirmPendingTransform()) return;
  // The panel takes the button as a number: 0 left, 1 right, 2 any other.
  PressedButton = button == TMouseButton::mbLeft ? 0 : button == TMouseButton::mbRight ? 1 : 2;
  if (IsProjectTabActive()) {
    // The lists count y from their own top, so the height of the strips above is taken off, here
    // and in the calls below.
    PageListMouseDown(x, y - GetListTop());
    return;
  }
  TMDIChild* child = Document();
  CMangaViewBase* view = child != nullptr ? &child->View : nullptr;
  // Showing or hiding rows is saved with the document but left out of the history.
  std::vector<bool> shown;
  if (child != nullptr) {
    // Taken before the press reaches the panel, which may change visibility by itself; the
    // comparison further down finds out whether it did.
    for (int i = 0; i < child->Engine->GetLayerCount(); ++i) shown.push_back(child->Engine->GetLayer(i)->prop.visible);
  }
  // The press place is where the panel looks, even with no move before it.
  LayerView->MouseMove(view, x, y - GetListTop());
  TLayerPanelHit hit;
  std::uint32_t flags = static_cast<std::uint32_t>(
      LayerView->MouseDown(platform_qt::ToWindowHandle(Client()), view, x, y - GetListTop(), PressedButton, hit));
  if (child != nullptr && EmphasizedLayer != -1 && LayerView->IsRightOfVisibilityColumn(view) == 1 &&
      (flags & kRefreshCanvas) != 0 && !IsKeyDown(kKeyShift) && !IsKeyDown(kKeyControl) && !IsKeyDown(kKeyAlt)) {
    // The canvas keeps showing the emphasis rather than the plain picture.
    flags = (flags & ~kRefreshCanvas) | kRefreshEmphasis;
  }
  CMangaEngine* engine = child != nullptr ? child->Engine.get() : nullptr;
  // The loop runs over the count from before the press, so each row is checked for null. One
  // difference is enough to mark the document.
  for (std::size_t i = 0; engine != nullptr && i < shown.size(); ++i) {
    const CMangaLayer* row = engine->GetLayer(static_cast<int>(i));
    if (row != nullptr && row->prop.visible != shown[i]) {
      child->MarkUnrecordedChange();
      break;
    }
  }
  // A negative hit.layer, or an index without a layer, leaves the action out.
  CMangaLayer* layer = engine != nullptr && hit.layer >= 0 ? engine->GetLayer(hit.layer) : nullptr;
  if (layer != nullptr) {
    switch (hit.action) {
      case 0:
        // The old properties go into the history before the toggle, here and in the next case;
        // pushed afterwards, undo would bring back the new state. The links in the third case are
        // pushed first for the same reason.
        child->Undo.PushLayerProp(hit.layer, layer->prop, "Clipping");
        layer->prop.clipping = !layer->prop.clipping;
        engine->SetModified();
        break;
      case 1:
        child->Undo.PushLayerProp(hit.layer, layer->prop, "Mask");
        layer->prop.masking = !layer->prop.masking;
        engine->SetModified();
        break;
      case 2:
        // A press on the current layer's own link mark changes nothing and leaves no undo step.
        if (hit.layer != engine->GetCurrentLayerIndex()) {
          child->Undo.PushLayerLinks(*engine, "Link");
          engine->ToggleLayerLink(hit.layer);
          engine->SetModified();
        }
        break;
      default:
        break;
    }
    // Clipping and masking change the composed picture, whereas a changed link leaves it as it is.
    if (hit.action == 0 || hit.action == 1) engine->InvalidateAll();
  }
  // Ctrl acts on top of the ordinary press. Where no row lies under the pointer, RowAt gives -1
  // and no pixels are selected, but the document window is still laid out again.
  if (IsKeyDown(kKeyControl) && child != nullptr) {
    const CWaitCursor wait;
    const int under = LayerView->RowAt(view);
    if (under != -1 && Seams.selectLayerPixels) Seams.selectLayerPixels(*child, under, IsKeyDown(kKeyShift));
    child->FormResize();
    flags |= kRefreshNaviLayout;
  }
  // One refresh at the end carries the panel's flags together with those added above.
  mainForm_.RefreshAllWindows(flags);
}

void TFormLayer::FormMouseMove(int x, int y) {
  if (IsProjectTabActive()) {
    PageListMouseMove(x, y - GetListTop());
    UpdateListCursor();
    return;
  }
  TMDIChild* child = Document();
  CMangaViewBase* view = child != nullptr ? &child->View : nullptr;
  LayerView->MouseMove(view, x, y - GetListTop());
  // Painted at each move, because the hover marks follow the pointer.
  RepaintList();
  UpdateListCursor();
  // What follows concerns only the emphasis on the canvas, which needs a document and the
  // layerPreview setting.
  if (child == nullptr || !mainForm_.MangaSystem.layerPreview) return;
  const int h = LayerView->RowAt(view);
  const int r = LayerView->IsRightOfVisibilityColumn(view);
  const int dragged = LayerView->GetDragSource();
  // Over the visibility column no layer is emphasised. The plain canvas is drawn again and the
  // index cleared, so the next entry into a row starts afresh.
  if (r == 0 && EmphasizedLayer != -1) {
    child->RedrawCanvas();
    EmphasizedLayer = -1;
    return;
  }
  // Dragging a row over another one ends the emphasis too, and the condition below lets none begin
  // until the drag is over.
  if (dragged != -1 && dragged != h && EmphasizedLayer != -1) {
    child->RedrawCanvas();
    EmphasizedLayer = -1;
    return;
  }
  // Each row is emphasised once on entry, since an equal EmphasizedLayer stops a repeat. After a
  // press at tick 1000 nothing is emphasised before tick 1400.
  if (r == 1 && h != -1 && EmphasizedLayer != h && dragged == -1 &&
      platform::TickMs() - LastPressTick >= static_cast<std::uint32_t>(kEmphasisDelayMs) &&
      Seams.drawLayerEmphasis) {
    Seams.drawLayerEmphasis(*child, h);
    EmphasizedLayer = h;
  }
}

void TFormLayer::FormMouseUp(TMouseButton button, int x, int y) {
  if (IsProjectTabActive()) {
    PageListMouseUp();
    return;
  }
  TMDIChild* child = Document();
  CMangaViewBase* view = child != nullptr ? &child->View : nullptr;
  if (child == nullptr) {
    // The panel must hear of the release even without a document, or it would still take the
    // button as down. MouseUp needs a history to write to, so it gets one that is thrown away.
    CMangaUndo none;
    LayerView->MouseUp(platform_qt::ToWindowHandle(Client()), nullptr, none);
    return;
  }
  mainForm_.RefreshAllWindows(
      static_cast<std::uint32_t>(LayerView->MouseUp(platform_qt::ToWindowHandle(Client()), view, child->Undo)));
  // The release itself is finished and refreshed for every button; only the right one goes on to
  // the menu.
  if (button != TMouseButton::mbRight) return;
  const QPoint screen = Client()->mapToGlobal(QPoint(x, y));
  // Asked for after MouseUp, so the row fits the stack as it is once the release has been handled.
  const int under = LayerView->RowAt(view);
  if (const CMangaLayer* layer = under != -1 ? child->Engine->GetLayer(under) : nullptr) {
    // Colour transfer is offered only for these two kinds. When the pointer is over no row, both
    // items keep the state they had.
    const bool small = layer->kind == kLayerKind1 || layer->kind == kLayerKind8;
    Enable(PopupFore2Layer, small);
    Enable(PopupLayer2Fore, small);
  }
  PopupMenu.Popup(screen.x(), screen.y());
}

void TFormLayer::FormDblClick() {
  // Two quick presses with a modifier held are two separate modified presses for FormMouseDown and
  // must not open the property dialog as well.
  if (IsKeyDown(kKeyShift) || IsKeyDown(kKeyAlt) || IsKeyDown(kKeyControl)) return;
  if (IsProjectTabActive()) {
    PageListDblClick();
    // Each branch also marks the double click in the pointer state of the other tab's list.
    LayerView->SetDoubleClicked();
    return;
  }
  TMDIChild* child = Document();
  const int layer = LayerView->DoubleClick(child != nullptr ? &child->View : nullptr);
  // The index is looked up again before the dialog opens, so one that has no layer does nothing.
  if (layer != -1 && child != nullptr && child->Engine->GetLayer(layer) != nullptr && Seams.editLayerProperty) {
    Seams.editLayerProperty(layer);
  }
  ProjectView.listPointer.doubleClicked = true;
}

void TFormLayer::FormKeyDown(std::uint16_t key) {
  // Forwarded so that the main window's keys work while this window has the focus. The repaint and
  // the cursor come after it, because a key may change what the list shows.
  mainForm_.ForwardKeyDown(key);
  RepaintList();
  UpdateListCursor();
}

void TFormLayer::FormKeyUp(std::uint16_t key) {
  mainForm_.ForwardKeyUp(key);
  RepaintList();
  UpdateListCursor();
}

void TFormLayer::FormMouseWheel(bool down) {
  // Asks for the active child rather than Document, since the call goes to the window and does not
  // touch the engine here.
  if (TMDIChild* child = mainForm_.ActiveChild()) child->FormMouseWheel(down);
}

void TFormLayer::PollPointer() { PollPointerAt(IsPointerInList()); }

// Notices that the pointer has left the list, which no move event reports. The position result
// comes in as a parameter, so the change from inside to outside can be driven without a real
// pointer.
void TFormLayer::PollPointerAt(bool inside) {
  // While a button is held the poll waits, and PointerInList keeps its old value, so a leave
  // during a drag is handled at the first poll after the release.
  if (LayerView->IsButtonDown()) return;
  UpdateListCursor();
  // True only for the step from inside to outside; staying outside or coming in passes by.
  if (inside != PointerInList && !inside) {
    TMDIChild* child = Document();
    // The point (-1, -1) lies outside the list, so the panel drops its hovered row before the
    // repaint.
    LayerView->MouseMove(child != nullptr ? &child->View : nullptr, -1, -1);
    RepaintList();
    if (child != nullptr && EmphasizedLayer != -1) {
      child->RedrawCanvas();
      EmphasizedLayer = -1;
    }
  }
  PointerInList = inside;
}

void TFormLayer::HeldKeysChanged() {
  // Held keys change the cursor and the marks of a hovered row only, so without one there is
  // nothing to update.
  if (LayerView->GetHoveredLayer() == -1) return;
  UpdateListCursor();
  RepaintList();
}

void TFormLayer::UpdateListCursor() {
  // The project tab keeps this default shape; only the layer list chooses a cursor by row, column
  // and held keys.
  int c = kListCursorDefault;
  if (!IsProjectTabActive()) {
    TMDIChild* child = Document();
    CMangaViewBase* view = child != nullptr ? &child->View : nullptr;
    c = LayerListCursor(child != nullptr ? child->Engine.get() : nullptr, LayerView->RowAt(view),
                        LayerView->GetPointerX(), IsKeyDown(kKeyShift), IsKeyDown(kKeyControl), IsKeyDown(kKeyAlt));
  }
  // This runs at each move and poll, so an unchanged shape returns before a cursor is built.
  if (c == ListCursor) return;
  ListCursor = c;
  using platform_qt::CCursors;
  const QCursor cursor = c == kListCursorDefault   ? CCursors::System(platform_qt::TSystemCursor::kArrow)
                         : c == kListCursorNoEntry ? CCursors::System(platform_qt::TSystemCursor::kNotAllowed)
                                                   : platform_qt::ScreenCursors().Cursor(c);
  platform_qt::SetCursorIfDifferent(*Client(), cursor);
}

// Forgets the emphasis without redrawing the canvas, unlike the branches in FormMouseMove; the
// result tells the caller whether there was one to end.
bool TFormLayer::EndLayerEmphasis() {
  if (EmphasizedLayer == -1) return false;
  EmphasizedLayer = -1;
  return true;
}

// --- Menus ---

void TFormLayer::SetCommand(TMenuItem& item, std::function<void()> run) { item.OnClick = std::move(run); }

void TFormLayer::SetCommand(TButton& button, std::function<void()> run) {
  button.OnClick = std::move(run);
  // A button has no menu opening that would work out its state, so this is done as soon as its
  // command arrives.
  UpdateLayerControls();
}

// An item acts only through its command: one not yet there stays off.
void TFormLayer::Enable(TMenuItem& item, bool rule) { item.SetEnabled(rule && item.OnClick != nullptr); }

void TFormLayer::Enable(TButton& button, bool rule) { button.SetEnabled(rule && button.OnClick != nullptr); }

namespace {

// While PanelTransform is shown, the menu rules are told that the document is not open for
// editing.
bool OpenForEditing(TMDIChild* child) { return child != nullptr && child->PanelTransform.Widget()->isHidden(); }

}  // namespace

// The rules get a null engine without a document and still return a full state, so each item is
// set on every opening. Enable adds the condition that a command is there, while the ticks are
// taken over directly.
void TFormLayer::LayerItemClick() {
  TMDIChild* child = Document();
  const TLayerMenuState s = LayerMenuState(child != nullptr ? child->Engine.get() : nullptr, OpenForEditing(child));
  for (TMenuItem* item : {&LayerAdd32Item, &LayerAdd8Item, &LayerAdd1Item, &LayerAddVectorItem, &LayerCopyItem}) {
    Enable(*item, s.add);
  }
  // A submenu acts through its items.
  LayerAddCustomItem.SetEnabled(s.add);
  Enable(LayerDeleteItem, s.remove);
  Enable(LayerPropertyItem, s.property);
  Enable(LayerRasterItem, s.raster);
  Enable(LayerClippingItem, s.clipping);
  Enable(LayerMaskItem, s.mask);
  Enable(LayerMaskInverseItem, s.mask);
  LayerClippingItem.SetChecked(s.clippingChecked);
  LayerMaskItem.SetChecked(s.maskChecked);
  LayerMaskInverseItem.SetChecked(s.maskInverseChecked);
  if (child == nullptr || !OpenForEditing(child)) return;
  for (int i = 0; i < kPresetCount; ++i) {
    const std::string& name = Presets[static_cast<std::size_t>(i)].name;
    TMenuItem& item = LayerAddCustomItems[static_cast<std::size_t>(i)];
    item.SetCaption(PresetItemCaption(i, name));
    // A preset without a name is an empty slot: it still gets a caption but cannot be chosen.
    Enable(item, !name.empty());
  }
}

void TFormLayer::EditItemClick() {
  TMDIChild* child = Document();
  const TLayerEditMenuState s = LayerEditMenuState(child != nullptr ? child->Engine.get() : nullptr, OpenForEditing(child));
  // True for a document open for editing whose current layer exists and is not locked; the null
  // test must come before the lock is read.
  const bool editable = child != nullptr && OpenForEditing(child) && child->Engine->GetCurrentLayer() != nullptr &&
                        !child->Engine->GetCurrentLayer()->prop.locked;
  Enable(EditCombineItem, s.combine);
  Enable(EditZoomItem, s.zoom);
  EditRotateItem.SetEnabled(s.rotate);
  Enable(EditExtendItem, s.extendShrink);
  Enable(EditShrinkItem, s.extendShrink);
  Enable(EditHomogenItem, s.homogen);
  Enable(EditFore2LayerItem, s.colorTransfer);
  Enable(EditLayer2ForeItem, s.colorTransfer);
  // The rotation items keep their state while the submenu itself is off.
  if (!editable) return;
  Enable(EditRotateMirrorItem, s.rotate);
  Enable(EditRotateUpsideItem, s.rotate);
  // These four follow rotateSteps and the two mirror items follow rotate, so mirroring can be
  // allowed where turning is not.
  for (TMenuItem* item : {&EditRotateRightItem, &EditRotateLeftItem, &EditRotate180Item, &EditRotateRadItem}) {
    Enable(*item, s.rotateSteps);
  }
}

void TFormLayer::ConvertItemClick() {
  TMDIChild* child = Document();
  const TLayerConvertMenuState s =
      LayerConvertMenuState(child != nullptr ? child->Engine.get() : nullptr, OpenForEditing(child));
  Enable(Convert1bppItem, s.to1);
  Enable(Convert8bppItem, s.to8);
  Enable(Convert32bppItem, s.to32);
  Enable(ConvertHalftoneItem, s.halftone);
  Enable(ConvertAlphaItem, s.alpha);
  Enable(ConvertBrightItem, s.bright);
}

// --- Tabs, status line, scrolling ---

bool TFormLayer::IsProjectTabActive() const { return !TabControl->isHidden() && TabControl->currentIndex() == 0; }

// This and ShowProjectMenus each set all five top-level items, so either may be called from any
// earlier state.
void TFormLayer::ShowLayerMenus() {
  LayerItem.SetVisible(true);
  EditItem.SetVisible(true);
  ConvertItem.SetVisible(true);
  ManageItem.SetVisible(false);
  PageItem.SetVisible(false);
}

void TFormLayer::ShowProjectMenus() {
  ManageItem.SetVisible(true);
  PageItem.SetVisible(true);
  LayerItem.SetVisible(false);
  EditItem.SetVisible(false);
  ConvertItem.SetVisible(false);
}

void TFormLayer::ShowProjectTabs() {
  // When the strip is already up, the tab the user has chosen is left alone.
  if (!TabControl->isHidden()) return;
  TabControl->show();
  // Must follow show, because both the test for the active tab and the layout heights ask whether
  // the strip is hidden.
  ApplyTab();
  SetCaption(LayerText("プロジェクト・レイヤー"));
}

void TFormLayer::HideProjectTabs() {
  if (TabControl->isHidden()) return;
  // Hidden first: from here on IsProjectTabActive is false, so the steps below act for the layer
  // list even if the project tab was the current one.
  TabControl->hide();
  Panel.Show();
  ShowLayerMenus();
  UpdateLayerControls();
  TMDIChild* child = Document();
  // The shared bar may still hold the page list's range, and the list height has changed with the
  // strip gone.
  UpdateListScrollBar(ScrollBarY, child != nullptr ? child->Engine->GetLayerCount() : 0, CMangaViewLayer::kRowHeight,
                      GetListHeight());
  FormResize();
  SetCaption(LayerText("レイヤー"));
}

// The order counts: the panel is shown or hidden first because the list's top and height depend on
// it, then the controls are placed, and only then is the scroll range worked out.
void TFormLayer::ApplyTab() {
  TMDIChild* child = Document();
  if (!IsProjectTabActive()) {
    Panel.Show();
    ShowLayerMenus();
    UpdateLayerControls();
    LayoutControls();
    UpdateListScrollBar(ScrollBarY, child != nullptr ? child->Engine->GetLayerCount() : 0,
                        CMangaViewLayer::kRowHeight, GetListHeight());
    // Set after the range, since a Qt scroll bar cuts a value to the range it has at that moment,
    // which would be the other tab's.
    SetScrollBarPosition(ScrollBarY, LayerScrollPos);
  } else {
    Panel.Hide();
    ShowProjectMenus();
    UpdateLayerControls();
    LayoutControls();
    UpdateListScrollBar(ScrollBarY, ProjectView.GetSheetCount(), ProjectView.thumbSize, GetListHeight());
    SetScrollBarPosition(ScrollBarY, PageScrollPos);
  }
  FormResize();
}

void TFormLayer::TabControlChange() {
  // Cleared before the switch, so a page hovered on the old tab does not stay marked.
  ProjectView.ResetHover();
  ApplyTab();
}

// Remembers the position for the tab in use; ApplyTab puts it back when that tab returns.
void TFormLayer::ScrollBarYScroll() {
  if (IsProjectTabActive()) {
    PageScrollPos = ScrollBarY.GetPosition();
  } else {
    LayerScrollPos = ScrollBarY.GetPosition();
  }
}

void TFormLayer::UpdateMemoryStatus() {
  if (IsProjectTabActive()) return;
  // Without a document the text stays empty, which clears the line.
  std::string text;
  if (TMDIChild* child = Document()) {
    const std::uint64_t undo = child->Undo.GetTotalSize();
    // The total includes the undo size: 3 for undo, 10 for the engine and 2 for the view give 15.
    // A negative view figure counts as 0, because as an unsigned number it would become huge.
    const std::uint64_t total = undo + child->Engine->GetMemorySize() +
                                static_cast<std::uint64_t>(std::max<std::int64_t>(0, child->View.GetMemoryUsage()));
    text = LayerMemoryText(undo, total);
  }
  // Text that has not changed is not set again, which spares the status bar a repaint.
  if (StatusBar.GetSimpleText() != text) StatusBar.SetSimpleText(text);
}

void TFormLayer::ScrollToCurrentLayer() {
  TMDIChild* child = Document();
  if (child == nullptr) return;
  const CMangaEngine& engine = *child->Engine;
  // The topmost layer has the highest index but the first row. Of five layers, index 4 scrolls to
  // 0 and index 1 to three row heights.
  SetScrollBarPosition(ScrollBarY,
                       (engine.GetLayerCount() - engine.GetCurrentLayerIndex() - 1) * CMangaViewLayer::kRowHeight);
  RepaintList();
}

// Brings the buttons and attribute controls in line with the current layer, or clears and disables
// them when there is none. It must be called after any change of document, layer, tab or button
// command.
void TFormLayer::UpdateLayerControls() {
  TMDIChild* child = Document();
  const CMangaLayer* layer = child != nullptr ? child->Engine->GetCurrentLayer() : nullptr;
  const bool project = IsProjectTabActive();
  const int n = child != nullptr ? child->Engine->GetLayerCount() : 0;
  // Adding needs a current layer, the layer tab and room below kMaxLayers.
  const bool canAdd = layer != nullptr && !project && n < kMaxLayers;
  for (TButton* button : {&SpeedButtonAdd1, &SpeedButtonAdd8, &SpeedButtonAdd32, &SpeedButtonAddVector,
                          &SpeedButtonAddCustom}) {
    Enable(*button, canAdd);
  }
  // The only remaining layer cannot be removed, nor can a locked one.
  Enable(SpeedButtonRemove, layer != nullptr && !project && n > 1 && !layer->prop.locked);
  // Marks the control changes that follow as made by the program and not by the user. It has to be
  // cleared again below, so no return may come in between.
  updatingControls_ = true;
  if (layer == nullptr) {
    // Emptied so that the box shows no mode; the items are added again when a layer is there.
    ComboBoxMode.Items().Clear();
    ComboBoxMode.SetEnabled(false);
    OpacityBar.SetValue(0, 255.0);
    LabelAlphaValue.Hide();
    CheckBoxProtect.SetChecked(false);
    CheckBoxProtect.SetEnabled(false);
    CheckBoxLock.SetChecked(false);
    CheckBoxLock.SetEnabled(false);
  } else {
    ComboBoxMode.SetEnabled(true);
    // The item index is the blend mode: normal, multiply, add, inverse.
    if (ComboBoxMode.Items().Count() == 0) {
      // The order of the messages fixes the index and must stay in step with the blend modes: mode
      // 1 shows message 119 and mode 2 message 118.
      for (const std::uint8_t message : {117, 119, 118, 120}) ComboBoxMode.Items().Add(GetUiMessage(message));
    }
    // A mode of 4 or above has no item and is shown as the first one.
    ComboBoxMode.SetItemIndex(layer->prop.mode < 4 ? layer->prop.mode : 0);
    OpacityBar.SetValue(0, layer->prop.alpha);
    LabelAlphaValue.SetCaption(LayerOpacityText(layer->prop.alpha));
    LabelAlphaValue.Show();
    CheckBoxLock.SetEnabled(true);
    CheckBoxLock.SetChecked(layer->prop.locked);
    const bool color = layer->kind == kLayerKind32;
    // Transparency protection is offered for 32-bit layers only; for other kinds the box is off
    // and unticked even if the layer's flag is set.
    CheckBoxProtect.SetEnabled(color);
    CheckBoxProtect.SetChecked(color && layer->prop.protectAlpha);
  }
  updatingControls_ = false;
  // SetValue above only stores the value for the bar, so it is drawn here, after both branches.
  PaintOpacityBar();
}

// --- Installation ---

std::shared_ptr<std::unique_ptr<TFormLayer>> InstallLayerWindow(TMainForm& mainForm) {
  // Shared by the factory, the settings writer and the caller. It stays empty until the factory
  // runs.
  auto holder = std::make_shared<std::unique_ptr<TFormLayer>>();
  mainForm.Windows().RegisterWindow("TFormLayer", [&mainForm, holder] {
    *holder = std::make_unique<TFormLayer>(mainForm);
    // The callbacks below capture this plain pointer, so none of them may run after the holder has
    // let the window go.
    TFormLayer* window = holder->get();
    InstallLayerGeometryMenus(*window, mainForm);
    TMainWindowSeams& seams = mainForm.MainSeams;
    // The Tab key and the main window's Window menu.
    mainForm.RegisterToolWindow(TTabWindow::kLayer,
                                ToolWindowEntryOf(window, &TFormLayer::ShowAtStart, &TFormLayer::ResetPlacement));
    seams.pollPointerLeave.AddFirst([window] { window->PollPointer(); });
    // A new active document, or none, brings its own list.
    seams.activeDocumentChanged.AddFirst([window](TMDIChild* child) {
      // A page document shows its page numbers once it is the active one.
      if (child != nullptr) window->RefreshPageNombre(*child);
      // The index belongs to the former document's rows. It is cleared without a redraw, before
      // the new list is laid out.
      window->EmphasizedLayer = -1;
      window->FormResize();
      window->UpdateLayerControls();
      window->UpdateMemoryStatus();
    });
    seams.layerMemoryText = [window] { window->UpdateMemoryStatus(); };
    // Gives out the address of a member, valid only as long as the window exists.
    mainForm.Readers().Project = &window->ProjectView;
    window->PagePreview = std::make_unique<TFormPagePreview>(
        TPagePreviewSeams{window->Widget(), window->GetLeft() + window->GetWidth(), window->GetTop(),
                          [window] { return window->PageRestsForPreview(); }});
    // The popup goes when the layer window goes.
    window->OnHide = [window] { window->PagePreview->Hide(); };
    window->Seams.projectSaveFailed = [&mainForm] {
      MessageDialog(platform_qt::ToWindowHandle(mainForm.Widget()),
                    LayerText("プロジェクトファイルを書き込めませんでした"), platform::msgbox::kIconWarning,
                    platform::msgbox::kButtonsOk);
    };
    // An opened or new project shows the window with its tab strip.
    mainForm.Readers().ShowProjectTabs = [&mainForm, window] {
      // Made visible first, because FormResize returns early for a hidden window and the tab strip
      // would not be laid out.
      mainForm.ToolWindow(TTabWindow::kLayer).setVisible(true);
      window->ShowProjectTabs();
      window->FormResize();
    };
    seams.repaintLists.AddFirst([window] { window->RepaintList(); });
    // Ctrl on a row selects the layer's pixels (with Shift, adds them).
    window->Seams.selectLayerPixels = [&mainForm](TMDIChild& child, int layer, bool add) {
      SelectLayerPixels(child.Event, child.CanvasHandle(), layer, add, nullptr);
      mainForm.RefreshAllWindows(kRefreshCanvas);
    };
    window->Seams.drawLayerEmphasis = [](TMDIChild& child, int layer) {
      child.View.DrawLayerEmphasis(child.CanvasHandle(), layer);
    };
    TDocumentSeams& documents = mainForm.DocumentSeams;
    documents.layerEmphasised = [window] { return window->IsEmphasizingLayer(); };
    documents.endLayerEmphasis = [window] { return window->EndLayerEmphasis(); };
    documents.keyLists.AddFirst([window] { window->HeldKeysChanged(); });
    // The three refresh effects differ in how much they do: this one only repaints, LayerLayout
    // also sizes the list again, and LayerScroll moves to the current layer. All of them end by
    // updating the controls.
    mainForm.SetRefreshHandler(TRefreshEffect::LayerList, [window] {
      window->RepaintList();
      window->UpdateLayerControls();
    });
    // A new layout follows every change of the stack, undo and redo of a
    // layer's properties among them: the bar shows the current layer again.
    mainForm.SetRefreshHandler(TRefreshEffect::LayerLayout, [window] {
      window->FormResize();
      window->UpdateLayerControls();
    });
    mainForm.SetRefreshHandler(TRefreshEffect::LayerScroll, [window] {
      // Repaints the list itself, so only the controls remain to be updated.
      window->ScrollToCurrentLayer();
      window->UpdateLayerControls();
    });
  });
  // Registered outside the factory, so it can be called when the window has not been made; then it
  // writes nothing.
  mainForm.Windows().RegisterSettingsWriter(kLayerSection, [holder](CConfigFile& config) {
    if (!*holder) return;
    (*holder)->SaveSettings(config);
    // Written as the program ends: a preview left up would hold it open.
    (*holder)->PagePreview->Timer.SetEnabled(false);
    (*holder)->PagePreview->Hide();
  });
  return holder;
}

}  // namespace tesk
