// The File menu: its items and their states, the recent lists, the new
// document from the clipboard, closing and the tablet mapping.
#include "app/DocumentStatus.h"
#include "app/EngineText.h"
#include "app/FileMenuRules.h"
#include "app/SaveFiles.h"
#include "app/TFormNew.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "brush/CMangaControl.h"
#include "core/FileUtil.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "platform/CClipboard.h"
#include "platform/MessageBoxCodes.h"
#include "platform/VirtualKeys.h"
#include "platform_qt/WindowHandle.h"

namespace tesk {
namespace {

namespace mb = platform::msgbox;

// Sets up the File menu and runs its commands. BuildFileMenu creates the items, shortcuts and
// handlers once; FileItemClick, the File item's own OnClick, then gathers the clipboard, document
// and recent-list state and lets ComputeFileMenu decide what is enabled. Several handlers test the
// busy flag and the active document again instead of relying on those item states. Commands that
// live in other windows are reached through MainSeams, whose entries may be empty. The New dialog
// is made on first use by FormNew and kept, so its settings are saved only if it was created.
constexpr std::uint8_t kMsgFromClipboard = 1;   // "クリップボードから作成"
constexpr std::uint8_t kMsgUnsupportedMode = 2; // "未対応の色モードです"
constexpr std::uint8_t kMsgKeepOpacity = 5;     // "不透明度を維持しますか？"

}  // namespace

// The recent-file and recent-folder slots join their submenus here for good; later openings of the
// menu change only captions and visibility.
void TMainForm::BuildFileMenu() {
  AddMenuItems(FileItem, {{&FileNewItem, "新規作成(&N)..."},
                          {&FileNewProjectItem, "新規プロジェクト(&M)..."},
                          {&FileNewClipItem, "クリップボードから新規作成(&B)..."},
                          {&FileLine0, "-"},
                          {&FileOpenItem, "開く(&O)..."},
                          {&FileRecentFileItem, "最近開いたファイル(&F)"},
                          {&FileRecentFolderItem, "最近開いたフォルダ(&D)"},
                          {&FileCloseItem, "閉じる(&C)"},
                          {&FileLine1, "-"},
                          {&FileSaveItem, "保存(&S)"},
                          {&FileSaveAsItem, "名前を付けて保存(&A)..."},
                          {&FileSaveAsFolderItem, "名前を付けて保存(&V)"},
                          {&FileLine2, "-"},
                          {&FileRasterItem, "ラスタライズ(&I)"},
                          {&FileLine3, "-"},
                          {&FilePrintSetItem, "印刷設定(&R)..."},
                          {&FilePrintItem, "印刷(&P)..."},
                          {&FileLine4, "-"},
                          {&FileTwainItem, "TWAIN32機器からの入力(&T)..."},
                          {&FileCaptureItem, "キャプチャ(&K)"},
                          {&FileTabletItem, "タブレットの設定(&W)"},
                          {&FileLine5, "-"},
                          {&FileEnvItem, "環境設定(&E)..."},
                          {&FileQuitItem, "終了(&Q)"}});
  AddMenuItems(FileRasterItem, {{&FileRasterNewItem, "新規画像として書き出す(&N)..."},
                                {&FileRasterCopyItem, "結果をクリップボードにコピー(&C)..."}});
  AddMenuItems(FileCaptureItem, {{&FileCaptureDesktopItem, "デスクトップ画面を5秒後にキャプチャ(&D)"},
                                 {&FileCaptureDeviceItem, "デバイスからの入力(&V)..."}});
  AddMenuItems(FileTabletItem, {{&FileTabletInitItem, "タブレットの初期化(&I) "},
                                {&FileTabletLine1, "-"},
                                {&FileTabletMode0Item, "マッピング・標準(&S)"},
                                {&FileTabletMode1Item, "マッピング・プライマリディスプレイ(&P)"},
                                {&FileTabletLine2, "-"},
                                {&FileTabletMouseItem, "マウス座標を使う (描画位置のずれ対策) (&M)"}});
  // The slots start hidden because they have no caption until FileItemClick runs. Each handler
  // captures its own copy of i and looks the path up at the click, so it follows the list as it is
  // then.
  for (std::size_t i = 0; i < ReOpenItems.size(); ++i) {
    FileRecentFileItem.Add(&ReOpenItems[i]);
    ReOpenItems[i].SetVisible(false);
    ReOpenItems[i].OnClick = [this, i] { ReopenRecentFile(static_cast<int>(i)); };
  }
  // One index serves both folder arrays, so ReSaveFolders must have at least as many slots as
  // ReOpenFolders. Slot 2 in either submenu stands for entry 2 of MRUFolders.
  for (std::size_t i = 0; i < ReOpenFolders.size(); ++i) {
    FileRecentFolderItem.Add(&ReOpenFolders[i]);
    FileSaveAsFolderItem.Add(&ReSaveFolders[i]);
    ReOpenFolders[i].SetVisible(false);
    ReSaveFolders[i].SetVisible(false);
    ReOpenFolders[i].OnClick = [this, i] { OpenFromRecentFolder(static_cast<int>(i)); };
    ReSaveFolders[i].OnClick = [this, i] { SaveAsIntoRecentFolder(static_cast<int>(i)); };
  }
  FileNewItem.SetShortCut(ShortCut('N', ssCtrl));
  FileOpenItem.SetShortCut(ShortCut('O', ssCtrl));
  FileCloseItem.SetShortCut(ShortCut('W', ssCtrl));
  FileSaveItem.SetShortCut(ShortCut('S', ssCtrl));
  FileSaveAsItem.SetShortCut(ShortCut('S', ssCtrl | ssAlt));
  FileRasterNewItem.SetShortCut(ShortCut('R', ssCtrl));
  FileRasterCopyItem.SetShortCut(ShortCut('R', ssCtrl | ssShift));
  FilePrintItem.SetShortCut(ShortCut('P', ssCtrl));
  // Function key codes are consecutive, so F1 + 7 is F8; the 0 means no modifier key.
  FileTabletInitItem.SetShortCut(ShortCut(platform::vk::kF1 + 7, 0));
  FileQuitItem.SetShortCut(ShortCut('Q', ssCtrl));

  FileItem.OnClick = [this] { FileItemClick(); };
  FileNewItem.OnClick = [this] { FileNewItemClick(); };
  FileNewClipItem.OnClick = [this] { FileNewClipItemClick(); };
  FileOpenItem.OnClick = [this] { FileOpenItemClick(); };
  FileCloseItem.OnClick = [this] { FileCloseItemClick(); };
  FileSaveItem.OnClick = [this] {
    FileSaveItemClick();
    ForgetHeldKeys();
  };
  FileSaveAsItem.OnClick = [this] {
    FileSaveAsItemClick();
    ForgetHeldKeys();
  };
  // Commands that come with their own windows reach them through the seams.
  auto later = [this](std::function<void()> TMainWindowSeams::*seam) {
    // The seam is held as a member pointer and read at the click, so one assigned after the menu
    // is built still works. An empty seam does nothing, but the held keys are forgotten all the
    // same.
    return [this, seam] {
      if (MainSeams.*seam) (MainSeams.*seam)();
      ForgetHeldKeys();
    };
  };
  FileNewProjectItem.OnClick = later(&TMainWindowSeams::newProject);
  FileRasterNewItem.OnClick = later(&TMainWindowSeams::rasterizeToNewDocument);
  FileRasterCopyItem.OnClick = later(&TMainWindowSeams::rasterizeToClipboard);
  FilePrintSetItem.OnClick = later(&TMainWindowSeams::printSetup);
  FilePrintItem.OnClick = later(&TMainWindowSeams::print);
  FileTwainItem.OnClick = later(&TMainWindowSeams::scannerInput);
  FileCaptureDesktopItem.OnClick = [this] { FileCaptureDesktopItemClick(); };
  FileCaptureDeviceItem.OnClick = later(&TMainWindowSeams::captureDevice);
  FileTabletInitItem.OnClick = [this] { ReopenTablet(); };
  FileTabletMode0Item.OnClick = [this] { SetTabletMode(0); };
  FileTabletMode1Item.OnClick = [this] { SetTabletMode(1); };
  FileTabletMouseItem.OnClick = [this] { FileTabletMouseItemClick(); };
  FileQuitItem.OnClick = [this] { FileQuitItemClick(); };
}

// Runs when the File item is clicked, so the states are as fresh as that click. Without a
// document, the untitled, writable-name and transform inputs are left as constructed, and
// hasDocument tells ComputeFileMenu so.
void TMainForm::FileItemClick() {
  TFileMenuInput in;
  in.clipboardImage = platform::Clipboard().Has(platform::TClipboardFormat::kDib);
  in.progressShown = IsBusy();
  const TMDIChild* child = ActiveChild();
  in.hasDocument = child != nullptr && child->Engine;
  if (in.hasDocument) {
    // Save goes to the document's own file, as File > Save would write it.
    const std::string file = child->DocumentFile();
    in.untitled = file.empty();
    in.writableName = MangaSystem.IsSavableExt(GetLowerFileExt(file));
    in.pendingTransform = child->View.transformActive;
  }
  in.recentFiles = MRUFiles.GetCount();
  in.recentFolders = MRUFolders.GetCount();
  const TFileMenuState state = ComputeFileMenu(in);
  FileNewClipItem.SetEnabled(state.newFromClipboard);
  FileSaveItem.SetEnabled(state.save);
  FileSaveAsItem.SetEnabled(state.saveAs);
  FileSaveAsFolderItem.SetEnabled(state.saveAsFolder);
  FileCloseItem.SetEnabled(state.close);
  FileRasterNewItem.SetEnabled(state.rasterNew);
  FileRasterCopyItem.SetEnabled(state.rasterCopy);
  FilePrintItem.SetEnabled(state.print);
  FileRecentFileItem.SetEnabled(state.recentFiles);
  FileRecentFolderItem.SetEnabled(state.recentFolders);
  FileTabletMode0Item.SetChecked(TabletMode == 0);
  FileTabletMode1Item.SetChecked(TabletMode == 1);
  FileTabletMouseItem.SetChecked(MangaControl != nullptr && MangaControl->mouseCoordinates);
  // Paths are the file system's bytes; captions are engine text.
  for (std::size_t i = 0; i < ReOpenItems.size(); ++i) {
    const int index = static_cast<int>(i);
    // The number of slots is fixed while the list may be shorter. With 3 recent files, slots 0 to
    // 2 get captions and show; slot 3 onwards is hidden and keeps whatever caption it had.
    const bool shown = index < MRUFiles.GetCount();
    if (shown) ReOpenItems[i].SetCaption(Sjis(RecentFileCaption(index, MRUFiles.GetEntry(index))));
    ReOpenItems[i].SetVisible(shown);
  }
  for (std::size_t i = 0; i < ReOpenFolders.size(); ++i) {
    const int index = static_cast<int>(i);
    const bool shown = index < MRUFolders.GetCount();
    if (shown) {
      // Built once and given to both submenus, because slot i opens from and saves into the same
      // folder.
      const std::string caption = Sjis(RecentFolderCaption(index, MRUFolders.GetEntry(index)));
      ReOpenFolders[i].SetCaption(caption);
      ReSaveFolders[i].SetCaption(caption);
    }
    ReOpenFolders[i].SetVisible(shown);
    ReSaveFolders[i].SetVisible(shown);
  }
}

// An index outside the list, such as -1 or the count itself, returns false with no side effect.
// Otherwise the result is that of the open, and the held keys are forgotten whether it succeeded
// or not.
bool TMainForm::ReopenRecentFile(int index) {
  if (index < 0 || index >= MRUFiles.GetCount()) return false;
  // A copy: a successful open reorders the list.
  const std::string path = MRUFiles.GetEntry(index);
  const bool result = OpenRecentFile(path);
  ForgetHeldKeys();
  return result;
}

bool TMainForm::OpenFromRecentFolder(int index) {
  if (index < 0 || index >= MRUFolders.GetCount()) return false;
  ForgetHeldKeys();
  return ShowOpenDialog(MRUFolders.GetEntry(index));
}

// The item states are only as fresh as the last FileItemClick, so index, busy flag, document and
// pending transform are tested again here. Failing one returns false before any dialog appears.
bool TMainForm::SaveAsIntoRecentFolder(int index) {
  if (index < 0 || index >= MRUFolders.GetCount() || IsBusy()) return false;
  TMDIChild* child = ActiveReadyChild();
  if (child == nullptr || !child->Engine || child->View.transformActive) return false;
  ForgetHeldKeys();
  return child->SaveAsDialog(MRUFolders.GetEntry(index));
}

void TMainForm::FileCloseItemClick() {
  // Nothing uses the pointer after Close, so it does not matter whether the window still exists by
  // then.
  if (TMDIChild* child = ActiveChild()) child->Close();
}

// The seam fills one of the three images and reports which through depth: 1, 8 or 32. The rest of
// the method relies on that pairing.
void TMainForm::FileNewClipItemClick() {
  if (IsBusy()) return;
  const platform::TWindowHandle owner = platform_qt::ToWindowHandle(Widget());
  CImage32 image32;
  CImage8 image8;
  CImage1 image1;
  int depth = 0;
  // A missing seam ends in the same warning as a clipboard image that could not be read, and no
  // document is made.
  if (!MainSeams.pasteClipboardAsNew || !MainSeams.pasteClipboardAsNew(&image32, &image8, &image1, depth)) {
    MessageDialog(owner, GetUiMessage(kMsgUnsupportedMode), mb::kIconWarning, mb::kButtonsOk);
    ForgetHeldKeys();
    return;
  }
  // Another program's alpha is often unset: opaque unless the user keeps it.
  if (depth == 32 && !platform::ClipboardHasOwnImage() &&
      MessageDialog(owner, GetUiMessage(kMsgKeepOpacity), mb::kIconInformation, mb::kButtonsYesNo) !=
          mb::kAnswerYes) {
    // Sets the alpha byte to 255 and leaves the colour alone: 0x00336699 becomes 0xFF336699. Any
    // answer but Yes leads here.
    for (std::uint32_t& pixel : image32.Pixels()) pixel |= 0xFF000000u;
  }
  // Only the image that matches depth is passed, so depth 8 gives null, image8, null. The images
  // are locals of this method, so the new document must not hold on to these pointers.
  TMDIChild* window = NewDocumentFromImage(depth == 32 ? &image32 : nullptr, depth == 8 ? &image8 : nullptr,
                                           depth == 1 ? &image1 : nullptr, MangaSystem.copyDpi);
  if (window != nullptr && window->Engine) {
    if (CMangaLayer* layer = window->Engine->GetCurrentLayer()) layer->SetName(GetUiMessage(kMsgFromClipboard));
  }
  // Reached even when no window came back; only naming the layer depends on success.
  ResizeDocumentWindows();
  ForgetHeldKeys();
}

// The setup below happens on the first call only, so a later change of TemplateFolder does not
// reach a dialog that already exists. Later calls return the same object with its state kept.
TFormNew& TMainForm::FormNew() {
  if (!formNew_) {
    formNew_ = std::make_unique<TFormNew>();
    formNew_->TemplateFolder = TemplateFolder;
    formNew_->ReadThumbnail = [this](CImage32& thumbnail, const std::string& path, int& width, int& height) {
      // The reader is looked up at each call, and an unset one counts as no thumbnail.
      return Readers().LoadPackedDocumentThumbnail &&
             Readers().LoadPackedDocumentThumbnail(thumbnail, path, width, height);
    };
    formNew_->LoadSettings(Config, settingsPaths_.folder + "style.xml");
  }
  return *formNew_;
}

// Tests formNew_ itself, because going through FormNew would create the dialog just to save it.
// The style.xml path must match the one FormNew loads.
void TMainForm::SaveNewDocumentSettings() {
  // Untouched in this run: the stored keys and style.xml stay as they are.
  if (formNew_) formNew_->SaveSettings(Config, settingsPaths_.folder + "style.xml");
}

void TMainForm::FileNewItemClick() {
  if (IsBusy()) return;
  TFormNew& dialog = FormNew();
  dialog.RebuildStyleList();
  // The dialog is reused, so the last style choice would otherwise still be selected. This index
  // is later handed to NewDocument, where -1 means that no style was picked.
  dialog.ComboBoxType.SetItemIndex(-1);
  dialog.ButtonDelete.SetEnabled(false);
  if (dialog.ShowModal() == mrOk) NewDocumentFromDialog();
  ForgetHeldKeys();
}

// Expects the dialog to have just been accepted: FormNew returns the same object the user filled
// in. A template page opens a file; any other page builds a document from the entered values.
void TMainForm::NewDocumentFromDialog() {
  TFormNew& dialog = FormNew();
  if (dialog.IsTemplatePage()) {
    // A template is a starting point: the new document has no file of its own.
    const std::string path = dialog.GetTemplatePath();
    if (path.empty() || !OpenDocument(path, false, true)) return;
    // OpenDocument tells only whether it worked, so the document it opened is picked up as the
    // active child.
    if (TMDIChild* child = ActiveChild(); child != nullptr && child->Engine) {
      child->Engine->name = kUntitledName;
      child->UpdateStatus();
    }
    return;
  }
  std::string message;
  // An empty result means the entries could not be used; the text for the user is then in message.
  const std::optional<TNewDocumentRequest> request = dialog.TakeRequest(message);
  if (!request) {
    MessageDialog(platform_qt::ToWindowHandle(Widget()), message, mb::kIconWarning, mb::kButtonsOk);
    return;
  }
  NewDocument(request->width, request->height, request->dpi, request->kind, dialog.ComboBoxType.GetItemIndex());
}

void TMainForm::FileTabletMouseItemClick() {
  if (MangaControl == nullptr) return;
  MangaControl->mouseCoordinates = !MangaControl->mouseCoordinates;
  // Updated at once, since FileItemClick sets the mark only when the menu is next opened.
  FileTabletMouseItem.SetChecked(MangaControl->mouseCoordinates);
}

void TMainForm::SetTabletMode(int mode) {
  // Any value but 1 becomes 0, so 5 is stored as 0. It must be stored before ReopenTablet, which
  // passes TabletMode on to the tablet. If a stroke has started or no tablet context is open,
  // ReopenTablet returns early and the new mode waits for the next reopening.
  TabletMode = mode == 1 ? 1 : 0;
  ReopenTablet();
  ForgetHeldKeys();
}

}  // namespace tesk
