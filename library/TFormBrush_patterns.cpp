// The brush window's pattern menu: the commands that change the pattern
// library on disk, their menu state and messages, and the preview box's
// press and pointer.
#include "library/TFormBrush.h"

#include "app/DialogLayout.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "core/PathText.h"
#include "library/PatternFile.h"
#include "library/PatternTiles.h"
#include "platform/CommonDialogs.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"

#include <QWidget>

namespace tesk {
namespace {

std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }
// A path that cannot be converted becomes an empty string, so a message box still opens, only
// without the name.
std::string Shown(const std::string& path) { return platform::PathToSjis(path).value_or(std::string()); }

}  // namespace

// Builds the menu once: items appear in the order they are added. Apart from the move items,
// enabled states are not set here, because they depend on the selection and the open document;
// TextureItemClick works them out each time.
void TFormBrush::BuildTextureMenu() {
  const auto add = &TFormBrush::AddMenuItem;
  add(TextureItem, TextureAddFileItem, "ファイルから追加(&F)...");
  add(TextureItem, TextureAddDocumentItem, "編集中のファイルを追加(&C)");
  add(TextureItem, TextureMoveItem, "移動(&M)");
  for (int g = 0; g < kPatternGroupCount; ++g) {
    TMenuItem& item = TextureMoveItems[static_cast<std::size_t>(g)];
    TextureMoveItem.Add(&item);
    // The group number is captured by value, so each item keeps its own; a reference to g would
    // dangle once the loop ends.
    item.OnClick = [this, g] { MovePatternToGroup(g); };
  }
  add(TextureItem, N2, "-");
  add(TextureItem, TextureNameItem, "名前の変更(&N)...");
  add(TextureItem, TextureFolderItem, "フォルダを開く(&O)...");
  add(TextureItem, N5, "-");
  add(TextureItem, TextureDeleteItem, "削除(&D)...");
  UpdatePatternMoveItems();
  TextureItem.OnClick = [this] { TextureItemClick(); };
  TextureAddFileItem.OnClick = [this] { AddPatternFromFile(); };
  TextureAddDocumentItem.OnClick = [this] { TextureAddDocumentItemClick(); };
  TextureNameItem.OnClick = [this] { TextureNameItemClick(); };
  // The library is looked up at the click, not now, so the menu can be built before there is one.
  TextureFolderItem.OnClick = [this] {
    if (PatternLibrary) PatternLibrary->OpenGroupFolder(CurrentPatternGroup());
  };
  TextureDeleteItem.OnClick = [this] { TextureDeleteItemClick(); };
  // One name dialog serves every rename; TextureNameItemClick gives it the pattern's path each
  // time and does nothing without it.
  FormTextureName = std::make_unique<TFormTextureName>(Widget());
}

void TFormBrush::TextureItemClick() {
  const int n = PatternLibrary ? static_cast<int>(PatternLibrary->Patterns.size()) : 0;
  // Group numbers from kPatternGroupCount up count as tone groups. There adding, moving, renaming
  // and deleting are all switched off, while opening the folder stays available.
  const bool tone = CurrentPatternGroup() >= kPatternGroupCount;
  TextureDeleteItem.SetEnabled(n > 0 && !tone);
  TextureNameItem.SetEnabled(n > 0 && !tone);
  TextureMoveItem.SetEnabled(n > 0 && !tone);
  TextureAddFileItem.SetEnabled(!tone);
  std::string name, path;
  // Without the activeDocument function this counts as no open document. Only the name is tested
  // here; the click handler turns away an empty path.
  const bool document = seams_.activeDocument && seams_.activeDocument(name, path);
  TextureAddDocumentItem.SetEnabled(document && name != "Untitled" && !tone);
  UpdatePatternMoveItems();
  TextureFolderItem.SetEnabled(true);
}

// Turns a command's result into at most one message and returns true only for kDone. The failure
// text is UTF-8 and converted here, but takenMessage goes to the dialog unchanged, so callers must
// convert it first. Both are read only for their own result, which is why some callers pass empty
// strings.
bool TFormBrush::ReportPatternCommand(const TPatternCommand& command, const std::string& name, const char* failure,
                                      const std::string& takenMessage, std::uint8_t takenIcon) {
  const platform::TWindowHandle owner = platform_qt::ToWindowHandle(Widget());
  switch (command.result) {
    case TPatternCommandResult::kDone: return true;
    // Nothing was done and nothing went wrong, so the user sees no message, yet the caller still
    // gets false.
    case TPatternCommandResult::kNothing: return false;
    case TPatternCommandResult::kNameTaken:
      MessageDialog(owner, takenMessage, takenIcon, platform::msgbox::kButtonsOk);
      return false;
    case TPatternCommandResult::kBadName:
      MessageDialog(owner, Sjis("不正なファイル名です") + "\n\n" + Shown(name), platform::msgbox::kIconWarning,
                    platform::msgbox::kButtonsOk);
      return false;
    case TPatternCommandResult::kNotAPattern:
      MessageDialog(owner, GetUiMessage(22) + "\n\n" + Shown(name), platform::msgbox::kIconWarning,
                    platform::msgbox::kButtonsOk);
      return false;
    case TPatternCommandResult::kDiskFailed:
      MessageDialog(owner, Sjis(failure) + "\n\n" + Shown(name) + "\n" + platform::Utf8ToSjis(command.error),
                    platform::msgbox::kIconWarning, platform::msgbox::kButtonsOk);
      return false;
  }
  return false;
}

// Brings the window in line with the library after a command, whether it succeeded or not. The
// library's Selected is handed to the view, so a command that changes it has to finish before this
// runs.
void TFormBrush::AfterPatternListChange() {
  if (PatternView && PatternLibrary) PatternView->SetSelected(PatternLibrary->Selected);
  if (PatternPanel != nullptr) PatternPanel->UpdatePreviewImage();
  FormResize();
  SavePatternGroupState();
  UpdatePreviewCursors();
}

// Imports one picture that is already loaded and reports the outcome. It does not refresh the
// window: callers run AfterPatternListChange themselves, so a batch of files costs one refresh.
void TFormBrush::ImportPatternFile(const CImage32& image, const std::string& path) {
  if (!PatternLibrary) return;
  const std::string name = GetFileNameOf(path);
  const TPatternCommand command = PatternLibrary->ImportPatternFile(CurrentPatternGroup(), image, path);
  // Past the name test the next paste reads the file anew, whatever happens next.
  if (command.result == TPatternCommandResult::kDone || command.result == TPatternCommandResult::kDiskFailed) {
    if (seams_.patternAdded) seams_.patternAdded();
  }
  ReportPatternCommand(command, name, "パターンを追加できませんでした", GetUiMessage(23) + "\n\n" + Shown(name),
                       platform::msgbox::kIconInformation);
}

// Each file stands alone: one that cannot be read gets its own message and the loop goes on. With
// three paths and the second unreadable, that is one message here, two imports and a single
// refresh at the end.
void TFormBrush::ImportPatternFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    CImage32 image;
    if (LoadImageFile(image, path, kMaxPatternTilePixels)) {
      ImportPatternFile(image, path);
    } else {
      MessageDialog(platform_qt::ToWindowHandle(Widget()), GetUiMessage(22) + "\n\n" + Shown(GetFileNameOf(path)),
                    platform::msgbox::kIconWarning, platform::msgbox::kButtonsOk);
    }
  }
  AfterPatternListChange();
}

void TFormBrush::AddPatternFromFile() {
  if (CurrentPatternGroup() < 0 || CurrentPatternGroup() >= kPatternGroupCount) return;
  platform::TFileDialogOptions options;
  // In a dialog filter the part before the bar is the text shown and the part after it does the
  // matching.
  options.filter = GetUiMessage(19) +
                   " (*.bmp;*.png;*.tga;*.jpg;*.psd;*.tq2)|*.bmp;*.png;*.tga;*.jpeg;*.jpg;*.psd;*.tq2";
  platform::TFileDialogResult result;
  if (!platform::ShowFileDialog(platform_qt::ToWindowHandle(Widget()), options, result) || result.files.empty()) {
    return;
  }
  // A file that is no picture is dropped without a word.
  CImage32 image;
  // Only the first chosen file is taken, and the same pixel limit applies as for a batch import.
  if (LoadImageFile(image, result.files.front(), kMaxPatternTilePixels)) ImportPatternFile(image, result.files.front());
  AfterPatternListChange();
}

void TFormBrush::TextureAddDocumentItemClick() {
  std::string name, path;
  if (!seams_.activeDocument || !seams_.activeDocument(name, path) || path.empty()) return;
  // The import reads the file at this path, not the open document, so edits that are not yet saved
  // do not reach the pattern.
  ImportPatternFiles({path});
}

void TFormBrush::TextureNameItemClick() {
  if (!PatternLibrary || !PatternView || !FormTextureName) return;
  const int i = PatternView->SelectedIndex();
  if (i < 0 || i >= static_cast<int>(PatternLibrary->Patterns.size())) return;
  // Copied, not referenced: the messages below still need the old path after the rename has
  // changed the list.
  const std::string path = PatternLibrary->Patterns[static_cast<std::size_t>(i)].FilePath;
  TFormTextureName& dialog = *FormTextureName;
  dialog.SetPattern(path);
  dialog.ValidateName();
  // When showNameDialog is set it replaces the modal dialog, and its true counts as OK.
  const bool ok = seams_.showNameDialog ? seams_.showNameDialog(dialog) : ShowModalFrom(dialog, *this) == mrOk;
  if (!ok) return;
  const std::optional<std::string> newName = dialog.NewName();
  // With no usable name the library is never asked; the message shows the pattern's present file
  // name.
  if (!newName) {
    ReportPatternCommand({TPatternCommandResult::kBadName, {}}, GetFileNameOf(path), "", "", 0);
    return;
  }
  const TPatternCommand command = PatternLibrary->RenamePattern(CurrentPatternGroup(), i, *newName);
  ReportPatternCommand(command, GetFileNameOf(path), "パターンの名前を変更できませんでした",
                       Sjis("ファイル名が重複しています"), platform::msgbox::kIconWarning);
  AfterPatternListChange();
}

void TFormBrush::MovePatternToGroup(int group) {
  if (!PatternLibrary || !PatternView) return;
  const int i = PatternView->SelectedIndex();
  if (i < 0 || i >= static_cast<int>(PatternLibrary->Patterns.size())) return;
  // Taken before the move, since afterwards the index may belong to another pattern or to none.
  const std::string name = PatternLibrary->Patterns[static_cast<std::size_t>(i)].FileName;
  const TPatternCommand command = PatternLibrary->MovePatternToGroup(CurrentPatternGroup(), i, group);
  ReportPatternCommand(command, name, "パターンを移動できませんでした", Sjis("移動先に同名のファイルが存在しています"),
                       platform::msgbox::kIconWarning);
  AfterPatternListChange();
}

void TFormBrush::TextureDeleteItemClick() {
  const int g = CurrentPatternGroup();
  if (!PatternLibrary || !PatternView || g < 0 || g >= kPatternGroupCount) return;
  const int i = PatternView->SelectedIndex();
  if (i < 0 || i >= static_cast<int>(PatternLibrary->Patterns.size())) return;
  const std::string name = PatternLibrary->Patterns[static_cast<std::size_t>(i)].FileName;
  // The file name is shown before anything is touched, and any answer but OK leaves the library as
  // it was.
  const std::uint8_t answer =
      MessageDialog(platform_qt::ToWindowHandle(Widget()), GetUiMessage(21) + "\n\n" + Shown(name),
                    platform::msgbox::kIconInformation, platform::msgbox::kButtonsOkCancel);
  if (answer != platform::msgbox::kAnswerOk) return;
  // The library's selection is set to the pattern being deleted first, so the selection that
  // AfterPatternListChange later passes to the view starts from this index and not from an older
  // one.
  PatternLibrary->Selected = i;
  const TPatternCommand command = PatternLibrary->DeletePattern(g, i);
  // A delete has no target name that could be taken, hence the empty text and icon 0.
  ReportPatternCommand(command, name, "パターンを削除できませんでした", "", 0);
  AfterPatternListChange();
}

// A press pastes only while a pattern is selected; -1 means none. UpdatePreviewCursors uses the
// same test for the hand cursor, so keep the two alike.
void TFormBrush::PaintBoxTextureMouseDown() {
  if (PatternPanel != nullptr && PatternPanel->SelectedIndex() != -1 && seams_.pastePattern) seams_.pastePattern();
}

void TFormBrush::UpdatePreviewCursors() {
  const bool brush = GetSelectedBrush() != nullptr;
  PaintBoxBrush.Widget()->setCursor(brush ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
  const bool pattern = PatternPanel != nullptr && PatternPanel->SelectedIndex() != -1;
  PaintBoxTexture.Widget()->setCursor(pattern ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
}

}  // namespace tesk
