// The 3D editor window: its layout, painting, pointer and key routing, status
// line, cursor and menu commands.
#include "editor3d/TFormObject3D.h"

#include "app/DialogLayout.h"
#include "app/ToolWindowParts.h"
#include "core/MathUtil.h"
#include "core/MessageBox.h"
#include "editor3d/Scene3DViewWindow.h"
#include "engine/CMangaEngine.h"
#include "platform/CommonDialogs.h"
#include "platform/TextConvert.h"
#include "platform/VirtualKeys.h"
#include "platform_qt/CImageView.h"
#include "platform_qt/WindowHandle.h"
#include "scene3d/CScene3DView.h"
#include "scene3d/Scene3DCommands.h"
#include "vector/CMangaVector.h"

#include <QCursor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWidget>

#include <string>

namespace tesk {
namespace {

namespace vk = platform::vk;

// Ties one working scene, held in Objects and Scene, to the rendered view on the left and to the
// property page and object list in a fixed column on the right. Handlers change the working scene,
// refresh the page where the current object may differ, then repaint through RedrawScene or
// UpdateLayout. UpdateLayout also places the controls again, and both end in PaintPanel. The
// view's width splits pointer events between view and column, and lastX_, kept from the last move,
// answers the same question for handlers that get no position. NewScene or LoadScene fills the
// working scene before editing, and StoreScene copies it back.
constexpr int kClientWidth = 634;
constexpr int kClientHeight = 467;  // the status bar lies below the client
constexpr std::uint32_t kStripLight = 0xFFE8E8E8u;
constexpr std::uint8_t kIdleToolOpacity = 64;
constexpr std::uint8_t kMessageWarning = 2;
constexpr std::uint8_t kButtonsOk = 0;

// Turns a UTF-8 literal into the Shift-JIS string that the caption, status line and message box
// are given here; pure ASCII texts are passed without it.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// The numbers the view and the list take for a button: left 0, right 1, and anything else, such as
// the middle button, 2.
int ButtonNumber(TMouseButton button) {
  return button == TMouseButton::mbLeft ? 0 : button == TMouseButton::mbRight ? 1 : 2;
}

// A picture made opaque, as a copy from a window would be.
CImage32 FromPicture(const QImage& picture) {
  // After this conversion each pixel is one 32-bit word whatever format the picture had, which the
  // cast of the scan line below relies on.
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  CImage32 image(argb.width(), argb.height());
  for (int y = 0; y < argb.height(); ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(argb.constScanLine(y));
    for (int x = 0; x < argb.width(); ++x) image.SetPixel(x, y, row[x] | 0xFF000000u);
  }
  return image;
}

// The black letter on pure blue, which the scene takes as the transparent key.
CImage32 AxisMarker(char letter, int w, int h) {
  QImage picture(w, h, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  QPainter p(&picture);
  QFont font;
  // A size in pixels, not points, keeps the letter fitting its marker at any screen resolution;
  // two less than the height leaves a margin, so a marker 15 high gets a 13-pixel letter.
  font.setPixelSize(h - 2);
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::black);
  p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, QString(QChar(letter)));
  // Painting ends before the picture is read, as p would otherwise still be active on it inside
  // FromPicture.
  p.end();
  return FromPicture(picture);
}

// Tool icons, black on white: an arrow pointer, a four-way arrow, a turning arrow.
CImage32 ToolIcon(int tool) {
  QImage picture(TFormObject3D::kToolIconWidth, TFormObject3D::kToolStripHeight, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter p(&picture);
  // Hard edges keep the icon to pure black and white, with no grey pixels along the slanted lines.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(Qt::black);
  p.setBrush(Qt::black);
  if (tool == kView3DSelect) {
    const QPoint arrow[] = {{8, 3}, {8, 16}, {11, 13}, {14, 18}, {16, 17}, {13, 12}, {17, 12}};
    p.drawPolygon(arrow, 7);
  } else if (tool == kView3DMove) {
    p.drawLine(12, 3, 12, 17);
    p.drawLine(5, 10, 19, 10);
    const QPoint up[] = {{12, 2}, {9, 5}, {15, 5}}, down[] = {{12, 18}, {9, 15}, {15, 15}};
    const QPoint left[] = {{4, 10}, {7, 7}, {7, 13}}, right[] = {{20, 10}, {17, 7}, {17, 13}};
    p.drawPolygon(up, 3);
    p.drawPolygon(down, 3);
    p.drawPolygon(left, 3);
    p.drawPolygon(right, 3);
  } else {
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arc starts at 30 degrees and runs 280 to end at 310, leaving an 80-degree gap; the filled
    // head below sits at the starting end.
    p.drawArc(QRect(6, 4, 12, 12), 30 * 16, 280 * 16);
    p.setBrush(Qt::black);
    const QPoint head[] = {{17, 3}, {18, 9}, {13, 7}};
    p.drawPolygon(head, 3);
  }
  p.end();
  return FromPicture(picture);
}

// Kind icons of the list, 12 x 12: a small coloured picture of each kind in
// a black frame (camera, box, plane, roof, stairway, mesh).
CImage32 KindIcon(int slot) {
  static const QColor kColours[] = {QColor(255, 80, 80), QColor(64, 200, 64), QColor(160, 160, 160),
                                    QColor(200, 120, 60), QColor(90, 140, 230), QColor(64, 200, 200)};
  QImage picture(12, 12, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setPen(Qt::black);
  // An outlined drawRect covers one pixel more than the size it is given, so 11 x 11 frames the
  // whole 12 x 12 picture. It is drawn before the brush is set, which leaves the inside white.
  p.drawRect(0, 0, 11, 11);
  // The slot is not checked against the six colours, so it must be 0 to 5; the constructor passes
  // the indexes of kindIcons_, which has six entries.
  p.setBrush(kColours[slot]);
  switch (slot) {
    case 0: p.drawRect(2, 4, 6, 5); p.drawLine(8, 6, 10, 4); p.drawLine(8, 7, 10, 9); break;
    case 1: p.drawRect(3, 4, 6, 6); p.drawLine(3, 4, 5, 2); p.drawLine(9, 4, 10, 2); break;
    case 2: {
      const QPoint plane[] = {{2, 9}, {5, 4}, {10, 4}, {8, 9}};
      p.drawPolygon(plane, 4);
      break;
    }
    case 3: {
      const QPoint roof[] = {{2, 9}, {6, 3}, {10, 9}};
      p.drawPolygon(roof, 3);
      break;
    }
    case 4: {
      const QPoint stairs[] = {{2, 10}, {2, 8}, {5, 8}, {5, 5}, {8, 5}, {8, 2}, {10, 2}, {10, 10}};
      p.drawPolygon(stairs, 8);
      break;
    }
    default: p.drawEllipse(2, 2, 7, 7); break;
  }
  p.end();
  return FromPicture(picture);
}

}  // namespace

// The order of the body matters: the icons and markers are made before their addresses are handed
// out, and view_ exists before NewScene, which sets its aspect and runs the first layout.
TFormObject3D::TFormObject3D()
    : DefaultColor(kScene3DDefaultColor),
      ScrollBar(nullptr, TScrollBar::TKind::kVertical),
      toolStrip_(std::make_unique<CImageView>(kPageWidth, kToolStripHeight)) {
  SetCaption(Sjis("3Dパース (Alt+ドラッグでカメラ回転 / Alt+右ドラッグでカメラ移動 / ホイールでカメラ前後)"));
  // With CustomizeWindowHint Qt shows just the title bar parts named here, so the window has a
  // maximise button but no minimise button.
  Widget()->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
  SetClientSize(kClientWidth, kClientHeight);
  CenterOnScreen(*this);
  // Without tracking Qt reports moves only while a button is down, but the cursor, the status line
  // and the list follow the free pointer too.
  Client()->setMouseTracking(true);
  Client()->setFocusPolicy(Qt::StrongFocus);
  // ScrollBar was constructed without a parent, so it joins the client area here; UpdateLayout
  // then places it in client coordinates.
  ScrollBar.Widget()->setParent(Client());
  // Clicking the scroll bar or the page tabs must not take the keyboard focus from the client
  // area, whose keys choose tools and drive the view.
  ScrollBar.Widget()->setFocusPolicy(Qt::NoFocus);
  ScrollBar.Widget()->setEnabled(false);
  PageControl.Widget()->setFocusPolicy(Qt::NoFocus);
  Panel.SetBevelOuter(TPanelBevel::bvNone);
  BitBtnOk.SetCaption("OK");
  BitBtnOk.SetDefault(true);
  // Right-aligned in the panel with a margin of 8: 196 - 8 - 93 puts the left edge at 95.
  BitBtnOk.SetBounds(kPageWidth - 8 - 93, 5, 93, 25);
  BitBtnOk.OnClick = [this] { SetModalResult(mrOk); };
  StatusBar.SetSimplePanel(true);
  BuildMenus();
  BuildPages();

  for (int slot = 0; slot < static_cast<int>(kindIcons_.size()); ++slot) {
    kindIcons_[static_cast<std::size_t>(slot)] = KindIcon(slot);
    // The list keeps the address and not a copy, so the picture has to stay in kindIcons_ for as
    // long as the list can paint.
    listPanel_.SetIcon(&kindIcons_[static_cast<std::size_t>(slot)], slot);
  }
  axisMarkers_ = {AxisMarker('X', 16, 15), AxisMarker('Y', 15, 20), AxisMarker('Z', 13, 15)};
  for (int tool = 0; tool < 3; ++tool) toolIcons_[static_cast<std::size_t>(tool)] = ToolIcon(tool);
  Scene.SetObjectList(&Objects);
  for (std::size_t i = 0; i < axisMarkers_.size(); ++i) Scene.markerImages[i] = &axisMarkers_[i];
  // The list begins below the tool strip and the page, at 133 + 20 = 153, the same sum
  // UpdateLayout uses for the scroll bar.
  listPanel_.SetScrollBar(&ScrollBar, kPageHeight + kToolStripHeight);
  listPanel_.SetObjectList(&Objects);
  listPanel_.SetScene(&Scene);
  view_ = MakeWindowScene3DView(&Scene, Window());

  OnMouseDown = [this](TMouseButton button, TShiftState, int x, int y) { FormMouseDown(button, x, y); };
  OnMouseMove = [this](TShiftState, int x, int y) { FormMouseMove(x, y); };
  OnMouseUp = [this](TMouseButton button, TShiftState, int x, int y) { FormMouseUp(button, x, y); };
  OnDblClick = [this] { FormDblClick(); };
  OnKeyDown = [this](std::uint16_t& key, TShiftState) { FormKeyDown(key); };
  OnResize = [this] { FormResize(); };
  OnPaint = [this] { PaintPanel(); };
  // RedrawScene and FormResize do nothing while the window is hidden, so the layout is brought up
  // to date here; the focus goes to the client so that keys work at once.
  OnShow = [this] {
    UpdateLayout();
    Client()->setFocus();
  };
  ScrollBar.OnScroll = [this] { RedrawScene(); };
  wheel_ = std::make_unique<CWheelForwarder>(Client(), [this](bool down) { FormMouseWheel(down); });
  Timer.SetInterval(50);
  Timer.OnTimer = [this] { TimerTimer(); };
  Timer.SetEnabled(true);
  // Lets the modal dialog have the scene repainted behind it while it is still open.
  FormObject3DProperty.OnRedrawScene = [this] { RedrawScene(); };
  NewScene();
  UpdateStatusBar();
}

// Defined here because the unique_ptr members need CImageView and CScene3DView as complete types
// to delete them, and the header only declares those.
TFormObject3D::~TFormObject3D() = default;

// The client area's handle rather than the frame's, so that painting and the pointer's client
// coordinates share one origin.
platform::TWindowHandle TFormObject3D::Window() const { return platform_qt::ToWindowHandle(Client()); }

// The x from which pointer events belong to the right column; it is read from the view image, so
// it follows the view's actual size.
int TFormObject3D::ViewWidth() const { return view_->ViewImage().GetWidth(); }

// Works in three passes: the menu tree, then the shortcuts, then the handlers. The convert submenu
// hangs on an item of the object menu, and a caption of "-" stands for a separator.
void TFormObject3D::BuildMenus() {
  AddMenuItems(MainMenu.Items(), {{&ObjectItem, "オブジェクト(&O)"}, {&CameraItem, "カメラ(&C)"}, {&SceneItem, "シーン(&S)"}});
  AddMenuItems(ObjectItem, {{&ObjectAddBoxItem, "ボックスの追加(&B)"},
                            {&ObjectAddPlaneItem, "平面の追加(&P)"},
                            {&ObjectAddRoofItem, "屋根の追加(&R)"},
                            {&ObjectAddStairwayItem, "階段の追加(&S)"},
                            {&ObjectLine1, "-"},
                            {&ObjectAddFileItem, "ファイルから追加(&F)..."},
                            {&ObjectLine2, "-"},
                            {&ObjectGroundItem, "接地させる(&G)"},
                            {&ObjectBillboardItem, "常に手前に向ける(&M)"},
                            {&ObjectLine3, "-"},
                            {&ObjectDupItem, "複製(&C)"},
                            {&ObjectConvertItem, "変換/変形(&T)"},
                            {&ObjectDeleteItem, "削除(&D)"},
                            {&ObjectLine4, "-"},
                            {&ObjectPropItem, "プロパティ(&O)..."}});
  AddMenuItems(ObjectConvertItem, {{&ObjectConvertBoxItem, "ボックスに変換(&B)"},
                                   {&ObjectConvertPlaneItem, "平面に変換(&P)"},
                                   {&ObjectConvertRoofItem, "屋根に変換(&R)"},
                                   {&ObjectConvertLine1, "-"},
                                   {&ObjectConvertNormalItem, "法線を反転(&N)"},
                                   {&ObjectConvertLine2, "-"},
                                   {&ObjectConvertXItem, "X軸で反転(&X)"},
                                   {&ObjectConvertYItem, "Y軸で反転(&Y)"},
                                   {&ObjectConvertZItem, "Z軸で反転(&Z)"},
                                   {&ObjectConvertLine3, "-"},
                                   {&ObjectRotXItem, "X軸を中心に90度回転(&1)..."},
                                   {&ObjectRotYItem, "Y軸を中心に90度回転(&2)..."},
                                   {&ObjectRotZItem, "Z軸を中心に90度回転(&3)..."}});
  AddMenuItems(CameraItem, {{&CameraAddItem, "現在の視点を保存(&A)"},
                            {&CameraLine1, "-"},
                            {&CameraDefaultItem, "標準カメラを設定(&C)"},
                            {&CameraActiveItem, "オブジェクトに注目(&O)"},
                            {&CameraInitItem, "カメラの初期化(&I)"}});
  AddMenuItems(SceneItem, {{&SceneCullingItem, "裏面を表示しない(&C)"},
                           {&SceneShadowingItem, "影を落とす(&S)"},
                           {&SceneOverlayItem, "キャンバスを重ねて表示(&O)"}});
  ObjectAddBoxItem.SetShortCut(ShortCut('B', ssCtrl));
  ObjectAddPlaneItem.SetShortCut(ShortCut('P', ssCtrl));
  ObjectAddRoofItem.SetShortCut(ShortCut('R', ssCtrl));
  ObjectAddStairwayItem.SetShortCut(ShortCut('S', ssCtrl));
  ObjectAddFileItem.SetShortCut(ShortCut('F', ssCtrl));
  ObjectGroundItem.SetShortCut(ShortCut('G', ssCtrl));
  CameraDefaultItem.SetShortCut(ShortCut('C', ssCtrl));
  SceneOverlayItem.SetShortCut(ShortCut('O', ssCtrl));

  // These three run no command of their own; they bring the items beneath them into line with the
  // current object or the scene.
  ObjectItem.OnClick = [this] { ObjectItemClick(); };
  CameraItem.OnClick = [this] { CameraItemClick(); };
  SceneItem.OnClick = [this] { SceneItemClick(); };
  ObjectAddBoxItem.OnClick = [this] { AddPrimitive(kObject3DBox); };
  ObjectAddPlaneItem.OnClick = [this] { AddPrimitive(kObject3DPlane); };
  ObjectAddRoofItem.OnClick = [this] { AddPrimitive(kObject3DRoof); };
  ObjectAddStairwayItem.OnClick = [this] { AddPrimitive(kObject3DStairway); };
  ObjectAddFileItem.OnClick = [this] { ObjectAddFileItemClick(); };
  ObjectGroundItem.OnClick = [this] { ObjectGroundItemClick(); };
  ObjectBillboardItem.OnClick = [this] { ObjectBillboardItemClick(); };
  ObjectDupItem.OnClick = [this] { ObjectDupItemClick(); };
  ObjectDeleteItem.OnClick = [this] { ObjectDeleteItemClick(); };
  ObjectPropItem.OnClick = [this] { ObjectPropItemClick(); };
  ObjectConvertBoxItem.OnClick = [this] { ConvertCurrent(kObject3DBox); };
  ObjectConvertPlaneItem.OnClick = [this] { ConvertCurrent(kObject3DPlane); };
  ObjectConvertRoofItem.OnClick = [this] { ConvertCurrent(kObject3DRoof); };
  ObjectConvertNormalItem.OnClick = [this] { ObjectConvertNormalItemClick(); };
  // Axes go as 0, 1 and 2 for X, Y and Z, here and in the quarter turns below.
  ObjectConvertXItem.OnClick = [this] { FlipMesh(0); };
  ObjectConvertYItem.OnClick = [this] { FlipMesh(1); };
  ObjectConvertZItem.OnClick = [this] { FlipMesh(2); };
  ObjectRotXItem.OnClick = [this] { TurnMesh(0); };
  ObjectRotYItem.OnClick = [this] { TurnMesh(1); };
  ObjectRotZItem.OnClick = [this] { TurnMesh(2); };
  CameraAddItem.OnClick = [this] { CameraAddItemClick(); };
  CameraDefaultItem.OnClick = [this] { CameraDefaultItemClick(); };
  CameraActiveItem.OnClick = [this] { CameraActiveItemClick(); };
  CameraInitItem.OnClick = [this] { CameraInitItemClick(); };
  SceneCullingItem.OnClick = [this] { SceneCullingItemClick(); };
  SceneShadowingItem.OnClick = [this] { SceneShadowingItemClick(); };
  SceneOverlayItem.OnClick = [this] { SceneOverlayItemClick(); };
}

// --- The scene of an object ---

void TFormObject3D::NewScene() {
  NewScene3D(Objects, Scene);
  // Takes the size of DocumentRect but not its place on the page, so the caller has to set
  // DocumentRect before calling NewScene.
  view_->aspectRect = NRECT(0, 0, DocumentRect.width, DocumentRect.height);
  UpdateLayout();
}

// Copies the object list and the scene independently, each only if the object has it, and ends in
// a layout that shows the loaded current object's page.
void TFormObject3D::LoadScene(const CMangaVector& object) {
  if (object.objects3D) Objects.Assign(*object.objects3D);
  if (object.scene) Scene.Assign(*object.scene);
  view_->aspectRect = NRECT(0, 0, object.bounds.width, object.bounds.height);
  // Set before UpdateLayout, because the overlay is sampled from this rectangle during the layout.
  DocumentRect = object.bounds;
  view_->tool = kView3DSelect;
  UpdateLayout();
}

void TFormObject3D::StoreScene(CMangaVector& object) {
  if (object.objects3D) object.objects3D->Assign(Objects);
  if (object.scene) object.scene->Assign(Scene);
  // Called on the object's list and not on Objects, so the working copy keeps its own current
  // object. The member is held as a more general type, hence the cast, which gives null and skips
  // the call if the list is absent or of another type.
  if (auto* list = dynamic_cast<CObjects3DList*>(object.objects3D.get())) list->LeaveCamera();
}

// --- Layout and painting ---

bool TFormObject3D::SampleOverlay(int w, int h) {
  if (DocumentRect.width == 0 || DocumentRect.height == 0) return false;
  CWaitCursor wait;
  const NRECT r = view_->GetRenderRect(w, h);
  // Sized to the rendered rectangle inside the view, not to the full w x h, so the sampled
  // document matches the render pixel for pixel.
  overlay_.Resize(r.width, r.height);
  // Both an unset callback and one that returns null count as having no document.
  const CMangaEngine* document = ActiveDocument ? ActiveDocument() : nullptr;
  if (document == nullptr) return false;
  document->PickColorGrid(DocumentRect, overlay_);
  view_->Render();
  return true;
}

// The column keeps its 196 pixels and the view takes the rest. At the starting size of 634 x 467
// the view is 438 x 467 and the list 179 x 280, starting at y 153 and ending at 433, where the OK
// panel begins.
void TFormObject3D::UpdateLayout() {
  ShowCurrentObject();
  const int w = GetClientWidth() - kPageWidth;
  const int h = GetClientHeight();
  if (SceneOverlayItem.GetChecked() && !SampleOverlay(std::max(w, 1), std::max(h, 1))) return;
  // A client area no wider than the column makes w zero or negative; holding both sides to at
  // least 1 keeps the view image from becoming empty.
  view_->Resize(std::max(w, 1), std::max(h, 1));
  const int listWidth = kPageWidth - kScrollBarWidth;
  const int listTop = kToolStripHeight + kPageHeight;
  // What remains after the strip, the page and the OK panel: 467 - 133 - 34 - 20 gives 280. A very
  // low window still leaves the list one row of pixels.
  const int listHeight = std::max(1, h - kPageHeight - kOkPanelHeight - kToolStripHeight);
  PageControl.SetBounds(w, kToolStripHeight, kPageWidth, kPageHeight);
  ScrollBar.Widget()->setGeometry(w + listWidth, listTop, kScrollBarWidth, listHeight);
  Panel.SetBounds(w, h - kOkPanelHeight, kPageWidth, kOkPanelHeight);
  // The list's left edge moves with the window's width; its top was given once, with the scroll
  // bar, in the constructor.
  listPanel_.left = w;
  listPanel_.Resize(Window(), listWidth, listHeight);
  PaintPanel();
}

// For changes to the scene's content that leave the sizes alone. A hidden window is skipped, since
// OnShow lays out and paints anyway.
void TFormObject3D::RedrawScene() {
  if (!GetVisible()) return;
  view_->Render();
  PaintPanel();
}

// Asks the view to present, not to render, so after a change to the scene RedrawScene is the call
// to make. The tool strip is composed off-screen and drawn in one step, so its icons do not
// flicker.
void TFormObject3D::PaintPanel() {
  view_->Present();
  listPanel_.Paint(Window());
  CImageView& strip = *toolStrip_;
  strip.FillCheckerOffset(0xFFFFFFFFu, kStripLight, 5, 0, 0);
  for (int i = 0; i < 3; ++i) {
    strip.BltCopy(kToolIconWidth * i, 0, toolIcons_[static_cast<std::size_t>(i)]);
    // Icons start at 0, 24 and 48 in the strip; black blended over the two tools not in use leaves
    // the current one the brightest.
    if (i != view_->tool) strip.FillRectBlend(kToolIconWidth * i, 0, kToolIconWidth, kToolStripHeight, 0xFF000000u, kIdleToolOpacity);
  }
  strip.DrawToWindowAt(Window(), PageControl.GetLeft(), 0);
}

void TFormObject3D::UpdateStatusBar() {
  const CObject3D* o = Current();
  // Over the right column the last text stays as it is. lastX_ must already hold the new position,
  // so FormMouseMove stores it before calling here.
  if (o == nullptr || lastX_ >= PageControl.GetLeft()) return;
  // With the move or rotate tool, no Alt and mode 0, no case here applies, and the tool's help
  // text set when it was chosen stays visible.
  if (IsKeyDown(vk::kMenu) || (statusMode_ == 0 && view_->tool == kView3DSelect)) {
    StatusBar.SetSimpleText("Distance: " + std::to_string(TruncateToInt32(Scene.distance)) + "[cm] / Rot: " +
                            std::to_string(TruncateToInt32(RadToDeg(Scene.ry))) + "[deg]");
  }
  // Angles are kept in radians and shown as whole degrees with the fraction dropped: 1 radian is
  // 57.29 degrees and shows as 57.
  const auto deg = [](double radians) { return std::to_string(TruncateToInt32(RadToDeg(radians))); };
  if (statusMode_ == 1) {
    StatusBar.SetSimpleText(Sjis("回転: ") + deg(o->ry) + " [deg] / " + Sjis("前後傾き: ") + deg(o->rx) +
                            " [deg] / " + Sjis("左右傾き: ") + deg(o->rz) + Sjis(" [deg] (右クリックでリセット)"));
  }
  if (statusMode_ == 2) {
    StatusBar.SetSimpleText(Sjis(o->IsStage() ? "ステージは移動・回転させられません" : "移動・回転させられません"));
  }
}

// Later tests overrule earlier ones. Move on a normal object gives the four-way cursor, and either
// tool on an object that cannot be moved gives the forbidden one. Alt gives the hand whatever the
// tool, as it then steers the camera, and over the right column the plain arrow wins over all of
// these.
void TFormObject3D::UpdateCursor() {
  const CObject3D* o = Current();
  if (o == nullptr) return;
  const bool alt = IsKeyDown(vk::kMenu);
  Qt::CursorShape shape = Qt::ArrowCursor;
  if (view_->tool == kView3DMove || view_->tool == kView3DRotate) {
    if (o->IsNormal()) shape = view_->tool == kView3DMove ? Qt::SizeAllCursor : Qt::ArrowCursor;
    else if (!alt) shape = Qt::ForbiddenCursor;
  }
  if (alt) shape = Qt::PointingHandCursor;
  if (lastX_ >= ViewWidth()) shape = Qt::ArrowCursor;
  // Set only when the shape differs, because the timer comes through here every 50 milliseconds.
  if (Client()->cursor().shape() != shape) Client()->setCursor(shape);
}

// --- Pointer, wheel and keys ---

namespace {

// Indexed by the tool number, as are toolIcons_ and the icons in the strip, so all of them must
// keep the same order.
const char* const kToolTexts[] = {
    "[オブジェクト選択] クリックで操作対象を選択",
    "[オブジェクトの移動] 左ドラッグで移動 / 右ドラッグで上下",
    "[オブジェクトの回転] 画面内バーをドラッグで回転角を指定 / 右クリックで0度",
};

}  // namespace

// A press in the column may choose a tool or act on the list, and is followed by a full refresh. A
// press in the view is the view's own affair, and the page and list are refreshed only if it made
// another object current.
void TFormObject3D::FormMouseDown(TMouseButton button, int x, int y) {
  mouseButton_ = ButtonNumber(button);
  mouseDown_ = true;
  if (x >= ViewWidth()) {
    if (y < kToolStripHeight) {
      // With the view 438 wide, a press at x 470 gives 32 / 24 = 1, the second tool. From x 510 on
      // the index is 3 or more, which is beyond the icons and changes no tool.
      const int i = (x - ViewWidth()) / kToolIconWidth;
      if (i >= 0 && i < 3) {
        view_->tool = static_cast<std::int8_t>(i);
        StatusBar.SetSimpleText(Sjis(kToolTexts[i]));
      }
    }
    listPanel_.MouseDown(Window(), x, y, mouseButton_);
    CWaitCursor wait;
    ShowCurrentObject();
    RedrawScene();
    return;
  }
  const int was = Objects.GetCurrentIndex();
  view_->MouseDown(x, y, mouseButton_);
  if (Objects.GetCurrentIndex() == was) return;
  ShowCurrentObject();
  listPanel_.Paint(Window());
}

void TFormObject3D::FormMouseMove(int x, int y) {
  // Stored before anything else: UpdateCursor and UpdateStatusBar below read lastX_, and so does a
  // later double click.
  lastX_ = x;
  lastY_ = y;
  UpdateCursor();
  const int r = view_->MouseMove(x, y);
  // Recomputed on every move, so the angles or the refusal give way to mode 0 as soon as the view
  // reports neither.
  statusMode_ = r == kView3DRotated ? 1 : r == kView3DRefused ? 2 : 0;
  UpdateStatusBar();
  if (x >= ViewWidth()) {
    listPanel_.MouseMove(x, y);
    listPanel_.Paint(Window());
  }
}

void TFormObject3D::FormMouseUp(TMouseButton button, int x, int y) {
  CWaitCursor wait;
  mouseDown_ = false;
  // The view is told of a release wherever it happens, so a drag begun there can also end over the
  // column; the list hears only of releases over the column.
  view_->MouseUp(x, y, ButtonNumber(button));
  if (x >= ViewWidth()) listPanel_.MouseUp(Window());
  UpdateCameraButton();
  if (view_->tool == kView3DRotate) {
    // Shows the angles after any release with the rotate tool, even if no move reported a turn, as
    // with the right click that resets the angle.
    statusMode_ = 1;
    UpdateStatusBar();
  }
}

void TFormObject3D::FormMouseWheel(bool down) {
  if (down) view_->WheelDown();
  else view_->WheelUp();
  UpdateStatusBar();
  UpdateCameraButton();
}

// The event brings no position, so the x of the last move decides, and double clicks in the view
// are ignored. The list answers -1 when there is no object to edit.
void TFormObject3D::FormDblClick() {
  if (lastX_ < ViewWidth()) return;
  const int index = listPanel_.DblClick(Window());
  if (index != -1) EditObjectProperties(index);
}

// The view sees each key first and may change the current object. After that the digits 1 to 3, on
// the main row or the keypad, choose a tool: '2' gives index 1, and keypad 3 gives index 2.
void TFormObject3D::FormKeyDown(std::uint16_t key) {
  const int was = Objects.GetCurrentIndex();
  view_->KeyDown(key);
  // The dolly keys move the view off the camera as the wheel does.
  UpdateCameraButton();
  if (Objects.GetCurrentIndex() != was) ShowCurrentObject();
  int tool = -1;
  if (key >= '1' && key <= '3') tool = key - '1';
  if (key >= vk::kNumpad0 + 1 && key <= vk::kNumpad0 + 3) tool = key - vk::kNumpad0 - 1;
  if (tool < 0) return;
  view_->tool = static_cast<std::int8_t>(tool);
  RedrawScene();
  StatusBar.SetSimpleText(Sjis(kToolTexts[tool]));
}

void TFormObject3D::FormResize() {
  // Sizes set while the window is hidden wait for the layout in OnShow.
  if (GetVisible()) UpdateLayout();
}

// Pressing or releasing Alt with the pointer at rest sends no move, so the cursor is checked on
// the timer as well.
void TFormObject3D::TimerTimer() {
  if (GetVisible()) UpdateCursor();
}

// --- Menu states ---

void TFormObject3D::ObjectItemClick() {
  const TObject3DMenuState m = Object3DMenuState(Objects);
  for (TMenuItem* item : {&ObjectAddBoxItem, &ObjectAddPlaneItem, &ObjectAddRoofItem, &ObjectAddStairwayItem,
                          &ObjectAddFileItem})
    item->SetEnabled(m.add);
  ObjectConvertItem.SetEnabled(m.convert);
  // Deleting follows the same flag as converting, so an object that refuses one refuses the other.
  ObjectDeleteItem.SetEnabled(m.convert);
  ObjectGroundItem.SetEnabled(m.ground);
  ObjectDupItem.SetEnabled(m.duplicate);
  ObjectBillboardItem.SetEnabled(m.billboard);
  ObjectBillboardItem.SetChecked(m.billboardChecked);
  ObjectConvertBoxItem.SetEnabled(m.toBox);
  ObjectConvertPlaneItem.SetEnabled(m.toPlane);
  ObjectConvertRoofItem.SetEnabled(m.toRoof);
  for (TMenuItem* item : {&ObjectConvertNormalItem, &ObjectConvertXItem, &ObjectConvertYItem, &ObjectConvertZItem,
                          &ObjectRotXItem, &ObjectRotYItem, &ObjectRotZItem})
    item->SetEnabled(m.mesh);
}

void TFormObject3D::CameraItemClick() {
  const TObject3DMenuState m = Object3DMenuState(Objects);
  CameraDefaultItem.SetEnabled(m.defaultCamera);
  CameraAddItem.SetEnabled(m.add);
}

// The overlay item is not refreshed here, because its own check mark is the state; the other two
// mirror flags of the scene.
void TFormObject3D::SceneItemClick() {
  SceneCullingItem.SetChecked(Scene.culling);
  SceneShadowingItem.SetChecked(Scene.shadowing);
}

// --- Commands ---

void TFormObject3D::AddPrimitive(std::uint8_t kind) {
  // Null means nothing was added and there is nothing to refresh. UpdateLayout, unlike
  // RedrawScene, also shows the current object's page and fits the list's scroll bar to the rows.
  if (AddPrimitive3D(Objects, kind, DefaultColor) != nullptr) UpdateLayout();
}

void TFormObject3D::ObjectAddFileItemClick() {
  platform::TFileDialogOptions options;
  options.filter = "3D-Model (*.obj;*.mqo)|*.obj;*.mqo|obj (*.obj)|*.obj|mqo (*.mqo)|*.mqo";
  platform::TFileDialogResult chosen;
  if (!platform::ShowFileDialog(Window(), options, chosen) || chosen.files.empty()) return;
  bool ok = false;
  {
    // The inner block ends the wait cursor before the message box can open.
    CWaitCursor wait;
    ok = ImportMesh3D(Objects, chosen.files.front());
  }
  if (!ok) MessageDialog(platform_qt::ToWindowHandle(Widget()), Sjis("非対応のフォーマットです"), kMessageWarning, kButtonsOk);
  UpdateLayout();
}

void TFormObject3D::ObjectGroundItemClick() {
  if (CObject3D* o = Current()) {
    o->Ground(0.0);
    RedrawScene();
  }
}

void TFormObject3D::ObjectBillboardItemClick() {
  if (CObject3D* o = Current()) {
    o->billboard = !o->billboard;
    RedrawScene();
  }
}

void TFormObject3D::ObjectDupItemClick() {
  int index = -1;
  Objects.Duplicate(index);
  ShowCurrentObject();
  RedrawScene();
}

void TFormObject3D::ObjectDeleteItemClick() {
  DeleteCurrent3D(Objects, Scene);
  UpdateLayout();
}

void TFormObject3D::ObjectPropItemClick() { EditObjectProperties(Objects.GetCurrentIndex()); }

void TFormObject3D::EditObjectProperties(int index) {
  // Callers pass the index unchecked, and it is -1 when there is no current object, so the range
  // is tested before GetAt.
  if (index < 0 || index >= Objects.GetCount()) return;
  CObject3D& o = *Objects.GetAt(index);
  const std::uint32_t color = o.color;
  TFormObject3DProperty& dialog = FormObject3DProperty;
  dialog.LoadFromObject(o);
  // Name and position are read from the dialog only after OK, so after Cancel the colour is all
  // there is to undo.
  if (ShowModalFrom(dialog, *this) == mrOk) {
    o.name = dialog.EditName.GetText();
    // A camera's colour is not offered, so it says nothing of new objects.
    if (dialog.ColorEditable()) DefaultColor = dialog.Color;
    o.px = dialog.Position.x;
    o.py = dialog.Position.y;
    o.pz = dialog.Position.z;
  } else {
    // Puts the earlier colour back with its alpha forced to opaque: 0x00336699 returns as
    // 0xFF336699.
    o.color = color | 0xFF000000u;
  }
  RedrawScene();
}

void TFormObject3D::ConvertCurrent(std::uint8_t kind) {
  ConvertCurrent3D(Objects, kind);
  // Each kind has its own page, so the page has to change along with the object.
  ShowCurrentObject();
  RedrawScene();
}

void TFormObject3D::ObjectConvertNormalItemClick() {
  CObject3D* o = Current();
  // Repeats the condition behind the menu's enabled state, so the handler is harmless with no
  // current object or one that has no mesh.
  if (o == nullptr || o->kind != kObject3DMesh) return;
  o->mesh.ReverseWinding();
  RedrawScene();
}

void TFormObject3D::FlipMesh(int axis) {
  CObject3D* o = Current();
  if (o == nullptr || o->kind != kObject3DMesh) return;
  FlipMesh3D(*o, axis);
  RedrawScene();
}

void TFormObject3D::TurnMesh(int axis) {
  CObject3D* o = Current();
  if (o == nullptr || o->kind != kObject3DMesh) return;
  TurnMesh3D(*o, axis);
  RedrawScene();
}

void TFormObject3D::CameraAddItemClick() {
  if (AddCamera3D(Objects, Scene) == nullptr) return;
  ShowCurrentObject();
  RedrawScene();
}

void TFormObject3D::CameraDefaultItemClick() {
  UseDefaultCamera3D(Objects, Scene);
  RedrawScene();
}

void TFormObject3D::CameraActiveItemClick() {
  LookAtCurrent3D(Objects, Scene);
  RedrawScene();
}

void TFormObject3D::CameraInitItemClick() {
  Scene.ResetCamera();
  RedrawScene();
}

void TFormObject3D::SceneCullingItemClick() {
  // The flag lives in Scene and so goes back to the object with StoreScene; the check mark catches
  // up when SceneItemClick next runs.
  Scene.culling = !Scene.culling;
  RedrawScene();
}

void TFormObject3D::SceneShadowingItemClick() {
  Scene.shadowing = !Scene.shadowing;
  RedrawScene();
}

// The overlay switch belongs to the window, not to the scene.
void TFormObject3D::SceneOverlayItemClick() {
  SceneOverlayItem.SetChecked(!SceneOverlayItem.GetChecked());
  RedrawScene();
  // The view gets the address of overlay_ and not a copy, so sampling during this layout and later
  // ones refills the image it already points to; null takes the document away again.
  view_->background = SceneOverlayItem.GetChecked() ? &overlay_ : nullptr;
  UpdateLayout();
}

}  // namespace tesk
