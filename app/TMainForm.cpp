// The main window: construction and start-up, the refresh dispatcher and
// shut-down.
#include "app/TMainForm.h"

#include "app/DocumentStatus.h"
#include "app/EditDialogs.h"
#include "app/EngineText.h"
#include "app/NamingDialogs.h"
#include "app/SelectDialogs.h"
#include "app/SelectRangeWindow.h"
#include "app/TAboutBox.h"
#include "app/TFormAlign.h"
#include "app/TFormColor.h"
#include "app/TFormControl.h"
#include "app/TFormExport.h"
#include "app/TFormGridSet.h"
#include "app/TFormNew.h"
#include "app/TFormNavi.h"
#include "app/TFormProgress.h"
#include "app/TFormTab.h"
#include "app/TFormToolbar.h"
#include "app/TMDIChild.h"
#include "brush/CMangaControl.h"
#include "core/CpuFeatures.h"
#include "core/FileUtil.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "core/PathText.h"
#include "core/TimingRecord.h"
#include "engine/BusyFlag.h"
#include "engine/EngineTypes.h"
#include "engine/UndoExecute.h"
#include "input/CTablet.h"
#include "platform/CClipboard.h"
#include "platform/CUiServices.h"
#include "platform/Clock.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform/VirtualKeys.h"
#include "platform_qt/CCursors.h"
#include "platform_qt/CDesktopServices.h"
#include "platform_qt/CQtUiServices.h"
#include "platform_qt/OnScreen.h"
#include "platform_qt/SysColors.h"
#include "platform_qt/TabletPackets.h"
#include "platform_qt/WindowHandle.h"

#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace tesk {
namespace {

void ArmTimer(TTimer& timer, int interval) {
  timer.SetEnabled(false);  // designed disabled: start-up completion switches them on
  timer.SetInterval(interval);
}

}  // namespace

std::uint32_t GetPanelColor() {
  const TColorRef colour = GetSysColor(COLOR_MENUBAR);  // 0x00BBGGRR
  return 0xFF000000u | (colour & 0xFFu) << 16 | (colour & 0xFF00u) | (colour >> 16 & 0xFFu);
}

TMainForm::TMainForm(const TStartupInfo& startup, TShellSeams seams)
    : TForm(TFormStyle::fsMDIForm), startup_(startup), seams_(std::move(seams)) {
  MainSeams = std::move(seams_.window);
  SetCaption(Sjis(kProductName));
  BuildMenus();
  StatusBar.Panels().Add()->SetWidth(250);
  StatusBar.Panels().Add()->SetWidth(200);
  SetClientSize(1024, 720);
  ArmTimer(TimerWatch, 50);
  ArmTimer(TimerTablet, 100);
  ArmTimer(TimerAnt, 200);
  ArmTimer(TimerCapture, 5000);
  TimerWatch.OnTimer = [this] { TimerWatchTimer(); };
  TimerTablet.OnTimer = [this] { TimerTabletTimer(); };
  TimerAnt.OnTimer = [this] { TimerAntTimer(); };
  TimerCapture.OnTimer = [this] { TimerCaptureTimer(); };
  // Second of the windows: long operations report through it from here on.
  FormProgress = std::make_unique<TFormProgress>();
  if (auto* services = dynamic_cast<platform_qt::CQtUiServices*>(&platform::UiServices())) {
    services->SetProgressWindow(FormProgress.get());
  }
  // The document window's key-down ends with the shortcut actions.
  if (!DocumentSeams.shortcutKey) DocumentSeams.shortcutKey = [this](std::uint16_t) { HandleGlobalShortcuts(); };
  if (!DocumentSeams.progressShown) DocumentSeams.progressShown = [this] { return FormProgress->GetVisible(); };
  // Tab and the shortcuts without a document work from the tool windows too.
  if (!MainSeams.isAppWindowActive) MainSeams.isAppWindowActive = [this] { return IsProgramWindowActive(); };
  // Quitting under a running operation would delete what it works on.
  OnCloseQuery = [this](bool& canClose) {
    if (IsBusy()) canClose = false;
  };
  // The close box and File > Quit end the program through FormClose; an
  // open document window may still refuse the close first.
  OnClose = [this](TCloseAction&) { FormClose(); };
  // The command-line document opens over the window, not before it is there.
  OnShow = [this] {
    platform_qt::RunWhenOnScreen(*Widget(), [this] {
      ArrangeFramedWindows();
      FormActivate();
    });
  };
  InstallDocumentWindowHandlers(*this);
  InstallFileDrop(*this);
  // A closing document window gives up the lock of its file.
  DocumentSeams.removeLockFile = [this](const std::string& path) { RemoveLockFile(path); };
  // Saving is the document window's own.
  DocumentSeams.save = [](TMDIChild& child, const std::string& path, bool addToRecent) {
    return child.Save(path, addToRecent);
  };
  DocumentSeams.saveAs = [](TMDIChild& child) { return child.SaveAs(); };
  windows_.RegisterWindow("TFormExport", [this] { FormExport(); });
  InstallNavigator(*this);
  InstallColorWindow(*this);
  InstallToolbar(*this);
  InstallSnapWindow(*this);
  InstallToolOptions(*this);
  windows_.RegisterWindow("TFormCustomLayer", [this] { FormCustomLayer = std::make_unique<TFormCustomLayer>(); });
  windows_.RegisterWindow("TFormHomo", [this] { FormHomo = std::make_unique<TFormHomo>(); });
  windows_.RegisterWindow("TFormSnapName", [this] { FormSnapName = std::make_unique<TFormSnapName>(); });
  windows_.RegisterWindow("TFormResize2", [this] { FormResize2 = std::make_unique<TFormResize2>(); });
  windows_.RegisterWindow("TFormResample", [this] { FormResample = std::make_unique<TFormResample>(); });
  windows_.RegisterWindow("TFormRasterizeOption",
                          [this] { FormRasterizeOption = std::make_unique<TFormRasterizeOption>(); });
  windows_.RegisterWindow("TFormSelectMode", [this] { FormSelectMode = std::make_unique<TFormSelectMode>(); });
  windows_.RegisterWindow("TFormSelectExtend", [this] { FormSelectExtend = std::make_unique<TFormSelectExtend>(); });
  windows_.RegisterWindow("TFormSelectBorder", [this] { FormSelectBorder = std::make_unique<TFormSelectBorder>(); });
  InstallSettingsDialogs(*this);
  windows_.RegisterWindow("TFormSelectRange", [this] { InstallSelectRangeWindow(); });
  // The toolbar, the layer and brush windows settle a pending transform here.
  MainSeams.confirmPendingTransform = [this] { return ConfirmPendingTransform(); };
  seams_.installWindows(*this);
  FormCreate();
  InstallApplicationHook();
}

void TMainForm::FileSaveItemClick() {
  // A running operation, or a stroke still being drawn, is finished first:
  // the file would hold half of it while the document counts as saved.
  if (IsBusy()) return;
  TMDIChild* child = ActiveReadyChild();
  if (child == nullptr || !child->Engine || child->Event.stroking != 0) return;
  const std::string path = child->DocumentFile();
  if (path.empty()) {
    if (DocumentSeams.saveAs) DocumentSeams.saveAs(*child);
  } else if (DocumentSeams.save) {
    DocumentSeams.save(*child, path, !child->IsProjectPage());
  }
}

void TMainForm::FileSaveAsItemClick() {
  if (IsBusy()) return;
  TMDIChild* child = ActiveReadyChild();
  if (child != nullptr && child->Engine && DocumentSeams.saveAs) DocumentSeams.saveAs(*child);
}

TMainForm::~TMainForm() {
  hook_.reset();
  if (auto* services = dynamic_cast<platform_qt::CQtUiServices*>(&platform::UiServices())) {
    if (services->GetProgressWindow() == FormProgress.get()) services->SetProgressWindow(nullptr);
  }
}

bool TMainForm::IsBusy() const { return IsEngineBusy() || (FormProgress && FormProgress->GetVisible()); }

void TMainForm::CreateTablet() {
  tablet_ = std::make_unique<CTablet>();
  Tablet = tablet_.get();
  platform::TTabletDevice device;
  const bool found = platform_qt::FindPenDevice(device);
  if (!Tablet->Init(found ? &device : nullptr, CTablet::kMapVirtualScreen, platform_qt::TabletScreens())) {
    constexpr std::uint8_t kNoTablet = 28;  // "タブレットは接続されていません"
    StatusBar.Panels().Items(0)->SetText(GetUiMessage(kNoTablet));
    FileTabletItem.SetEnabled(false);  // nothing to set up without a pen
  }
}

void TMainForm::FormCreate() {
  // Before the first blend: the kernels take the vector path from here on.
  ProbeCpuFeatures(GetCpuFeatures());
  GetProfiler()->enabled = 1;
  GetTimingTable()->enabled = 1;
  SetMessageTitle(Sjis(kProductName));
  MangaSystem.view.newView = true;  // the stored settings may turn it off
  FontList.Enumerate(true);
  std::srand(platform::TickMs());

  SettingsFolder = ChooseSettingsFolder(startup_.programFolder, startup_.xdgConfigHome, startup_.home);
  settingsPaths_ = MakeSettingsPaths(SettingsFolder);
  ConfigPath = settingsPaths_.configPath;
  LabelPath = settingsPaths_.labelPath;
  TemplateFolder = settingsPaths_.templateFolder;
  // Before anything is written there: what saves cut short by a kill left.
  RemoveStaleTemporaries(SettingsFolder);
  Config.Load(ConfigPath);  // a missing or damaged file leaves the store empty
  Labels.Load(LabelPath);

  // Hints of the canvas's own keys, which no shortcut action holds.
  ViewRotEndItem.SetCaption(ViewRotEndItem.GetCaption() + Sjis("\t無変換"));
  SelectConvertItem.SetCaption(SelectConvertItem.GetCaption() + Sjis("\tCtrl+レイヤー"));
  SelectConvertAddItem.SetCaption(SelectConvertAddItem.GetCaption() + Sjis("\tCtrl+Shift+レイヤー"));

  MRUFiles.Init(&Config, 16, "Config", "MRUFiles");
  MRUFiles.Load();
  MRUFolders.Init(&Config, 8, "Config", "MRUFolders");
  MRUFolders.Load();

  MangaControl = std::make_unique<CMangaControl>();
  platform_qt::ScreenCursors();  // the tool cursors are in their slots from here on
  CreateTablet();

  if (seams_.loadConfig) seams_.loadConfig(*this);
  // Right after FileLock and FileLockUser: what an earlier run left behind.
  if (seams_.removeLockFiles) seams_.removeLockFiles(*this);
  TabletMode = std::clamp(TabletMode, 0, 1);
  Tablet->Reopen(TabletMode, platform_qt::TabletScreens());
  if (seams_.loadCollections) seams_.loadCollections(*this);
  if (seams_.loadShortcuts) seams_.loadShortcuts(*this, settingsPaths_.shortcutPath);
  if (seams_.applyShortcutCaptions) seams_.applyShortcutCaptions(*this);
}

void TMainForm::AddMenuItems(TMenuItem& parent, std::initializer_list<std::pair<TMenuItem*, const char*>> items) {
  for (const auto& [item, caption] : items) {
    item->SetCaption(Sjis(caption));
    parent.Add(item);
  }
}

void TMainForm::BuildMenus() {
  AddMenuItems(MainMenu.Items(),
        {{&FileItem, "ファイル(&F)"}, {&EditItem, "編集(&E)"}, {&SelectItem, "選択範囲(&S)"},
                    {&FilterItem, "フィルタ(&T)"},
                    {&ViewItem, "表示(&V)"},
                    {&SnapItem, "スナップ(&N)"}, {&WindowItem, "ウィンドウ(&W)"}, {&HelpItem, "ヘルプ(&H)"}});
  BuildFileMenu();

  AddMenuItems(EditItem, {{&EditUndoItem, "取り消し(&Z)"},
                   {&EditRedoItem, "やり直し(&Y)"},
                   {&EditLine1, "-"},
                   {&EditCutItem, "切り取り(&X)"},
                   {&EditCopyItem, "コピー(&C)"},
                   {&EditCopyCombinedItem, "コピー / 統合状態(&B)"},
                   {&EditPasteItem, "貼り付け(&V)..."},
                   {&EditLine2, "-"},
                   {&EditFillItem, "塗りつぶし(&F)"},
                   {&EditFillPatternItem, "パターン塗りつぶし(&P)..."},
                   {&EditClearItem, "クリア(&D)"},
                   {&EditLine3, "-"},
                   {&EditSelectCutItem, "選択範囲で切り抜き(&K)"},
                   {&EditResampleItem, "画像解像度の変更(&R)..."},
                   {&EditResizeItem, "画像サイズの変更(&S)..."},
                   {&EditRotateItem, "画像の回転(&K)"},
                   {&EditLine4, "-"},
                   {&EditLayerCombineItem, "レイヤーの統合(&L)..."},
                   {&EditDraftDeleteItem, "下絵レイヤーを全て削除(&J)"}});
  AddMenuItems(EditRotateItem, {{&EditRotateRightItem, "右に90度回転(&R)"},
                         {&EditRotateLeftItem, "左に90度回転(&L)"},
                         {&EditRotate180Item, "180度回転(&1)"},
                         {&EditRotateMirrorItem, "左右反転(&M)"},
                         {&EditRotateUpsideItem, "上下反転(&U)"}});
  EditUndoItem.SetShortCut(ShortCut('Z', ssCtrl));
  EditRedoItem.SetShortCut(ShortCut('Y', ssCtrl));
  EditCutItem.SetShortCut(ShortCut('X', ssCtrl));
  EditCopyItem.SetShortCut(ShortCut('C', ssCtrl));
  EditCopyCombinedItem.SetShortCut(ShortCut('C', ssCtrl | ssAlt));
  EditPasteItem.SetShortCut(ShortCut('V', ssCtrl));
  EditFillItem.SetShortCut(ShortCut(platform::vk::kInsert, 0));
  EditFillPatternItem.SetShortCut(ShortCut(platform::vk::kInsert, ssShift));
  EditClearItem.SetShortCut(ShortCut(platform::vk::kDelete, 0));
  EditItem.OnClick = [this] { EditItemClick(); };
  EditUndoItem.OnClick = [this] { EditUndoItemClick(); };
  EditRedoItem.OnClick = [this] { EditRedoItemClick(); };
  EditSelectCutItem.OnClick = [this] { RunDocumentCommand(MainSeams.trimDocument); };
  EditDraftDeleteItem.OnClick = [this] { RunDocumentCommand(MainSeams.deleteDraftLayers); };
  EditResampleItem.OnClick = [this] { RunDocumentCommand(MainSeams.resampleDocument); };
  EditResizeItem.OnClick = [this] { RunDocumentCommand(MainSeams.resizeCanvas); };
  EditLayerCombineItem.OnClick = [this] { RunDocumentCommand(MainSeams.combineLayers); };
  EditRotateRightItem.OnClick = [this] { EditRotateItemClick(kRotateRight); };
  EditRotateLeftItem.OnClick = [this] { EditRotateItemClick(kRotateLeft); };
  EditRotate180Item.OnClick = [this] { EditRotateItemClick(kRotateHalf); };
  EditRotateMirrorItem.OnClick = [this] { EditRotateItemClick(kRotateMirror); };
  EditRotateUpsideItem.OnClick = [this] { EditRotateItemClick(kRotateUpsideDown); };
  EditCutItem.OnClick = [this] { EditCutItemClick(); };
  EditFillItem.OnClick = [this] {
    DoEditFill();
    ForgetHeldKeys();
  };
  EditFillPatternItem.OnClick = [this] {
    DoEditFillPattern();
    ForgetHeldKeys();
  };
  EditClearItem.OnClick = [this] {
    DoEditClear();
    ForgetHeldKeys();
  };
  EditCopyItem.OnClick = [this] { EditCopyItemClick(); };
  EditCopyCombinedItem.OnClick = [this] { EditCopyCombinedItemClick(); };
  EditPasteItem.OnClick = [this] { EditPasteItemClick(); };
  BuildSelectMenu();
  BuildFilterMenu();
  BuildWindowMenu();
  BuildViewMenu();
  BuildSnapMenu();

  AddMenuItems(HelpItem, {{&HelpLocalItem, "ヘルプ(&H)..."},
                   {&HelpOnlineItem, "オンラインヘルプ(&O)..."},
                   {&HelpFolderItem, "設定フォルダを開く(&F)..."},
                   {&HelpLine1, "-"},
                   {&HelpVersionItem, "バージョン情報(&V)..."}});
  HelpLocalItem.SetEnabled(false);  // until start-up completes
  HelpLocalItem.SetVisible(false);
  HelpLocalItem.OnClick = [this] { HelpLocalItemClick(); };
  HelpOnlineItem.OnClick = [this] { HelpOnlineItemClick(); };
  HelpFolderItem.OnClick = [this] { HelpFolderItemClick(); };
  HelpVersionItem.OnClick = [this] { HelpVersionItemClick(); };
  HelpItem.OnClick = [this] { HelpOnlineItem.SetEnabled(!OnlineHelpAddress.empty()); };
}

void TMainForm::EditItemClick() {
  TEditMenuInput in;
  in.hasDocument = HasDocument();
  if (in.hasDocument) DescribeActiveDocument(in);
  if (in.hasDocument && !in.progressShown && !in.pendingTransform) {
    platform::TClipboardHeader header;
    in.clipboardXml = ClipboardHasXml();
    in.clipboardImage = platform::Clipboard().Has(platform::TClipboardFormat::kDib);
    in.clipboardObjects = platform::GetClipboardBlock(header, nullptr) &&
                          (header.type == platform::kBlockObjectsCopied || header.type == platform::kBlockObjectsCut);
  }
  const TEditMenuState state = ComputeEditMenu(in);
  EditUndoItem.SetEnabled(state.undo);
  EditRedoItem.SetEnabled(state.redo);
  EditCopyItem.SetEnabled(state.copy);
  EditCopyCombinedItem.SetEnabled(state.copyCombined);
  EditCutItem.SetEnabled(state.cut);
  EditPasteItem.SetEnabled(state.paste);
  EditSelectCutItem.SetEnabled(state.selectCut);
  EditLayerCombineItem.SetEnabled(state.layerCombine);
  EditDraftDeleteItem.SetEnabled(state.draftDelete);
  EditFillItem.SetEnabled(state.fill);
  EditFillPatternItem.SetEnabled(state.fillPattern);
  EditClearItem.SetEnabled(state.clear);
  EditResizeItem.SetEnabled(state.resize);
  EditResampleItem.SetEnabled(state.resample);
  EditRotateItem.SetEnabled(state.rotate);
}

void TMainForm::EditUndoItemClick() { UndoRedo(kUndoMode); }

void TMainForm::EditRedoItemClick() { UndoRedo(kRedoMode); }

void TMainForm::RunDocumentCommand(const std::function<std::uint32_t(TMDIChild&)>& command) {
  TMDIChild* child = ActiveChild();
  if (child == nullptr || !child->Engine || IsBusy() || !command) return;
  RefreshAllWindows(command(*child));
}

void TMainForm::EditRotateItemClick(int code) {
  TMDIChild* child = ActiveChild();
  if (child == nullptr || !child->Engine || IsBusy() || !MainSeams.rotateDocument) return;
  // Lifted pixels would be turned away from the place they return to.
  if (child->View.transformActive || child->View.moveActive) return;
  RefreshAllWindows(MainSeams.rotateDocument(*child, code));
}

void TMainForm::UndoRedo(int mode) {
  TMDIChild* child = ActiveChild();
  if (child == nullptr || !child->Engine || IsBusy()) return;
  // The hand drags move the view under the pointer; a step then would draw
  // into a canvas that is being dragged.
  const CMangaEvent& event = child->Event;
  if (IsKeyDown(platform::vk::kSpace) || event.IsHandScrollActive() || event.IsHandRotateActive()) return;
  // A stroke, a shape being clicked or a pending transform holds pixels
  // that the step does not know about: the menu offers no step then, and
  // neither does any other way here.
  const bool allowed = mode == kUndoMode ? child->CanUndo() : child->CanRedo();
  if (!allowed || child->View.transformActive) return;
  RefreshAllWindows(ExecuteUndoRedo(mode, child->CanvasHandle(), *child->Engine, child->View, child->Undo));
  ForgetHeldKeys();  // redraws the canvas and updates the navigator's buttons
}

namespace {

// Opens the target with the desktop under the wait cursor and tells what the
// desktop could not do: missing names what is not there, failed that nothing
// on this desktop opens it (UTF-8 texts; the target is a path or an address).
void OpenTelling(const TMainForm& form, platform_qt::TOpenResult (*open)(std::string_view),
                 const std::string& target, const char* missing, const char* failed) {
  platform_qt::TOpenResult result;
  {
    const CWaitCursor wait;
    result = open(target);
  }
  if (result == platform_qt::TOpenResult::kOpened) return;
  const char* text = result == platform_qt::TOpenResult::kRefused ? missing : failed;
  MessageDialog(platform_qt::ToWindowHandle(form.Widget()), Sjis(text) + "\n\n" + platform::Utf8ToSjis(target),
                platform::msgbox::kIconWarning, platform::msgbox::kButtonsOk);
}

}  // namespace

void TMainForm::HelpLocalItemClick() {
  OpenTelling(*this, platform_qt::OpenLocalFile, AddTrailingBackslash(startup_.programFolder) + "help/index.html",
              "ヘルプファイルが見つかりません", "ヘルプを開けませんでした (HTMLファイルを開くプログラムがありません)");
}

void TMainForm::HelpOnlineItemClick() {
  OpenTelling(*this, platform_qt::OpenWebAddress, OnlineHelpAddress, "オンラインヘルプのアドレスが正しくありません",
              "オンラインヘルプを開けませんでした (Webブラウザがありません)");
}

void TMainForm::HelpFolderItemClick() {
  OpenTelling(*this, platform_qt::OpenLocalFolder, SettingsFolder, "設定フォルダが見つかりません",
              "設定フォルダを開けませんでした (フォルダを開くプログラムがありません)");
}

void TMainForm::HelpVersionItemClick() {
  TAboutBox about(startup_.programFolder);
  about.ShowModal();
}

TMDIChild* TMainForm::ActiveChild() const {
  auto* child = dynamic_cast<TMDIChild*>(GetActiveMDIChild());
  const bool closed =
      std::any_of(closing_.begin(), closing_.end(), [child](const auto& c) { return c.get() == child; });
  return closed ? nullptr : child;
}

TMDIChild* TMainForm::ActiveReadyChild() const {
  TMDIChild* child = ActiveChild();
  return child != nullptr && child->Ready ? child : nullptr;
}

CMangaViewBCB* TMainForm::ActiveView() const {
  TMDIChild* child = ActiveChild();
  return child != nullptr ? &child->View : nullptr;
}

CMangaUndo* TMainForm::ActiveUndo() const {
  TMDIChild* child = ActiveChild();
  return child != nullptr ? &child->Undo : nullptr;
}

CMangaLayer* TMainForm::ActiveLayer() const {
  TMDIChild* child = ActiveChild();
  return child != nullptr && child->Engine ? child->Engine->GetCurrentLayer() : nullptr;
}

class_array2<CMangaVectorBase, kMaxLayerObjects>* TMainForm::ActiveVectorList() const {
  TMDIChild* child = ActiveChild();
  return child != nullptr && child->Engine ? child->Engine->GetCurrentVectors() : nullptr;
}

CMangaVectorBase* TMainForm::ActiveVector() const {
  auto* list = ActiveVectorList();
  return list != nullptr ? list->objects.GetCurrent() : nullptr;
}

TMDIChild* TMainForm::CreateChildWindow(const std::string& caption) {
  // The window places itself, cascaded by the windows already open.
  auto child = std::make_unique<TMDIChild>(*this);
  child->SetCaption(caption);
  child->Show();
  MdiArea()->setActiveSubWindow(static_cast<QMdiSubWindow*>(child->Widget()));
  // The client takes its size from the layouts at once, so that a first
  // zoom right after the open sees the canvas area the user will see.
  for (QWidget* widget : {child->Widget(), static_cast<QWidget*>(child->MainWindow())}) {
    if (QLayout* layout = widget->layout()) layout->activate();
  }
  child->FormResize();
  documents_.push_back(std::move(child));
  return documents_.back().get();
}

void TMainForm::ReleaseChildWindow(TMDIChild* child) {
  const auto it =
      std::find_if(documents_.begin(), documents_.end(), [child](const auto& c) { return c.get() == child; });
  if (it == documents_.end()) return;
  closing_.push_back(std::move(*it));
  documents_.erase(it);
  // The next watch tick sees a change even when a window made later takes
  // the same address.
  if (LastActiveChild == child) {
    LastActiveChild = nullptr;
    activeChildGone_ = true;
  }
  // The window's own close is still on the stack.
  QMetaObject::invokeMethod(Widget(), [this] { closing_.clear(); }, Qt::QueuedConnection);
}

void TMainForm::ForgetHeldKeys() {
  if (TMDIChild* child = ActiveChild()) {
    // The temporary hand modes end with the forgotten keys.
    child->Event.ResetKeyState(nullptr);
    child->RedrawCanvas();
  }
  if (DocumentSeams.naviButtons) DocumentSeams.naviButtons();
}

void TMainForm::FitZoomOnOpen(TMDIChild& window) {
  CMangaViewInfo& info = window.View.GetInfo();
  if (MangaSystem.fitZoom && window.Engine) {
    const double r = std::min(static_cast<double>(window.View.GetClientWidth()) / window.Engine->GetWidth(),
                              static_cast<double>(window.View.GetClientHeight()) / window.Engine->GetHeight());
    if (r < 1.0) {
      info.SetZoom(r);
      int step = 0;
      bool exact = false;
      info.FindZoomStep(info.zoom, &step, &exact);  // the step at or below: the canvas still fits
      info.SetZoom(info.GetZoomStep(step));
    }
  }
  window.View.CenterCanvas();
  window.Ready = true;
}

void TMainForm::FinishDocumentOpen(TMDIChild* window, const std::string& path, bool addToRecent) {
  if (window == nullptr) return;
  FitZoomOnOpen(*window);
  ResizeDocumentWindows();
  if (addToRecent) {
    MRUFiles.Add(path);
    MRUFolders.Add(GetFolderOf(path));
  }
  window->SetDocumentFile(path);
  window->MarkSaved();
}

TFormExport& TMainForm::FormExport() {
  if (!formExport_) {
    formExport_ = std::make_unique<TFormExport>();
    formExport_->DocumentSize = [this](int& width, int& height) {
      const TMDIChild* child = ActiveChild();
      if (child == nullptr || !child->Engine) return false;
      width = child->Engine->GetWidth();
      height = child->Engine->GetHeight();
      return true;
    };
  }
  return *formExport_;
}

void TMainForm::ResizeDocumentWindows() {
  if (!HasDocument()) return;
  for (const TRefreshEffect effect :
       {TRefreshEffect::DocumentLayout, TRefreshEffect::NaviLayout, TRefreshEffect::LayerLayout,
        TRefreshEffect::ObjectLayout}) {
    const std::function<void()> handler = refreshHandlers_[static_cast<std::size_t>(effect)];
    if (handler) handler();
  }
}

bool TMainForm::HasDocument() const { return HasActiveDocument ? HasActiveDocument() : ActiveChild() != nullptr; }

void TMainForm::SetRefreshHandler(TRefreshEffect effect, std::function<void()> handler) {
  refreshHandlers_.at(static_cast<std::size_t>(effect)) = std::move(handler);
}

void TMainForm::RefreshAllWindows(std::uint32_t flags) {
  if (flags == 0) return;
  ForEachRefreshEffect(flags, HasDocument(), [this](TRefreshEffect effect) {
    // Copied: a handler may replace itself while it runs.
    const std::function<void()> handler = refreshHandlers_[static_cast<std::size_t>(effect)];
    if (handler) handler();
  });
}

void TMainForm::SaveSettings() {
  windows_.WriteSettings(Config);
  if (seams_.saveConfig) seams_.saveConfig(*this);
  if (seams_.saveCollections) seams_.saveCollections(*this);
  MRUFiles.Save();
  MRUFolders.Save();
  SaveNewDocumentSettings();
  // Each store goes to a temporary file renamed over the old one: a failed
  // write keeps the settings of the last save.
  Config.Save(ConfigPath);
  Labels.Save(LabelPath);
  if (seams_.saveShortcuts) seams_.saveShortcuts(*this, settingsPaths_.shortcutPath);
}

void TMainForm::FormActivate() {
  if (!FirstActivate) return;
  FirstActivate = false;  // whether or not anything opens: a later activation does not try again
  const std::string& path = startup_.argument;
  if (path.empty() || !IsFileExists(path) || IsFolderExists(path)) return;
  if (seams_.openDocument) seams_.openDocument(*this, path, true, false);
}

void TMainForm::OpenHandedOver(const std::string& path) { OpenOrQueue(path); }

void TMainForm::FormClose() {
  if (closed_) return;
  closed_ = true;
  TimerWatch.SetEnabled(false);
  TimerAnt.SetEnabled(false);
  TimerTablet.SetEnabled(false);
  TimerCapture.SetEnabled(false);  // a capture due now would find the owned objects gone

  SaveSettings();
  if (seams_.removeLockFiles) seams_.removeLockFiles(*this);
  // The tool windows go with the main window (their places are stored): a
  // shown one would hold the application open, as its close only hides it.
  for (TForm* tool :
       std::initializer_list<TForm*>{FormNavi.get(), FormColor.get(), FormToolbar.get(), FormAlign.get(),
                                     FormControl.get()}) {
    if (tool != nullptr) tool->Widget()->hide();
  }

  // The document windows outlive this call (and still get the events the
  // toolkit had queued, such as the release of the quit key): they let go
  // of the controls and the tablet before these are freed.
  for (int i = 0; i < GetMDIChildCount(); ++i) {
    if (auto* child = dynamic_cast<TMDIChild*>(GetMDIChild(i))) child->ReleaseSharedTools();
  }
  MangaControl.reset();
  Tablet = nullptr;
  tablet_.reset();
  if (TForm* child = ActiveChild(); child != nullptr && child->Widget()->isMaximized()) {
    child->Widget()->showNormal();
  }
}

}  // namespace tesk
