// The preferences dialog: its pages and its own handlers.
#include "settings/TFormEnv.h"

#include "app/DialogLayout.h"
#include "core/MessageBox.h"
#include "core/PathText.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"
#include "settings/ShortcutActions.h"
#include "settings/ShortcutConflicts.h"
#include "settings/ShortcutKeys.h"
#include "settings/ShortcutTable.h"

#include <QWidget>

#include <string>
#include <vector>

namespace tesk {
namespace {

// The literals in this file are UTF-8 while the controls take engine text, so Japanese captions
// pass through here. Plain ASCII such as "256" or "Shift" is set directly.
std::string Text(const char* utf8) { return platform::Utf8ToSjis(utf8); }

// Without a caption argument the control's text is left as it is, which suits edits, combo boxes
// and controls captioned separately.
void Place(TControl& control, int left, int top, int width, int height, const char* caption = nullptr) {
  control.SetBounds(left, top, width, height);
  if (caption != nullptr) control.SetCaption(Text(caption));
}

// These are the row headings and also the texts that ButtonLabelInitClick puts back, so changing
// one changes both.
constexpr std::array<const char*, 6> kRowLabels{"--", "A", "B", "C", "D", "E"};

}  // namespace

// Lays out the pages, connects the handlers and then makes the first selections. Two independent
// checks run from those handlers: CheckFolderNames sets folderOk_ and UpdateConflictList sets
// conflictsOk_, and both end in UpdateOk, which alone switches the OK button. Nothing here reads
// the key of the selected action; ShowSelectedAction does that.
TFormEnv::TFormEnv() {
  MakeDialog(*this, "環境設定", 323, 326);
  // Qt hides a visible window when its flags change, so this belongs in the constructor, before
  // the dialog is shown.
  Widget()->setWindowFlag(Qt::WindowCloseButtonHint, true);
  Place(PageControl, 0, 0, 323, 269);
  const std::pair<TTabSheet*, const char*> pages[] = {
      {&TabSheetAuto, "自動保存"}, {&TabSheetShortcut, "ショートカット"}, {&TabSheetLabel, "ラベル"},
      {&TabSheetLayer, "レイヤー"}, {&TabSheetOther, "その他"},          {&TabSheetPen, "その他 2"}};
  for (const auto& [page, caption] : pages) page->SetCaption(Text(caption));

  // Automatic saving.
  Place(GroupBoxThumb, 6, 4, 304, 96, "自動サムネイル生成 (vkp形式保存時)");
  Place(CheckBoxThumb, 10, 18, 280, 17, "サムネイルを自動生成する");
  Place(CheckBoxThumbFolder, 10, 40, 130, 17, "フォルダを作成し保存");
  // The box is ticked before its OnClick is assigned below, so no folder check runs on the
  // half-built page.
  CheckBoxThumbFolder.SetChecked(true);
  Place(LabelFolder, 146, 42, 50, 13, "フォルダ名");
  Place(EditFolderThumb, 200, 38, 96, 21);
  EditFolderThumb.SetText("_thumb_");
  Place(LabelLong, 10, 68, 30, 13, "長辺");
  Place(ComboBoxLong, 44, 64, 80, 21);
  for (const char* item : {"1024", "512", "256", "128"}) ComboBoxLong.Items().Add(item);
  ComboBoxLong.SetText("256");
  Place(LabelPixel, 130, 68, 40, 13, "pixel");
  // The casts give the list one element type, since the controls are of different classes.
  for (TControl* c : {static_cast<TControl*>(&CheckBoxThumb), static_cast<TControl*>(&CheckBoxThumbFolder),
                      static_cast<TControl*>(&EditFolderThumb), static_cast<TControl*>(&ComboBoxLong)}) {
    // With ClickFocus these controls take the focus from a mouse click but are skipped by the Tab
    // key.
    c->Widget()->setFocusPolicy(Qt::ClickFocus);
  }
  Place(GroupBoxText, 6, 104, 304, 44, "テキストの自動保存 (vkp形式保存時)");
  Place(CheckBoxText, 10, 18, 290, 17, "テキストオブジェクトの文字列をファイル保存");
  Place(GroupBoxBackup, 6, 152, 304, 72, "自動バックアップ (vkp形式保存時)");
  Place(CheckBoxBackup, 10, 18, 280, 17, "上書き前にバックアップを作る");
  Place(LabelFolderBackup, 10, 44, 50, 13, "フォルダ名");
  Place(EditFolderBackup, 64, 40, 120, 21);
  EditFolderBackup.SetText("_backup_");
  EditFolderBackup.Widget()->setFocusPolicy(Qt::ClickFocus);
  CheckBoxThumb.OnClick = [this] { CheckFolderNames(); };
  // This box has its own handler because it also explains in the status bar where the thumbnail
  // will go.
  CheckBoxThumbFolder.OnClick = [this] { CheckBoxThumbFolderClick(); };
  CheckBoxBackup.OnClick = [this] { CheckFolderNames(); };
  // The check waits for the key to come up, when the typed character is already part of the edit's
  // text.
  EditFolderThumb.OnKeyUp = [this](std::uint16_t&, TShiftState) { CheckFolderNames(); };
  EditFolderBackup.OnKeyUp = [this](std::uint16_t&, TShiftState) { CheckFolderNames(); };

  // Shortcuts.
  Place(LabelAction, 10, 12, 40, 13, "動作");
  Place(ComboBoxAction, 60, 8, 240, 21);
  // A drop-down list takes no typed text, so the selection is one of the items and its index can
  // serve as the action index. The key list below relies on the same for its positions.
  ComboBoxAction.SetStyle(TComboBoxStyle::csDropDownList);
  ComboBoxAction.SetDropDownCount(12);
  Place(LabelKey, 10, 42, 48, 13, "キー設定");
  Place(ComboBoxKey, 60, 38, 150, 21);
  ComboBoxKey.SetStyle(TComboBoxStyle::csDropDownList);
  ComboBoxKey.SetDropDownCount(12);
  for (const TShortcutKey& key : kShortcutKeyList) ComboBoxKey.Items().Add(Text(key.text));
  Place(CheckBoxShift, 220, 40, 70, 17);
  CheckBoxShift.SetCaption("Shift");
  Place(LabelContend, 10, 72, 60, 13, "競合設定");
  Place(MemoContend, 10, 88, 296, 110);
  MemoContend.SetReadOnly(true);
  // Without wrapping, each conflicting pair stays on one line, and long names are reached by
  // scrolling.
  MemoContend.SetWordWrap(false);
  MemoContend.SetScrollBars(TScrollStyle::ssHorizontal);
  Place(ButtonShortcutInit, 10, 206, 150, 25, "全ての設定を初期化");
  ComboBoxAction.OnClick = [this] { ComboBoxActionSelect(); };
  ComboBoxKey.OnClick = [this] { StoreShortcut(); };
  // ShowSelectedAction sets this box from the table; the flag keeps that from being stored as if
  // the user had clicked.
  CheckBoxShift.OnClick = [this] {
    if (!showing_) StoreShortcut();
  };
  ButtonShortcutInit.OnClick = [this] { ButtonShortcutInitClick(); };

  // Group labels, down each column in turn.
  Place(LabelBrush, 40, 8, 80, 13, "ブラシ");
  Place(LabelPattern, 130, 8, 80, 13, "パターン");
  Place(LabelPalette, 220, 8, 80, 13, "パレット");
  for (std::size_t row = 0; row < kRowLabels.size(); ++row) {
    // Rows are 26 apart, from 26 for "--" down to 156 for "E"; the heading sits 4 lower than the
    // edit to line up with its text.
    const int top = 26 + static_cast<int>(row) * 26;
    Place(LabelRows[row], 10, top + 4, 24, 13);
    LabelRows[row].SetCaption(kRowLabels[row]);
    Place(EditBrush[row], 40, top, 84, 21);
    Place(EditPattern[row], 130, top, 84, 21);
    Place(EditPalette[row], 220, top, 84, 21);
  }
  Place(ButtonLabelInit, 220, 186, 84, 25, "初期化");
  ButtonLabelInit.OnClick = [this] { ButtonLabelInitClick(); };

  // Layer name candidates, two to a row.
  Place(GroupBoxLayer, 6, 4, 304, 220, "レイヤー名の候補");
  for (std::size_t i = 0; i < EditLayer.size(); ++i) {
    // An even index goes to the left column and an odd one to the right: 0 is at (10, 20), 1 at
    // (156, 20) and 13 at (156, 188).
    Place(EditLayer[i], 10 + static_cast<int>(i % 2) * 146, 20 + static_cast<int>(i / 2) * 28, 138, 21);
  }

  // Other options.
  Place(LabelFrame, 10, 10, 290, 13, "枠線オブジェクトのマージン (コマ間隔)");
  // Builds one margin row. The up-down starts at 96, exactly where the edit ends (56 + 40), and is
  // tied to it so that both show one number. The range 0 to 100 is set before the starting
  // position.
  const auto margin = [](TLabel& label, const char* caption, TEdit& edit, TUpDown& upDown, int position, int top) {
    Place(label, 20, top + 4, 30, 13, caption);
    Place(edit, 56, top, 40, 21);
    edit.SetImeEnabled(false);
    Place(upDown, 96, top, 16, 21);
    upDown.SetAssociate(&edit);
    upDown.SetMin(0);
    upDown.SetMax(100);
    upDown.SetPosition(position);
  };
  margin(LabelLeftRight, "左右", EditFrameMarginX, UpDownFrameMarginX, 2, 28);
  margin(LabelUpDown, "上下", EditFrameMarginY, UpDownFrameMarginY, 6, 54);
  Place(LabelUnit, 140, 32, 30, 13, "単位");
  Place(ComboBoxFrameMarginUnit, 174, 28, 80, 21);
  ComboBoxFrameMarginUnit.SetStyle(TComboBoxStyle::csDropDownList);
  for (const char* item : {"mm", "pixel"}) ComboBoxFrameMarginUnit.Items().Add(item);
  Place(CheckBoxSkipGrid, 10, 90, 296, 17, "ブラシスナップ中はグリッドを表示しない");
  Place(CheckBoxNavi, 10, 114, 296, 17, "ナビゲータを常に高品質表示 (高負荷)");
  Place(CheckBoxZoomCenter, 10, 138, 296, 17, "常に画面の中心を基準に拡大縮小表示");
  Place(CheckBoxLock, 10, 162, 296, 17, "ファイルのロック機構を有効にする");
  Place(LabelLockUser, 20, 190, 90, 13, "ロックユーザー名");
  Place(EditLockUser, 114, 186, 150, 21);

  // Other options 2.
  Place(LabelTail, 10, 12, 90, 13, "テールスイッチ");
  Place(ComboBoxTail, 10, 30, 290, 21);
  ComboBoxTail.SetStyle(TComboBoxStyle::csDropDownList);
  for (const char* item : {"現在のブラシ設定のまま消しゴムモード", "一時的に消しゴムツールに切り替える"}) {
    ComboBoxTail.Items().Add(Text(item));
  }
  Place(LabelViewRot, 10, 66, 90, 13, "表示の回転角度");
  Place(ComboBoxRotDeg, 104, 62, 60, 21);
  ComboBoxRotDeg.SetStyle(TComboBoxStyle::csDropDownList);
  for (const char* item : {"90", "45", "30", "15"}) ComboBoxRotDeg.Items().Add(item);
  Place(LabelDeg, 170, 66, 20, 13, "度");

  MakeButtons(BitBtnOk, BitBtnCancel, 76, 275);
  // OK is widened to match Cancel: from 76 it ends at 165, which leaves a gap of 3 before Cancel
  // at 168.
  BitBtnOk.SetWidth(89);
  BitBtnCancel.SetBounds(168, 275, 89, 25);
  StatusBar.SetSimplePanel(true);
  OnShow = [this] { FormActivate(); };

  // What the form's creation sets once.
  ComboBoxTail.SetItemIndex(0);
  ComboBoxKey.SetItemIndex(0);
  ComboBoxFrameMarginUnit.SetItemIndex(0);
  // Items are added in index order, because the handlers take the selected item's index as the
  // action index. Sorting this list would assign keys to the wrong actions.
  for (int action = 0; action < kShortcutActionCount; ++action) {
    ComboBoxAction.Items().Add(ActionNameJapanese(static_cast<std::int8_t>(action)));
  }
  ComboBoxAction.SetItemIndex(0);
  PageControl.SetActivePage(&TabSheetAuto);
}

void TFormEnv::FormActivate() {
  // A disabled button cannot take the focus, so it is left where it is while OK is off.
  if (BitBtnOk.GetEnabled()) BitBtnOk.SetFocus();
}

void TFormEnv::CheckBoxThumbFolderClick() {
  // The check comes first because it clears the status bar; the other way round the hint would be
  // wiped at once.
  CheckFolderNames();
  StatusBar.SetSimpleText(Text(CheckBoxThumbFolder.GetChecked() ? "フォルダを作成し、そこに保存します"
                                                                 : "ファイル名_t.png として保存します"));
}

void TFormEnv::CheckFolderNames() {
  const bool thumb = CheckBoxThumb.GetChecked(), folder = CheckBoxThumbFolder.GetChecked();
  CheckBoxThumbFolder.SetEnabled(thumb);
  ComboBoxLong.SetEnabled(thumb);
  EditFolderThumb.SetEnabled(thumb && folder);
  // The result is built anew on each run: it starts as true and either name check can only clear
  // it, so a good thumbnail folder cannot hide a bad backup folder.
  folderOk_ = true;
  StatusBar.SetSimpleText("");
  if (folder && !IsValidFileName(EditFolderThumb.GetText())) {
    folderOk_ = false;
    StatusBar.SetSimpleText("Bad Folder Name");
  }
  const bool backup = CheckBoxBackup.GetChecked();
  EditFolderBackup.SetEnabled(backup);
  if (backup && !IsValidFileName(EditFolderBackup.GetText())) folderOk_ = false;
  UpdateOk();
}

void TFormEnv::ShowSelectedAction() {
  const int action = ComboBoxAction.GetItemIndex();
  bool shift = false;
  // For action 37 with its default key this gives position 27, "Right", and sets shift. With no
  // action selected the index is negative and the result is position 0 without Shift.
  const int position = ShortcutKeyToComboIndex(static_cast<std::int8_t>(action), &shift);
  // Only the user's choices write: a code outside the list shows as "none"
  // and stays in the table until the user picks another key.
  showing_ = true;
  ComboBoxKey.SetItemIndex(position);
  CheckBoxShift.SetChecked(shift);
  showing_ = false;
  // Shift means nothing without a key, so the box is only usable while a listed key is shown.
  CheckBoxShift.SetEnabled(position != 0);
}

void TFormEnv::ComboBoxActionSelect() {
  ShowSelectedAction();
  UpdateConflictList();
}

void TFormEnv::StoreShortcut() {
  const int action = ComboBoxAction.GetItemIndex();
  const int position = ComboBoxKey.GetItemIndex();
  // A combo box without a selection reports a negative index. Leaving here also skips the refresh,
  // since nothing was stored.
  if (action < 0 || action >= kShortcutActionCount || position < 0 || position >= kShortcutKeyCount) return;
  // The choice goes into the global table at once and does not wait for OK. If the user picks
  // "none" while Shift is ticked, the table gets a cleared flag but the box keeps its tick, so the
  // next key picked is stored with Shift again.
  SetShortcutKeyFromComboIndex(action, position, CheckBoxShift.GetChecked());
  CheckBoxShift.SetEnabled(position != 0);
  UpdateConflictList();
}

void TFormEnv::ButtonShortcutInitClick() {
  if (MessageDialog(platform_qt::ToWindowHandle(Widget()), Text("本当に初期化しますか？"),
                    platform::msgbox::kIconInformation,
                    platform::msgbox::kButtonsOkCancel) != platform::msgbox::kAnswerOk) {
    return;
  }
  // The whole global table changes here, not just the action on show, so both the key controls and
  // the conflict list have to be refreshed. The default keys contain no duplicate pair, so the
  // list ends up empty.
  ResetShortcuts();
  ComboBoxAction.SetItemIndex(0);
  ShowSelectedAction();
  UpdateConflictList();
}

void TFormEnv::ButtonLabelInitClick() {
  // Each row gets its own heading in all three columns, so the third row becomes "B" for brush,
  // pattern and palette alike. Only the edits change.
  for (std::size_t row = 0; row < kRowLabels.size(); ++row) {
    EditBrush[row].SetText(kRowLabels[row]);
    EditPattern[row].SetText(kRowLabels[row]);
    EditPalette[row].SetText(kRowLabels[row]);
  }
}

// Has to run after each change to the table; otherwise the list and the OK button would reflect
// the old keys.
void TFormEnv::UpdateConflictList() {
  std::vector<std::string> lines;
  ReportShortcutConflicts(&lines);
  MemoContend.Lines().Clear();
  for (const std::string& line : lines) MemoContend.Lines().Add(line);
  // The collected lines decide, not the memo's content, so the result does not depend on how the
  // control stores its text.
  conflictsOk_ = lines.empty();
  UpdateOk();
}

// Both conditions are combined here so that fixing a folder name cannot enable OK while keys still
// conflict, or the reverse.
void TFormEnv::UpdateOk() { BitBtnOk.SetEnabled(folderOk_ && conflictsOk_); }

// Puts the three columns one after another: brush at 0 to 5, pattern at 6 to 11, palette at 12 to
// 17. Row "B" is therefore found at 2, 8 and 14. The pointers refer to the form's own edits and
// are valid only as long as the form exists.
std::array<TEdit*, 18> TFormEnv::LabelEdits() {
  std::array<TEdit*, 18> edits{};
  for (std::size_t row = 0; row < 6; ++row) {
    edits[row] = &EditBrush[row];
    edits[6 + row] = &EditPattern[row];
    edits[12 + row] = &EditPalette[row];
  }
  return edits;
}

// The order is that of the layout, left to right and then down, so entry 3 is the right-hand edit
// of the second row.
std::array<TEdit*, 14> TFormEnv::LayerEdits() {
  std::array<TEdit*, 14> edits{};
  for (std::size_t i = 0; i < edits.size(); ++i) edits[i] = &EditLayer[i];
  return edits;
}

}  // namespace tesk
