// The project dialog.
#include "app/TFormNewProject.h"

#include "app/DialogLayout.h"
#include "app/ProjectDialogRules.h"
#include "platform/TextConvert.h"
#include "project/CMangaViewProject.h"

namespace tesk {
namespace {

// Builds the project dialog and carries values between its controls and a project. The constructor
// lays out the two groups and binds the paper controls to Paper, which then shows, loads and reads
// the paper values. Fields takes a snapshot of the controls; LoadFromProject starts from that
// snapshot and writes the result back, while ApplyToProject hands it to ApplyProjectFields.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

}  // namespace

TFormNewProject::TFormNewProject() {
  MakeDialog(*this, "プロジェクトxxxx", 448, 254);
  GroupProject.SetCaption(Sjis("プロジェクト設定"));
  GroupProject.SetBounds(8, 8, 209, 201);
  GroupPaper.SetCaption(Sjis("用紙設定"));
  GroupPaper.SetBounds(224, 8, 217, 201);
  const std::pair<TLabel*, const char*> labels[] = {
      {&LabelPageNum, "ページ数"}, {&LabelPageBegin, "開始ページ"}, {&LabelFeed, "とじ方"},
      {&LabelWidth, "幅"},         {&LabelHeight, "高さ"},           {&LabelType, "定型"},
      {&LabelReso, "解像度"},      {&LabelDpi, "dpi"},               {&LabelLayer, "レイヤー"}};
  for (const auto& [label, text] : labels) label->SetCaption(Sjis(text));
  LabelPageNum.SetBounds(12, 28, 70, 13);
  ComboBoxPageNum.SetBounds(88, 24, 105, 21);
  for (const char* n : {"15", "19", "31"}) ComboBoxPageNum.Items().Add(n);
  // The starting text 8 is not among the listed counts: unlike ComboBoxFeed, this box is not set
  // to csDropDownList, so its text need not match an item.
  ComboBoxPageNum.SetText("8");
  LabelPageBegin.SetBounds(12, 56, 70, 13);
  ComboBoxPageBegin.SetBounds(88, 52, 105, 21);
  for (const char* n : {"1", "2", "3", "4", "5"}) ComboBoxPageBegin.Items().Add(n);
  ComboBoxPageBegin.SetText("1");
  LabelFeed.SetBounds(12, 84, 70, 13);
  ComboBoxFeed.SetStyle(TComboBoxStyle::csDropDownList);
  ComboBoxFeed.SetBounds(88, 80, 105, 21);
  // The order of these items carries meaning: Fields passes on the bare index, 0 for right binding
  // and 1 for left.
  ComboBoxFeed.Items().Add(Sjis("右とじ (日本の漫画)"));
  ComboBoxFeed.Items().Add(Sjis("左とじ (海外漫画)"));
  ComboBoxFeed.SetItemIndex(0);
  CheckBoxNombre.SetCaption(Sjis("ノンブル出力"));
  CheckBoxNombre.SetBounds(12, 112, 180, 17);

  LabelWidth.SetBounds(12, 28, 40, 13);
  EditWidth.SetBounds(56, 24, 73, 21);
  LabelHeight.SetBounds(12, 56, 40, 13);
  EditHeight.SetBounds(56, 52, 73, 21);
  ComboBoxX.SetBounds(136, 24, 69, 21);
  ComboBoxY.SetBounds(136, 52, 69, 21);
  LabelType.SetBounds(12, 84, 40, 13);
  ComboBoxType.SetBounds(56, 80, 149, 21);
  LabelReso.SetBounds(12, 112, 40, 13);
  ComboBoxDpi.SetBounds(56, 108, 73, 21);
  LabelDpi.SetBounds(136, 112, 30, 13);
  LabelLayer.SetBounds(12, 140, 40, 13);
  ComboBoxLayer.SetBounds(56, 136, 149, 21);
  MakeButtons(ButtonOk, ButtonCancel, 120, 220);

  // Paper works through these controls, so this must come before ShowPreset, Load or Read.
  Paper.Bind(EditWidth, ComboBoxX, EditHeight, ComboBoxY, ComboBoxType, ComboBoxDpi, ComboBoxLayer, 2);
  ComboBoxType.SetItemIndex(0);
}

void TFormNewProject::SetDefaults() {
  Paper.ShowPreset(0);
  ComboBoxType.SetItemIndex(0);
}

void TFormNewProject::LoadFromProject(const CMangaViewProject& project) {
  // Starting from what the controls hold keeps a sensible value in each field that
  // LoadProjectFields leaves alone.
  TProjectFields fields = Fields();
  LoadProjectFields(project, ComboBoxType.Items().Count(), fields);
  // ComboBoxPageNum and ComboBoxPageBegin are not written back, so their text survives a load.
  ComboBoxFeed.SetItemIndex(fields.feed);
  CheckBoxNombre.SetChecked(fields.nombre);
  Paper.Load(fields);
}

TProjectFields TFormNewProject::Fields() const {
  TProjectFields fields;
  // Both page boxes are taken as typed, without a check for a number here.
  fields.pageCount = ComboBoxPageNum.GetText();
  fields.pageBegin = ComboBoxPageBegin.GetText();
  fields.feed = ComboBoxFeed.GetItemIndex();
  fields.nombre = CheckBoxNombre.GetChecked();
  Paper.Read(fields);
  return fields;
}

void TFormNewProject::ApplyToProject(bool setPageCount, CMangaViewProject& project) const {
  ApplyProjectFields(Fields(), setPageCount, project);
}

}  // namespace tesk
