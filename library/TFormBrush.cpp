// The brush window: creation, brush sets, the current brush, the brush
// commands, layout, painting and mouse routing of the brush pane.
#include "library/TFormBrush.h"

#include "app/ToolWindowParts.h"
#include "brush/CMangaControl.h"
#include "brush/script/BrushScriptHost.h"
#include "core/CConfigFile.h"
#include "core/FileUtil.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "core/PathText.h"
#include "library/BrushScriptParameters.h"
#include "library/DefaultBrushes.h"
#include "library/TFormPatternPreview.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/CHookMessage.h"
#include "platform_qt/ListScrollBar.h"
#include "platform_qt/WindowHandle.h"

#include <QCursor>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QUrl>
#include <QWidget>

#include <sys/stat.h>

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <limits>

namespace tesk {
namespace {

// Runs the tool window that shows either the brush pane or the pattern pane in one client area,
// with one scroll bar and status line between them. PaneMode (0 brushes, 1 patterns) decides which
// pane is laid out, painted, given the pointer and offered dropped files. Changes to the brush
// list set BrushList's selection and then call ApplySelectedBrush, which passes the brush to the
// drawing control. Work outside the window goes through the optional callbacks in seams_. The
// constructor wires the events and ends with FormCreate, which loads the settings, brush sets and
// pattern library.
constexpr const char* kSection = "BrushWindow";
constexpr int kScrollBarWidth = 17;
constexpr int kStatusBarHeight = 19;
// Indexed by group number, so the order ties each file to its group. A name too few would leave a
// null pointer at the end.
constexpr std::array<const char*, kBrushGroupCount> kSetFiles{"brush.xml",  "brushA.xml", "brushB.xml",
                                                              "brushC.xml", "brushD.xml", "brushE.xml"};

std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// Files dropped on the window: the full local paths of the drop, never a
// cut-down copy; other URLs are left out.
class CFileDropFilter final : public QObject {
public:
  CFileDropFilter(QWidget* widget, std::function<void(const std::vector<std::string>&)> dropped)
      : dropped_(std::move(dropped)) {
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
      // Qt's drag-enter and drag-move events both derive from QDropEvent, so one cast serves the
      // two.
      auto* drag = static_cast<QDropEvent*>(event);
      if (drag->mimeData() != nullptr && drag->mimeData()->hasUrls()) drag->acceptProposedAction();
      return true;
    }
    if (event->type() != QEvent::Drop) return false;
    auto* drop = static_cast<QDropEvent*>(event);
    std::vector<std::string> paths;
    if (drop->mimeData() != nullptr) {
      for (const QUrl& url : drop->mimeData()->urls()) {
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
      }
    }
    drop->acceptProposedAction();
    // Called even when no local file was among the URLs; DropFiles returns on an empty list.
    dropped_(paths);
    return true;
  }

private:
  std::function<void(const std::vector<std::string>&)> dropped_;
};

// A ".tn1" file in any case: its popup shows the loop image too.
bool IsTn1Name(const std::string& fileName) {
  // A name shorter than four characters gives an empty extension and so no match. Lowering A to Z
  // by hand keeps the test independent of the locale: ".TN1" matches.
  std::string extension = fileName.size() >= 4 ? fileName.substr(fileName.size() - 4) : std::string();
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return extension == ".tn1";
}

// The right edge of the work area of the screen the widget is on: the
// popup goes left of the window where it would pass it.
int ScreenRightOf(const QWidget& widget) {
  const QScreen* screen = widget.screen() != nullptr ? widget.screen() : QGuiApplication::primaryScreen();
  // With no screen known the limit is out of reach, so the popup stays right of the window.
  if (screen == nullptr) return std::numeric_limits<int>::max();
  const QRect area = screen->availableGeometry();
  return area.x() + area.width();
}

}  // namespace

TPatternPopupPlace PlacePatternPopup(const std::string& fileName, int toneWidth, int toneHeight, int loopHeight,
                                     int windowLeft, int windowTop, int windowWidth, int screenWidth) {
  TPatternPopupPlace place;
  // A negative size counts as 0, so a missing image takes no room.
  place.width = std::max(toneWidth, 0);
  place.height = std::max(toneHeight, 0);
  if (IsTn1Name(fileName)) place.height += std::max(loopHeight, 0);
  place.left = windowLeft + windowWidth + 1;
  // One pixel stays free on either side. A window at 1500 with width 212 puts the popup at 1713;
  // at 300 wide it would end at 2013, past a right edge of 1920, so it goes to 1500 - 300 - 1 =
  // 1199.
  if (place.left + place.width > screenWidth) place.left = windowLeft - place.width - 1;
  place.top = windowTop;
  return place;
}

TFormBrush::TFormBrush(TBrushWindowSeams seams)
    : ScrollBarY(Client(), TScrollBar::TKind::kVertical), seams_(std::move(seams)) {
  SetCaption(GetUiMessage(47));  // "ブラシ"
  // Qt hides a widget when its parent is set, so this has to come before FormCreate may show the
  // window.
  Widget()->setParent(seams_.owner, Qt::Tool);
  StatusBar.SetSimplePanel(true);
  PanelBrush.SetBevelOuter(TPanelBevel::bvNone);
  LabelBrushName.SetBounds(8, 6, 86, 14);
  ComboBoxBrush.SetStyle(TComboBoxStyle::csDropDownList);
  for (const std::string& label : seams_.labels) ComboBoxBrush.Items().Add(label);
  ComboBoxBrush.SetItemIndex(0);
  // Attached after the first index is set: SelectGroup uses BrushList, which does not exist until
  // FormCreate.
  ComboBoxBrush.OnChange = [this] { SelectGroup(ComboBoxBrush.GetItemIndex()); };
  PaintBoxBrush.OnPaint = [this] {
    if (BrushPreview && BrushList) {
      BrushList->previewImage.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBoxBrush.Widget()), 0, 0);
    }
  };
  PaintBoxBrush.OnMouseDown = [this](TMouseButton, TShiftState, int, int) {
    if (GetSelectedBrush() != nullptr) EditSelectedBrush();
  };
  // Both panes share this bar, so the position is stored with the group of the pane that is shown.
  ScrollBarY.OnScroll = [this] {
    if (PaneMode == 0) {
      SaveBrushGroupState();
    } else {
      SavePatternGroupState();
    }
    RepaintPanes();
  };
  PanelTexture.SetBevelOuter(TPanelBevel::bvNone);
  PanelTexture.SetVisible(false);
  TreeView.SetVisible(false);
  GroupTree = new QTreeWidget(TreeView.Widget());  // owned by the panel
  GroupTree->setHeaderHidden(true);
  GroupTree->setRootIsDecorated(false);
  GroupTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* treeLayout = new QVBoxLayout(TreeView.Widget());
  treeLayout->setContentsMargins(0, 0, 0, 0);
  treeLayout->addWidget(GroupTree);
  QObject::connect(GroupTree, &QTreeWidget::itemClicked, [this](QTreeWidgetItem* item, int) {
    // The tree is flat, so the row of the clicked item is also the pattern entry's index.
    TreeViewClick(GroupTree->indexOfTopLevelItem(item));
  });
  LabelTextureName.SetBounds(8, 6, 86, 14);
  ComboBoxTexture.SetStyle(TComboBoxStyle::csDropDownList);
  for (const std::string& label : seams_.labels) ComboBoxTexture.Items().Add(label);
  ComboBoxTexture.SetItemIndex(0);
  ComboBoxTexture.OnChange = [this] { SelectPatternEntry(ComboBoxTexture.GetItemIndex()); };
  PaintBoxTexture.OnMouseDown = [this](TMouseButton, TShiftState, int, int) { PaintBoxTextureMouseDown(); };
  PaintBoxTexture.OnMouseMove = [this](TShiftState, int, int) { UpdatePreviewCursors(); };
  PaintBoxBrush.OnMouseMove = [this](TShiftState, int, int) { UpdatePreviewCursors(); };
  PaintBoxTexture.OnPaint = [this] {
    if (PatternPreview && PatternPanel != nullptr) {
      PatternPanel->PreviewImage().DrawToWindowAt(platform_qt::ToWindowHandle(PaintBoxTexture.Widget()), 0, 0);
    }
  };
  // Without tracking, Qt reports moves only while a button is held, and the hover would not follow
  // the pointer.
  Client()->setMouseTracking(true);
  Client()->setFocusPolicy(Qt::ClickFocus);
  OnMouseDown = [this](TMouseButton button, TShiftState, int x, int y) { FormMouseDown(button, x, y); };
  OnMouseMove = [this](TShiftState, int x, int y) { FormMouseMove(x, y); };
  OnMouseUp = [this](TMouseButton button, TShiftState, int x, int y) { FormMouseUp(button, x, y); };
  OnDblClick = [this] { FormDblClick(); };
  OnKeyDown = [this](std::uint16_t& key, TShiftState) {
    if (seams_.forwardKeyDown) seams_.forwardKeyDown(key);
  };
  OnKeyUp = [this](std::uint16_t& key, TShiftState) {
    if (seams_.forwardKeyUp) seams_.forwardKeyUp(key);
  };
  OnPaint = [this] { RepaintPanes(); };
  OnResize = [this] { FormResize(); };
  OnClose = [this](TCloseAction&) { FormClose(); };
  BuildMenus();
  BuildPatternMenus();
  // The group boxes' wheel turns and keys belong to the window: they never
  // change the group.
  const std::uint8_t hooked = CHookMessage::kWheel | CHookMessage::kKeyDown | CHookMessage::kKeyUp;
  brushComboHook_ = std::make_unique<CHookMessage>();
  brushComboHook_->Install(Client(), ComboBoxBrush.Widget(), hooked);
  textureComboHook_ = std::make_unique<CHookMessage>();
  textureComboHook_->Install(Client(), ComboBoxTexture.Widget(), hooked);
  wheel_ = std::make_unique<CWheelForwarder>(Client(), [this](bool down) {
    if (seams_.wheel) seams_.wheel(down);
  });
  drops_ = std::make_unique<CFileDropFilter>(Widget(), [this](const std::vector<std::string>& paths) {
    DropFiles(paths);
  });
  // Comes last because it lays out the panes and loads data, which needs the controls, menus and
  // handlers set up above.
  FormCreate();
}

TFormBrush::~TFormBrush() = default;

void TFormBrush::AddMenuItem(TMenuItem& parent, TMenuItem& item, const char* caption) {
  item.SetCaption(Sjis(caption));
  parent.Add(&item);
}

void TFormBrush::BuildMenus() {
  const auto add = &TFormBrush::AddMenuItem;
  add(MainMenuBrush.Items(), BrushItem, "ブラシ(&B)");
  add(BrushItem, BrushAddItem, "追加(&A)...");
  add(BrushItem, BrushCopyItem, "複製(&C)");
  add(BrushItem, BrushMoveItem, "移動(&M)");
  for (int g = 0; g < kBrushGroupCount; ++g) {
    TMenuItem& item = BrushMoveItems[static_cast<std::size_t>(g)];
    // The group labels are set as they come; AddMenuItem would run them through the UTF-8
    // conversion meant for the literals here.
    item.SetCaption(seams_.labels[static_cast<std::size_t>(g)]);
    BrushMoveItem.Add(&item);
    // Captures g by value, so each item keeps its own target group.
    item.OnClick = [this, g] { MoveBrushToGroup(g); };
  }
  add(BrushItem, BrushDeleteItem, "削除(&D)...");
  add(BrushItem, N1, "-");
  add(BrushItem, BrushPropertyItem, "プロパティ(&P)...");
  add(MainMenuBrush.Items(), ViewBrushItem, "表示(&V)");
  add(ViewBrushItem, ViewBrushNormalItem, "通常表示(&N)");
  add(ViewBrushItem, ViewBrushListItem, "リスト表示(&L)");
  add(ViewBrushItem, N3, "-");
  add(ViewBrushItem, ViewBrushPreviewItem, "プレビュー表示(&P)");

  BrushItem.OnClick = [this] {
    const int i = BrushList ? BrushList->selectedIndex : -1;
    // With no valid group the index is -1; group 0 then stands in to keep the array access in
    // range.
    const int count = static_cast<int>(BrushGroups[static_cast<std::size_t>(std::max(CurrentGroup(), 0))].size());
    BrushDeleteItem.SetEnabled(i >= 0 && i < count);
    BrushMoveItem.SetEnabled(i >= 0 && i < count);
    // Tested against -1 alone; GetSelectedBrush checks the upper bound when the command runs.
    BrushCopyItem.SetEnabled(i != -1);
    BrushPropertyItem.SetEnabled(i != -1);
    BrushAddItem.SetEnabled(true);
    UpdateBrushMoveItems();
  };
  BrushAddItem.OnClick = [this] {
    // A local brush is enough, since AppendBrush stores a copy in the group.
    CBrushInfo brush;
    AddBrush(brush);
  };
  BrushCopyItem.OnClick = [this] { CopySelectedBrush(); };
  BrushDeleteItem.OnClick = [this] { DeleteSelectedBrush(); };
  BrushPropertyItem.OnClick = [this] { EditSelectedBrush(); };
  ViewBrushItem.OnClick = [this] {
    ViewBrushNormalItem.SetChecked(BrushList->GetViewMode() == 0);
    ViewBrushListItem.SetChecked(BrushList->GetViewMode() == 1);
    ViewBrushPreviewItem.SetChecked(BrushPreview);
  };
  ViewBrushNormalItem.OnClick = [this] {
    BrushList->SetViewMode(0);
    FormResize();
  };
  ViewBrushListItem.OnClick = [this] {
    BrushList->SetViewMode(1);
    FormResize();
  };
  ViewBrushPreviewItem.OnClick = [this] {
    BrushPreview = !BrushPreview;
    ApplyBrushPreview();
  };
}

void TFormBrush::FormCreate() {
  // Keys go to the shortcuts, never to an input method.
  Client()->setAttribute(Qt::WA_InputMethodEnabled, false);
  BrushList = std::make_unique<CMangaBrushListView>();
  // The list reads its rows from the group's vector through this pointer, so another group needs a
  // new Attach, as in SelectGroup.
  BrushList->Attach(&ScrollBarY, HeadHeight(), &BrushGroups[0]);
  BrushList->SetViewMode(1);

  SetClientSize(196, 376);
  std::int32_t value = 0;
  const CConfigFile* config = seams_.config;
  // The view modes, tree width and preview flags are read only when a stored window place loads.
  // Otherwise they keep their initial values and ResetPosition places and shows the window.
  if (config != nullptr && LoadToolWindowPlace(*config, kSection, TPlaceSize::kOuterAsStored, *this, VisibleFlag)) {
    if (config->GetNum(kSection, "TreeWidth", &value)) TreeWidth = value;
    if (config->GetNum(kSection, "BrushViewMode", &value)) BrushList->SetViewMode(value);
    // A stored mode outside 0 to 2 is ignored and the current one stays.
    if (config->GetNum(kSection, "PatternViewMode", &value) && value >= 0 && value <= 2) PatternViewMode = value;
    config->GetBool(kSection, "BrushPreview", &BrushPreview);
    config->GetBool(kSection, "PatternPreview", &PatternPreview);
    ApplyBrushPreview();
    if (VisibleFlag) Show();
  } else {
    ApplyBrushPreview();
    ResetPosition();
  }

  PanelTexture.SetHeight(PatternHeadHeight());
  BrushGroupStates.fill(TGroupState{});
  EnsureFolder(GetScriptFolder());
  EnsureFolder(GetBitmapFolder());
  // The script folder is set before the sets are loaded and a brush is first applied.
  SetBrushScriptFolder(GetScriptFolder());
  // The result speaks for group 0 alone: if its file was not read, that group gets the default
  // brushes, whatever the other groups hold.
  if (!LoadBrushSets()) CreateDefaultBrushes(BrushGroups[0]);
  BrushList->Select(0);
  LinkTips();
  EnsureFolder(seams_.settingsFolder + "pattern/");
  // Each parent folder comes before its children, because EnsureFolder creates one level at a
  // time.
  for (const char* group : {"--", "A", "B", "C", "D", "E"}) {
    const std::string folder = seams_.settingsFolder + "pattern/" + group + "/";
    EnsureFolder(folder);
    EnsureFolder(folder + "thumb/");
    EnsureFolder(folder + "loop/");
  }
  PatternLibrary = std::make_unique<CPatternLibrary>(seams_.settingsFolder);
  PatternView = std::make_unique<CMangaTextureView>();
  // The view points into the library's own list, so the library has to exist first and outlive its
  // use by the view.
  PatternView->Attach(&ScrollBarY, &PatternLibrary->Patterns);
  RebuildPatternTree();
  SetPatternPanel(PatternView.get());
  // Runs after the panel is set, so the first scan also reaches the panel's selection and preview.
  // An index of -1 falls back to entry 0.
  RescanPatternGroup(std::max(ComboBoxTexture.GetItemIndex(), 0));
  FormResize();
}

void TFormBrush::RebuildPatternTree() {
  if (!PatternLibrary) return;
  // While this is set, FormResize and RepaintPanes return at once, so neither works on a
  // half-filled combo box or tree.
  Rebuilding = true;
  // The library receives the current entry and returns the one to select once the lists are
  // refilled.
  const int current = PatternLibrary->RebuildGroups(seams_.patternLabels, ComboBoxTexture.GetItemIndex());
  ComboBoxTexture.Items().Clear();
  GroupTree->clear();
  for (const std::string& text : PatternLibrary->GroupTexts()) {
    ComboBoxTexture.Items().Add(text);
    // The group texts are Shift-JIS: the combo box takes them as they are, while Qt's tree needs
    // them converted.
    GroupTree->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromStdString(platform::SjisToUtf8(text))}));
  }
  ComboBoxTexture.SetItemIndex(current);
  Rebuilding = false;
  UpdatePatternMoveItems();
}

void TFormBrush::UpdateGroupLabels(const std::array<std::string, kBrushGroupCount>& brushLabels,
                                   const std::array<std::string, kPatternGroupCount>& patternLabels) {
  static constexpr std::array<const char*, kBrushGroupCount> kDefaults{"--", "A", "B", "C", "D", "E"};
  for (std::size_t g = 0; g < brushLabels.size(); ++g) {
    // An empty brush label falls back to the group's built-in name. The pattern labels are passed
    // on unchanged, empty ones included.
    seams_.labels[g] = brushLabels[g].empty() ? std::string(kDefaults[g]) : brushLabels[g];
  }
  seams_.patternLabels = patternLabels;
  // Read before the items are cleared and set again afterwards, so that renaming groups does not
  // change the chosen one.
  const int group = ComboBoxBrush.GetItemIndex();
  ComboBoxBrush.Items().Clear();
  for (const std::string& label : seams_.labels) ComboBoxBrush.Items().Add(label);
  ComboBoxBrush.SetItemIndex(group);
  UpdateBrushMoveItems();
  UpdatePatternMoveItems();
  RebuildPatternTree();
}

void TFormBrush::TreeViewClick(int entry) {
  // Qt gives -1 for an item that is not at the top level.
  if (entry < 0) return;
  ComboBoxTexture.SetItemIndex(entry);
  // When this callback is set it replaces the window's own rescan, so it has to do that work
  // itself.
  if (seams_.rescanPatternGroup) {
    seams_.rescanPatternGroup(entry);
  } else {
    RescanPatternGroup(entry);
  }
  // Restored after the rescan, because the stored selection is an index into the freshly listed
  // entries.
  RestorePatternGroupState(entry);
}

void TFormBrush::RescanPatternGroup(int entry) {
  if (!PatternLibrary) return;
  PatternLibrary->RescanPatternGroup(entry);
  StatusBar.SetSimpleText("");
  // The library decides the selection after a scan; the view is brought in line before its preview
  // is drawn again.
  if (PatternView) PatternView->SetSelected(PatternLibrary->Selected);
  if (PatternPanel != nullptr) PatternPanel->UpdatePreviewImage();
}

void TFormBrush::EnsureFolder(const std::string& path) {
  // The mode is reduced by the process's umask. mkdir makes the last part of the path only.
  if (!IsFolderExists(path)) ::mkdir(path.c_str(), 0777);
}

void TFormBrush::LinkTips() {
  for (std::vector<CBrushInfo>& group : BrushGroups) {
    // The brushes share one tip bitmap, so loading a tip file changes what each of them points to.
    // Copies and newly read brushes need this link set again.
    for (CBrushInfo& brush : group) brush.tip = &TipBitmap;
  }
}

std::string TFormBrush::GetBrushSetPath(int group) const {
  // Gives an empty path for a group out of range, which also guards the file table.
  if (group < 0 || group >= kBrushGroupCount) return {};
  return seams_.settingsFolder + kSetFiles[static_cast<std::size_t>(group)];
}

bool TFormBrush::LoadBrushSets() {
  bool firstGroup = false;
  std::string report;
  for (int g = 0; g < kBrushGroupCount; ++g) {
    const std::string path = GetBrushSetPath(g);
    const TBrushSetRead result = ReadBrushSet(path, BrushGroups[static_cast<std::size_t>(g)]);
    // Group 0 alone decides the return value, which FormCreate uses to choose the default brushes.
    if (g == 0) firstGroup = result == TBrushSetRead::kRead;
    if (result != TBrushSetRead::kDamaged) continue;
    // The user's file is never written over: it moves aside and the group
    // starts empty.
    const std::string aside = FreeAsideName(path);
    const bool kept = !aside.empty() && std::rename(path.c_str(), aside.c_str()) == 0;
    // If the damaged file could not be moved aside, SaveBrushSets must skip this group, or saving
    // would overwrite the user's data.
    keepFile_[static_cast<std::size_t>(g)] = !kept;
    report += "\n\n" + std::string(kSetFiles[static_cast<std::size_t>(g)]);
    // The new name is shown only after a successful move; without it the report lists the old name
    // alone.
    if (kept) report += Sjis(" → ") + GetFileNameOf(aside);
  }
  // Damage is collected over all groups, so the user gets one message and not one for each file.
  if (!report.empty()) {
    MessageDialog(platform_qt::ToWindowHandle(Widget()), Sjis("ブラシファイルを読み込めませんでした") + report,
                  platform::msgbox::kIconWarning, platform::msgbox::kButtonsOk);
  }
  return firstGroup;
}

bool TFormBrush::SaveBrushSets() {
  std::string failed;
  for (int g = 0; g < kBrushGroupCount; ++g) {
    if (keepFile_[static_cast<std::size_t>(g)]) continue;
    const std::string path = GetBrushSetPath(g);
    const std::vector<CBrushInfo>& group = BrushGroups[static_cast<std::size_t>(g)];
    if (!group.empty()) {
      bool tooLarge = false;
      // tooLarge tells the size refusal from other write errors, and the message then adds that
      // the earlier file was kept.
      if (!WriteBrushSet(path, group, &tooLarge)) {
        failed += "\n\n" + std::string(kSetFiles[static_cast<std::size_t>(g)]);
        if (tooLarge) failed += Sjis("\nブラシが多く、読み込める大きさを超えるため、前のファイルのままです");
      }
    } else if (IsFileExists(path) && !IsFolderExists(path)) {
      // An emptied group has its file removed, or its deleted brushes would be read back at the
      // next start. The folder test keeps remove away from a directory of that name.
      std::remove(path.c_str());
    }
  }
  if (failed.empty()) return true;
  MessageDialog(platform_qt::ToWindowHandle(Widget()), Sjis("ブラシファイルを保存できませんでした") + failed,
                platform::msgbox::kIconWarning, platform::msgbox::kButtonsOk);
  return false;
}

int TFormBrush::CurrentGroup() const {
  // Turns an index out of range into -1, so callers test for one value before using it on the
  // group arrays.
  const int g = ComboBoxBrush.GetItemIndex();
  return g >= 0 && g < kBrushGroupCount ? g : -1;
}

CBrushInfo* TFormBrush::GetSelectedBrush() {
  const int g = CurrentGroup();
  if (g < 0 || !BrushList) return nullptr;
  std::vector<CBrushInfo>& group = BrushGroups[static_cast<std::size_t>(g)];
  const int i = BrushList->selectedIndex;
  // The pointer leads into the group's vector, and a later push_back or erase can leave it
  // dangling. Callers that change the vector copy the brush first or do not use the pointer again.
  return i >= 0 && i < static_cast<int>(group.size()) ? &group[static_cast<std::size_t>(i)] : nullptr;
}

bool TFormBrush::LoadBrushBitmap(const std::string& path) {
  // The wait cursor lasts until the load returns, as it ends with the scope.
  const CWaitCursor wait;
  return LoadBrushTipFile(TipBitmap, path);
}

void TFormBrush::ApplySelectedBrush() {
  if (CurrentGroup() < 0) return;
  // Done on each call because brushes may have been added, copied or moved since the last one.
  LinkTips();
  CBrushInfo* brush = GetSelectedBrush();
  if (brush != nullptr) {
    if (brush->kind == kBrushBitmap) {
      // One rule for every name a brush set gives: a bare name in the tip folder.
      const std::string bare = BareBrushFileName(brush->bitmapFile);
      const std::optional<std::string> name = platform::SjisToPath(bare);
      if (!bare.empty() && name) LoadBrushBitmap(GetBitmapFolder() + *name);  // a failure keeps the last tip
      FormResize();
    }
    RefreshScriptParameters(*brush, false);
  }
  if (seams_.control != nullptr) {
    // The control keeps the pointer itself, as the assert shows, so this must follow each change
    // to the current group's vector. Without a selection it gets its own slot and no longer points
    // at a removed brush.
    seams_.control->SetCurrentBrush(brush != nullptr ? brush : &seams_.control->brushSlot);
    assert(seams_.control->GetCurrentBrush() == (brush != nullptr ? brush : &seams_.control->brushSlot));
  }
  if (seams_.brushApplied) seams_.brushApplied();
}

void TFormBrush::AddBrush(CBrushInfo& brush) {
  // Without a design callback the brush counts as confirmed and is added as it is.
  const bool confirmed = !seams_.designBrush || seams_.designBrush(brush);
  if (!confirmed) {
    // After a cancel the list is unchanged, and the selected brush is handed to the control again.
    ApplySelectedBrush();
    return;
  }
  AppendBrush(brush);
}

void TFormBrush::AppendBrush(const CBrushInfo& brush) {
  std::vector<CBrushInfo>& group = BrushGroups[static_cast<std::size_t>(std::max(CurrentGroup(), 0))];
  group.push_back(brush);
  BrushList->Select(static_cast<int>(group.size()) - 1);
  // The push_back above may have moved the whole vector, so the control's pointer is renewed
  // before anything is drawn.
  ApplySelectedBrush();
  BrushList->RenderPreview();
  FormResize();
  // Saved after the layout, which brings the scroll bar up to date for the longer list.
  SaveBrushGroupState();
}

bool TFormBrush::EditSelectedBrush() {
  const int g = CurrentGroup();
  if (g < 0 || BrushGroups[static_cast<std::size_t>(g)].empty()) return false;
  BrushList->NewPreviewSeed();
  CBrushInfo* brush = GetSelectedBrush();
  if (brush == nullptr) return false;
  // The callback works on the stored brush itself, not on a copy. A missing callback counts as a
  // refusal here, unlike in AddBrush.
  if (seams_.designBrush && seams_.designBrush(*brush)) {
    ApplySelectedBrush();
    BrushList->RenderPreview();
    RepaintPanes();
    return true;
  }
  // Applied after a refusal too, so the control is set from the selected brush in either case.
  ApplySelectedBrush();
  return false;
}

void TFormBrush::CopySelectedBrush() {
  CBrushInfo* brush = GetSelectedBrush();
  if (brush == nullptr) return;
  // Copied by value before the push_back, which may reallocate the group and leave the pointer
  // dangling.
  CBrushInfo copy = *brush;
  // A name that already holds the copy suffix stays as it is, so copying a copy does not pile up
  // suffixes.
  if (copy.name.find(GetUiMessage(18)) == std::string::npos) {  // "のコピー"
    // The argument must be set before message 17 is fetched, since it fills the %0.
    SetUiMessageArg(0, copy.name);
    copy.name = GetUiMessage(17);  // "%0のコピー"
  }
  std::vector<CBrushInfo>& group = BrushGroups[static_cast<std::size_t>(CurrentGroup())];
  group.push_back(copy);
  BrushList->Select(static_cast<int>(group.size()) - 1);
  ApplySelectedBrush();
  FormResize();
  SaveBrushGroupState();
}

void TFormBrush::DeleteSelectedBrush() {
  CBrushInfo* brush = GetSelectedBrush();
  if (brush == nullptr) return;
  const std::uint8_t answer =
      MessageDialog(platform_qt::ToWindowHandle(Widget()), Sjis("ブラシを削除しますか？\n\n") + brush->name,
                    platform::msgbox::kIconInformation, platform::msgbox::kButtonsOkCancel);
  if (answer != platform::msgbox::kAnswerOk) return;
  std::vector<CBrushInfo>& group = BrushGroups[static_cast<std::size_t>(CurrentGroup())];
  // The index is taken before the erase; the brush pointer is not used again after it.
  const int i = BrushList->selectedIndex;
  group.erase(group.begin() + i);
  const int count = static_cast<int>(group.size());
  // The next brush moves into the gap, so the index usually stays. Of three brushes, deleting
  // index 2 selects 1; deleting the only brush gives 0 - 1 = -1, no selection.
  BrushList->Select(i < count ? i : count - 1);
  ApplySelectedBrush();
  FormResize();
  SaveBrushGroupState();
}

void TFormBrush::MoveBrushToGroup(int target) {
  const int g = CurrentGroup();
  if (target < 0 || target >= kBrushGroupCount || target == g) return;
  // Also stops the case of no current group, where g is -1 and may not index the array below.
  if (GetSelectedBrush() == nullptr) return;
  std::vector<CBrushInfo>& group = BrushGroups[static_cast<std::size_t>(g)];
  const int i = BrushList->selectedIndex;
  // A copy, because the erase destroys the original before the target group receives it.
  const CBrushInfo moved = group[static_cast<std::size_t>(i)];
  group.erase(group.begin() + i);
  BrushGroups[static_cast<std::size_t>(target)].push_back(moved);
  // Selects the brush above the moved one: from index 3 the selection goes to 2, and from 0 it
  // stays at 0. If the group is now empty, GetSelectedBrush still gives null.
  BrushList->Select(i > 0 ? i - 1 : 0);
  ApplySelectedBrush();
  BrushList->RenderPreview();
  FormResize();
  SaveBrushGroupState();
}

void TFormBrush::SelectNextBrush() {
  const int g = CurrentGroup();
  if (g < 0) return;
  const int count = static_cast<int>(BrushGroups[static_cast<std::size_t>(g)].size());
  int next = BrushList->selectedIndex + 1;
  // Stops at the last brush without wrapping. In an empty group the count is 0 and next becomes
  // -1, no selection.
  if (next >= count) next = count - 1;
  BrushList->Select(next);
  SaveBrushGroupState();
  ApplySelectedBrush();
  RepaintPanes();
}

void TFormBrush::SelectPrevBrush() {
  if (CurrentGroup() < 0) return;
  // Stops at the first brush; from no selection, -1 - 1 is raised to 0.
  BrushList->Select(std::max(BrushList->selectedIndex - 1, 0));
  SaveBrushGroupState();
  ApplySelectedBrush();
  RepaintPanes();
}

void TFormBrush::SelectGroup(int g) {
  if (g < 0 || g >= kBrushGroupCount) return;
  // CurrentGroup reads the combo box, so it has to show g before the brush is applied and the
  // panes are laid out.
  if (ComboBoxBrush.GetItemIndex() != g) ComboBoxBrush.SetItemIndex(g);
  BrushList->Attach(&ScrollBarY, HeadHeight(), &BrushGroups[static_cast<std::size_t>(g)]);
  // Taken as a copy: the scroll handler calls SaveBrushGroupState, which would overwrite the
  // stored entry before it is used.
  const TGroupState state = BrushGroupStates[static_cast<std::size_t>(g)];
  BrushList->Select(state.selected);
  ApplySelectedBrush();
  UpdateNameAndStatus();
  FormResize();
  // Set after FormResize, which fits the scroll bar to the new group; an earlier position would be
  // judged by the previous group's range.
  SetScrollBarPosition(ScrollBarY, state.scroll);
  RepaintPanes();
}

void TFormBrush::SaveBrushGroupState() {
  const int g = CurrentGroup();
  if (g < 0) return;
  BrushGroupStates[static_cast<std::size_t>(g)] = {BrushList->selectedIndex, ScrollBarY.GetPosition()};
}

void TFormBrush::UpdateBrushMoveItems() {
  for (int g = 0; g < kBrushGroupCount; ++g) {
    TMenuItem& item = BrushMoveItems[static_cast<std::size_t>(g)];
    item.SetCaption(seams_.labels[static_cast<std::size_t>(g)]);
    // The current group is disabled as a target, matching the check in MoveBrushToGroup.
    item.SetEnabled(g != CurrentGroup());
  }
}

void TFormBrush::SaveWindowState(CConfigFile& config) const {
  SaveToolWindowPlace(config, kSection, TPlaceSize::kOuterAsStored, *this, VisibleFlag);
  config.SetNum(kSection, "TreeWidth", TreeWidth);
  config.SetNum(kSection, "BrushViewMode", BrushList->GetViewMode());
  // The panel's own mode is the one in use; the field stands in when no panel is attached.
  config.SetNum(kSection, "PatternViewMode", PatternPanel != nullptr ? PatternPanel->ViewMode() : PatternViewMode);
  config.SetBool(kSection, "BrushPreview", BrushPreview);
  config.SetBool(kSection, "PatternPreview", PatternPreview);
}

void TFormBrush::ResetPosition() {
  SetWidth(212);
  SetHeight(220);
  int left = 0;
  int top = 0;
  if (seams_.objectWindowPlace && seams_.objectWindowPlace(left, top)) {
    SetLeft(left);
    // The window's lower edge meets the top of the object window.
    SetTop(top - GetHeight());
  } else if (seams_.mainWindowBounds) {
    // No object window yet: at the main window's lower right corner.
    int width = 0, height = 0;
    seams_.mainWindowBounds(left, top, width, height);
    // Leaves two pixels to the edge: for a main window of 1920 x 1080 at (0, 0), a 212 x 220
    // window goes to left 1706 and top 858.
    SetLeft(left + width - GetWidth() - 2);
    SetTop(top + height - GetHeight() - 2);
  }
  VisibleFlag = true;
  if (!GetVisible()) Show();
}

void TFormBrush::ShowFromTab(bool show) { ShowFromTabKey(*this, VisibleFlag, show); }

void TFormBrush::ApplyBrushPreview() {
  PanelBrush.SetHeight(HeadHeight());
  if (BrushList) {
    // The list starts below the head, so its top is set again whenever the preview is switched and
    // the head height may differ.
    BrushList->top = HeadHeight();
    BrushList->previewOn = BrushPreview;
  }
  FormResize();
}

void TFormBrush::FormResize() {
  // Resize events can come before FormCreate has made the list, and a rebuild asks for no layout
  // until it is done.
  if (!BrushList || Rebuilding) return;
  if (PaneMode == 0) {
    LayoutBrushPane();
  } else {
    LayoutPatternPane();
  }
}

void TFormBrush::LayoutBrushPane() {
  const int width = GetClientWidth();
  const int head = HeadHeight();
  PanelBrush.SetBounds(0, 0, width, head);
  // Right-aligned, but not left of 96, so it clears the label that ends at 8 + 86 = 94. A client
  // width of 196 gives exactly 96; a narrower window cuts the box off at the right.
  ComboBoxBrush.SetBounds(std::max(width - 100, 96), 2, 100, 20);
  PaintBoxBrush.SetBounds(6, 24, std::max(width - 12, 1), std::max(head - 28, 1));
  PaintBoxBrush.SetVisible(BrushPreview);
  // Sizes are kept at 1 or more, so a very small window does not ask the list for an empty or
  // negative image.
  const int w = std::max(width - kScrollBarWidth, 1);
  const int h = std::max(GetClientHeight() - head, 1);
  ScrollBarY.Widget()->setGeometry(w, head, kScrollBarWidth, h);
  // Passes on the preview box's size, which is why the box gets its bounds first.
  BrushList->Resize(w, h, PaintBoxBrush.GetWidth(), PaintBoxBrush.GetHeight());
  if (BrushPreview) BrushList->RenderPreview();
  RepaintPanes();
  BrushList->UpdateScrollBar();
}

void TFormBrush::LayoutPatternPane() {
  const int width = GetClientWidth();
  const int head = PatternHeadHeight();
  PanelTexture.SetBounds(0, 0, width, head);
  ComboBoxTexture.SetBounds(std::max(width - 100, 96), 2, 100, 20);
  PaintBoxTexture.SetBounds(6, 24, std::max(width - 12, 1), std::max(head - 28, 1));
  PaintBoxTexture.SetVisible(PatternPreview);
  int w = width - kScrollBarWidth;
  const int h = std::max(GetClientHeight() - head, 1);
  if (TreeView.GetVisible()) {
    // Keeps 10 pixels beside the tree while there is room: with 179 to share, a width of 200
    // shrinks to 169. Below that the tree holds 20. The panel's left edge depends on the tree
    // width, so it is placed again.
    if (TreeWidth + 10 > w) {
      TreeWidth = std::max(w - 10, 20);
      if (PatternPanel != nullptr) PatternPanel->Place(TreeWidth + kSplitterWidth, head);
    }
    TreeView.SetBounds(0, head, TreeWidth, h);
    w -= TreeWidth;
  }
  w = std::max(w, 1);
  ScrollBarY.Widget()->setGeometry(width - kScrollBarWidth, head, kScrollBarWidth, h);
  if (PatternPanel != nullptr) {
    PatternPanel->Resize(w, h, PaintBoxTexture.GetWidth(), PaintBoxTexture.GetHeight());
    RepaintPanes();
    PatternPanel->UpdateScrollBar();
  } else {
    RepaintPanes();
  }
}

bool TFormBrush::IsDimmed() const {
  // Without a tool state the list is drawn undimmed. The values 1 to 3 count in tool group 0
  // alone.
  return seams_.tool != nullptr && seams_.tool->group == 0 && seams_.tool->sub0 >= 1 && seams_.tool->sub0 <= 3;
}

void TFormBrush::RepaintPanes() {
  // Switching covers the moment in SetPaneMode when the panels are already swapped but PaneMode
  // still names the old pane.
  if (!BrushList || Switching || Rebuilding) return;
  if (PaneMode == 0) {
    BrushList->Paint(platform_qt::ToWindowHandle(Client()), IsDimmed());
    if (BrushPreview) {
      BrushList->previewImage.DrawToWindowAt(platform_qt::ToWindowHandle(PaintBoxBrush.Widget()), 0, 0);
    }
  } else if (PatternPanel != nullptr) {
    PatternPanel->Paint(platform_qt::ToWindowHandle(Client()));
    if (TreeView.GetVisible()) PaintSplitterBand();
    if (PatternPreview) {
      PatternPanel->PreviewImage().DrawToWindowAt(platform_qt::ToWindowHandle(PaintBoxTexture.Widget()), 0, 0);
    }
  } else {
    // No brush rows left behind under an empty pane.
    int x = 0, y = 0, w = 0, h = 0;
    ListArea(x, y, w, h);
    if (TreeView.GetVisible()) {
      x -= kSplitterWidth;  // the splitter band too
      w += kSplitterWidth;
    }
    // Resize may fail for lack of memory; the area is then left unpainted.
    if (w > 0 && h > 0 && emptyPane_.Resize(w, h)) {
      emptyPane_.Fill(0xFF808080u);
      emptyPane_.DrawToWindowAt(platform_qt::ToWindowHandle(Client()), x, y);
    }
  }
  UpdateNameAndStatus();
}

// The band between the folder tree and the pattern list, which neither
// paints: the window's ground, or it keeps whatever was drawn there before
// (the brush list's rows, or the band's place before a drag).
void TFormBrush::PaintSplitterBand() {
  const int top = PatternHeadHeight();
  const int height = GetClientHeight() - top;
  if (height <= 0 || !splitterBand_.Resize(kSplitterWidth, height)) return;
  // Takes the colour from the palette at each paint, so the band follows a change of theme.
  splitterBand_.Fill(Client()->palette().color(QPalette::Window).rgba());
  splitterBand_.DrawToWindowAt(platform_qt::ToWindowHandle(Client()), TreeWidth, top);
}

void TFormBrush::UpdateNameAndStatus() {
  auto setStatus = [this](const std::string& text) {
    // Set only when it differs, as this runs on each repaint and pointer move.
    if (StatusBar.GetSimpleText() != text) StatusBar.SetSimpleText(text);
  };
  if (PaneMode == 1) {
    if (PatternPanel == nullptr) return;
    const int s = PatternPanel->SelectedIndex();
    LabelTextureName.SetCaption(s != -1 ? PatternPanel->FileName(s) : std::string());
    const int h = PatternPanel->HoverIndex();
    if (h == -1) {
      setStatus("");
    } else if (PatternPanel->ViewMode() != 1) {
      std::string text = PatternPanel->FileName(h);
      const std::string tone = PatternPanel->ToneName(h);
      if (!tone.empty()) text += " / " + tone;
      setStatus(text);
    }
    return;
  }
  const int g = CurrentGroup();
  if (g < 0 || !BrushList) return;
  const std::vector<CBrushInfo>& group = BrushGroups[static_cast<std::size_t>(g)];
  if (group.empty()) {
    LabelBrushName.SetCaption("");
    setStatus("");
    return;
  }
  const int s = BrushList->selectedIndex;
  if (s == -1) {
    LabelBrushName.SetCaption("");
  } else if (s < 0 || s >= static_cast<int>(group.size())) {
    // A selection beyond the group's end leaves both texts as they were.
    return;
  } else {
    LabelBrushName.SetCaption(group[static_cast<std::size_t>(s)].name);
  }
  const int h = BrushList->hoverIndex;
  if (h == -1) {
    // The hovered brush's name goes to the status line in view mode 0 alone.
    setStatus("");
  } else if (BrushList->GetViewMode() == 0 && h >= 0 && h < static_cast<int>(group.size())) {
    setStatus(group[static_cast<std::size_t>(h)].name);
  }
}

void TFormBrush::ListArea(int& x, int& y, int& width, int& height) const {
  x = 0;
  y = ShownHeadHeight();
  width = std::max(GetClientWidth() - kScrollBarWidth, 0);
  height = std::max(GetClientHeight() - y, 0);
  if (PaneMode == 1 && TreeView.GetVisible()) {
    // The pattern panel lies right of the tree and its splitter band.
    x = TreeWidth + kSplitterWidth;
    width = std::max(width - TreeWidth - kSplitterWidth, 0);
  } else if (PaneMode == 0 && BrushList) {
    // The brush list's drawn image defines its area, replacing the size worked out from the
    // window.
    width = BrushList->listImage.GetWidth();
    height = BrushList->listImage.GetHeight();
  }
}

void TFormBrush::CheckPointerLeave() {
  // Asks for the cursor's global position, because a pointer outside the window sends it no moves.
  const QPoint p = Client()->mapFromGlobal(QCursor::pos());
  CheckPointerAt(p.x(), p.y());
}

void TFormBrush::CheckPointerAt(int px, int py) {
  if (!BrushList) return;
  // The area of the pane that is shown: the brush list's image is stale
  // while the pattern pane shows, and the tree is not part of the list.
  int x = 0, y = 0, w = 0, h = 0;
  ListArea(x, y, w, h);
  const bool inside = px >= x && py >= y && px < x + w && py < y + h;
  // Acts on the step from inside to outside only, so repeated checks with the pointer away do not
  // repaint again.
  if (!inside && PointerInside) {
    BrushList->SetHover(-1);
    if (PatternPanel != nullptr) PatternPanel->SetHover(-1);
    StatusBar.SetSimpleText("");
    RepaintPanes();
  }
  PointerInside = inside;
}

bool TFormBrush::IsOverPatternAt(int x, int y) const {
  if (PaneMode != 1 || PatternPanel == nullptr) return false;
  const int left = TreeView.GetVisible() ? TreeView.GetWidth() : 0;
  if (x < left || x >= GetClientWidth() || y < PanelTexture.GetHeight() || y >= GetClientHeight()) return false;
  // An open drop-down list may lie over the patterns, and the pointer is then meant for it.
  if (ComboBoxTexture.GetDroppedDown()) return false;
  const CTextureInfo* entry = PatternPanel->Entry(PatternPanel->HoverIndex());
  // An entry whose tone image is under 2 pixels either way has nothing worth showing.
  if (entry == nullptr || entry->ToneImage.GetWidth() < 2 || entry->ToneImage.GetHeight() < 2) return false;
  // Without the callback the paste dialog counts as closed.
  return !seams_.pasteDialogShown || !seams_.pasteDialogShown();
}

bool TFormBrush::IsPointerOverPattern() const {
  const QPoint p = Client()->mapFromGlobal(QCursor::pos());
  return IsOverPatternAt(p.x(), p.y());
}

void TFormBrush::PreparePatternPopup() {
  if (PatternPopup == nullptr || PatternPanel == nullptr) return;
  const CTextureInfo* entry = PatternPanel->Entry(PatternPanel->HoverIndex());
  if (entry == nullptr) return;
  const CImage8& tone = entry->ToneImage;
  const CImage32& loop = entry->LoopImage;
  const bool withLoop = IsTn1Name(entry->FileName);
  // Placed before the drawing, with sizes from the same two images that are drawn below.
  PatternPopup->Place(PlacePatternPopup(entry->FileName, tone.GetWidth(), tone.GetHeight(), loop.GetHeight(),
                                        GetLeft(), GetTop(), GetWidth(), ScreenRightOf(*Widget())));
  // Drawn whether or not the popup shows: the timer may show it while the
  // pointer rests, and no further move would draw it then.
  CImageView& image = PatternPopup->Image;
  image.Fill(0xFFFFFFFFu);
  TBltInfo32 ink;
  ink.op = kBltOpLerp;
  ink.paintColor = 0xFF000000u;
  // The tone's values set how much black is mixed into the white ground filled above.
  CImage32::BltFrom8(ink, image, 0, 0, tone);
  if (withLoop) {
    // The loop starts at the tone's height, the room PlacePatternPopup added for a ".tn1" name.
    image.BltImage(ink, 0, tone.GetHeight(), loop);
    CImage32::DrawRect(image, 0, tone.GetHeight(), tone.GetWidth(), loop.GetHeight(), TPaintColor{0xFF000000u, 128});
  }
  if (PatternPopup->GetVisible()) PatternPopup->FormPaint();
  PatternPopup->PatternHovered();
}

void TFormBrush::OnBrushListEvent(const TBrushListEvent& event) {
  // Action 1 is the only one acted on, so plain hover moves do not apply the brush again.
  if (event.action != 1) return;
  const CWaitCursor wait;
  ApplySelectedBrush();
  RepaintPanes();
  UpdateNameAndStatus();
}

void TFormBrush::FormMouseDown(TMouseButton button, int x, int y) {
  // A refusal drops the click entirely: no selection, no drag and no repaint.
  if (seams_.confirmPendingTransform && !seams_.confirmPendingTransform()) return;
  // Kept for FormMouseMove's counterpart FormMouseUp, which passes this stored value on and
  // ignores its own button argument.
  RightButton = button == TMouseButton::mbRight;
  if (PaneMode == 0) {
    const CWaitCursor wait;
    OnBrushListEvent(BrushList->MouseDown(x, y, RightButton));
    SaveBrushGroupState();
  } else {
    if (TreeView.GetVisible() && IsOnSplitter(x)) {
      SplitterDrag = true;
      // The press belongs to the splitter, so the panel does not see it and the selection stays.
      return;
    }
    if (PatternPanel != nullptr) {
      const CWaitCursor wait;
      OnPatternListEvent(PatternPanel->MouseDown(x, y, RightButton));
      SavePatternGroupState();
    }
  }
  RepaintPanes();
}

void TFormBrush::FormMouseMove(int x, int y) {
  // CheckPointerAt clears the hover only after this has been set, so each move inside arms it
  // again.
  PointerInside = true;
  if (PaneMode == 0) {
    Client()->setCursor(Qt::ArrowCursor);
    OnBrushListEvent(BrushList->MouseMove(x, y));
  } else {
    if (PatternPanel != nullptr) OnPatternListEvent(PatternPanel->MouseMove(x, y));
    Client()->setCursor(TreeView.GetVisible() && IsOnSplitter(x) ? Qt::SplitHCursor : Qt::ArrowCursor);
    if (SplitterDrag) {
      // The upper bound wins when the window is too narrow for both.
      TreeWidth = std::min(std::max(x, 40), GetClientWidth() - 20);
      // The panel's left edge follows the new tree width before the layout gives it a new size.
      if (PatternPanel != nullptr) PatternPanel->Place(TreeWidth + kSplitterWidth, PatternHeadHeight());
      FormResize();
    }
    // Rebuilt on each move over an entry, so the popup's picture and place match the hovered
    // pattern.
    if (PatternPanel != nullptr && PatternPanel->HoverIndex() != -1) PreparePatternPopup();
  }
  RepaintPanes();
  UpdateNameAndStatus();
}

void TFormBrush::FormMouseUp(TMouseButton, int x, int y) {
  // Ended first, so a release finishes the drag in either pane.
  SplitterDrag = false;
  if (PaneMode == 0) {
    OnBrushListEvent(BrushList->MouseUp(x, y, RightButton));
    SaveBrushGroupState();
  } else if (PatternPanel != nullptr) {
    OnPatternListEvent(PatternPanel->MouseUp(x, y, RightButton));
  }
  RepaintPanes();
}

void TFormBrush::FormDblClick() {
  // A hover of -1 means the pointer is on no brush, and a double click there opens nothing.
  if (PaneMode == 0 && BrushList->hoverIndex != -1) EditSelectedBrush();
}

void TFormBrush::OnPatternListEvent(const TPatternListEvent& event) {
  if (event.action == 1) {
    const CWaitCursor wait;
    // The panel has already changed its selection; what remains is to redraw the preview and the
    // name from it.
    if (PatternPanel != nullptr) PatternPanel->UpdatePreviewImage();
    RepaintPanes();
    UpdateNameAndStatus();
  } else if (event.action == 2) {
    if (seams_.pastePattern) seams_.pastePattern();
  }
}

void TFormBrush::AutoPaneForTool() {
  if (seams_.tool == nullptr) return;
  const TMangaToolState& tool = *seams_.tool;
  // Tool group 4, and sub0 2 in group 0, show the patterns; the rest of group 0 shows the brushes.
  // Other groups leave the pane as the user had it.
  if (tool.group == 4 || (tool.group == 0 && tool.sub0 == 2)) {
    SetPaneMode(1);
  } else if (tool.group == 0) {
    SetPaneMode(0);
  }
}

void TFormBrush::SetPaneMode(int mode) {
  if (mode != 0 && mode != 1) return;
  if (mode == PaneMode) {
    // The pane is already shown, so the menus, panels and status text stay and the layout alone is
    // renewed.
    FormResize();
    return;
  }
  Switching = true;
  const bool patterns = mode == 1;
  if (PanelTexture.GetVisible() != patterns) PanelTexture.SetVisible(patterns);
  if (PanelBrush.GetVisible() == patterns) PanelBrush.SetVisible(!patterns);
  TextureItem.SetVisible(patterns);
  BrushItem.SetVisible(!patterns);
  ViewPatternItem.SetVisible(patterns);
  ViewBrushItem.SetVisible(!patterns);
  TreeView.SetVisible(patterns);
  if (PatternPanel != nullptr) {
    PatternPanel->Place(patterns ? TreeWidth + kSplitterWidth : 0, PatternHeadHeight());
  }
  Switching = false;
  // Set before FormResize, which reads it to choose the layout.
  PaneMode = mode;
  SetCaption(GetUiMessage(patterns ? 68 : 47));  // "パターン" / "ブラシ"
  StatusBar.SetSimpleText("");
  FormResize();
}

void TFormBrush::SetPatternPanel(IPatternPanel* panel) {
  PatternPanel = panel;
  if (PatternPanel != nullptr) {
    // A view mode chosen or loaded while no panel was attached reaches the panel here.
    PatternPanel->SetViewMode(PatternViewMode);
    PatternPanel->Place(PaneMode == 1 ? TreeWidth + kSplitterWidth : 0, PatternHeadHeight());
  }
  FormResize();
}

void TFormBrush::ApplyPatternPreview() {
  PanelTexture.SetHeight(PatternHeadHeight());
  if (PatternPanel != nullptr) {
    PatternPanel->Place(PaneMode == 1 && TreeView.GetVisible() ? TreeWidth + kSplitterWidth : 0, PatternHeadHeight());
  }
  FormResize();
}

void TFormBrush::SelectPatternEntry(int entry) {
  if (entry < 0) return;
  if (ComboBoxTexture.GetItemIndex() != entry) ComboBoxTexture.SetItemIndex(entry);
  if (seams_.rescanPatternGroup) {
    seams_.rescanPatternGroup(entry);
  } else {
    RescanPatternGroup(entry);
  }
  RestorePatternGroupState(entry);
  // Keeps the tree in step with the combo box. Qt sends itemClicked for real clicks only, so this
  // does not start a second rescan.
  if (entry < GroupTree->topLevelItemCount()) GroupTree->setCurrentItem(GroupTree->topLevelItem(entry));
}

void TFormBrush::SavePatternGroupState() {
  // In the brush pane the shared scroll bar holds the brush list's position, which must not be
  // stored for a pattern group.
  if (PaneMode != 1 || PatternPanel == nullptr) return;
  const int e = ComboBoxTexture.GetItemIndex();
  if (e < 0 || e >= static_cast<int>(PatternGroupStates.size())) return;
  PatternGroupStates[static_cast<std::size_t>(e)] = {PatternPanel->SelectedIndex(), ScrollBarY.GetPosition()};
}

void TFormBrush::RestorePatternGroupState(int entry) {
  const TGroupState state = entry >= 0 && entry < static_cast<int>(PatternGroupStates.size())
                                ? PatternGroupStates[static_cast<std::size_t>(entry)]
                                : TGroupState{};
  if (PatternPanel != nullptr) PatternPanel->SetSelected(state.selected);
  FormResize();
  // As in SelectGroup, the position follows the layout that sets the bar's range.
  SetScrollBarPosition(ScrollBarY, state.scroll);
  UpdatePreviewCursors();
}

void TFormBrush::UpdatePatternMoveItems() {
  for (int g = 0; g < kPatternGroupCount; ++g) {
    TMenuItem& item = TextureMoveItems[static_cast<std::size_t>(g)];
    // The pattern groups' own texts, not the brush groups'.
    if (PatternLibrary && g < PatternLibrary->GroupCount()) {
      item.SetCaption(PatternLibrary->GroupTexts()[static_cast<std::size_t>(g)]);
    }
    item.SetEnabled(g != ComboBoxTexture.GetItemIndex());
  }
}

void TFormBrush::DropFiles(const std::vector<std::string>& paths) {
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    // Dropped folders and paths that do not exist are left out.
    if (IsFileExists(path) && !IsFolderExists(path)) files.push_back(path);
  }
  if (files.empty()) return;
  if (PaneMode == 0) {
    // The brush pane takes the first file and ignores the rest; the pattern pane takes them all.
    if (seams_.addBrushFromFile) seams_.addBrushFromFile(files.front());
  } else if (seams_.importPatternFiles) {
    seams_.importPatternFiles(files);
  } else {
    ImportPatternFiles(files);
  }
}

void TFormBrush::BuildPatternMenus() {
  const auto add = &TFormBrush::AddMenuItem;
  add(MainMenuBrush.Items(), TextureItem, "パターン(&P)");
  add(MainMenuBrush.Items(), ViewPatternItem, "表示(&V)");
  add(ViewPatternItem, ViewPatternNormalItem, "通常表示(&N)");
  add(ViewPatternItem, ViewPatternListItem, "リスト表示(&L)");
  add(ViewPatternItem, ViewPatternCatalogueItem, "カタログ表示(&C)");
  add(ViewPatternItem, N4, "-");
  add(ViewPatternItem, ViewPatternPreviewItem, "プレビュー表示(&P)");
  BuildTextureMenu();
  // The pattern menus start hidden; SetPaneMode swaps them with the brush menus.
  TextureItem.SetVisible(false);
  ViewPatternItem.SetVisible(false);
  ViewPatternItem.OnClick = [this] {
    const int mode = PatternPanel != nullptr ? PatternPanel->ViewMode() : PatternViewMode;
    ViewPatternNormalItem.SetChecked(mode == 0);
    ViewPatternListItem.SetChecked(mode == 1);
    ViewPatternCatalogueItem.SetChecked(mode == 2);
    ViewPatternPreviewItem.SetChecked(PatternPreview);
  };
  auto setMode = [this](int mode) {
    // Stored even without a panel, since SetPatternPanel and SaveWindowState read this field.
    PatternViewMode = mode;
    if (PatternPanel != nullptr) PatternPanel->SetViewMode(mode);
    FormResize();
  };
  // Captures setMode by value, because the local lambda is gone by the time the item is clicked.
  ViewPatternNormalItem.OnClick = [setMode] { setMode(0); };
  ViewPatternListItem.OnClick = [setMode] { setMode(1); };
  ViewPatternCatalogueItem.OnClick = [setMode] { setMode(2); };
  ViewPatternPreviewItem.OnClick = [this] {
    PatternPreview = !PatternPreview;
    // The flag is flipped first, as the head height and the layout are worked out from it.
    ApplyPatternPreview();
  };
}

}  // namespace tesk
