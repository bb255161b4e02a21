// The page-creation dialog.
#include "app/TFormPageAdd.h"

#include "app/DialogLayout.h"
#include "core/CFileEnum.h"
#include "core/FileUtil.h"
#include "core/MessageBox.h"
#include "core/PathText.h"
#include "image/NRECT.h"
#include "platform/TextConvert.h"

namespace tesk {
namespace {

// Lets the user choose where a page's document comes from, with the active tab deciding between a
// blank page, a template and a listed .vkp file. Edits, ticks, tab changes and list clicks lead to
// UpdateState, which gathers the controls into one record, has PageAddState judge it, and writes
// back the enabling, the status text and the OK button. List clicks also read a thumbnail, which
// the preview painting composes in one buffer shared by both tabs. The two folders must be set
// before FillFileLists reads them, and showing the form clears the earlier choices.
std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

constexpr int kPreviewLeft = 151;
constexpr int kPreviewTop = 22;
constexpr int kPreviewWidth = 154;
constexpr int kPreviewHeight = 187;
constexpr int kPaperPresets = 4;  // the two papers and their spreads

// The folder's .vkp files by name, shown as engine text beside the real names.
void ListFolder(const std::string& folder, TListBox& list, std::vector<std::string>& names) {
  // The rows and the names are cleared and refilled together, because Chosen uses a row's index to
  // look up the name.
  list.Items().Clear();
  names.clear();
  CFileEnum files;
  files.AddExtension(".vkp");
  files.Enumerate(folder, false);
  for (int i = 0; i < files.GetCount(); ++i) {
    names.push_back(GetFileNameOf(files.GetFile(i)));
    // A name that PathToSjis cannot convert still gets a row through the plain conversion.
    // Skipping it would shift the later rows against their names.
    list.Items().Add(platform::PathToSjis(names.back()).value_or(platform::Utf8ToSjis(names.back())));
  }
}

}  // namespace

TFormPageAdd::TFormPageAdd() {
  MakeDialog(*this, "ページの作成", 400, 338);
  PageControl.SetBounds(8, 8, 384, 245);
  TabSheetNew.SetCaption(Sjis("新規作成"));
  TabSheetTemplate.SetCaption(Sjis("テンプレートから新規作成"));
  TabSheetFile.SetCaption(Sjis("ファイルから作成"));
  // Positions count from each control's parent, so controls on different tabs can share the same
  // numbers, as both lists do at 8, 22.
  PlaceControls({{&CheckBoxProject, 8, 6, 200, 17, "プロジェクト設定を使用"},
                 {&GroupBoxPage, 8, 28, 360, 184, "用紙設定"},
                 {&LabelWidth, 12, 24, 40, 13, "幅"},
                 {&EditWidth, 56, 20, 81, 21},
                 {&ComboBoxX, 144, 20, 69, 21},
                 {&LabelHeight, 12, 52, 40, 13, "高さ"},
                 {&EditHeight, 56, 48, 81, 21},
                 {&ComboBoxY, 144, 48, 69, 21},
                 {&LabelType, 12, 80, 40, 13, "定型"},
                 {&ComboBoxType, 56, 76, 229, 21},
                 {&LabelReso, 12, 108, 40, 13, "解像度"},
                 {&ComboBoxDpi, 56, 104, 81, 21},
                 {&LabelDpi, 144, 108, 30, 13, "dpi"},
                 {&LabelLayer, 12, 136, 40, 13, "レイヤー"},
                 {&ComboBoxLayer, 56, 132, 229, 21},
                 {&LabelTemplate, 8, 6, 137, 13, "テンプレート一覧"},
                 {&ListBoxTemplate, 8, 22, 137, 187},
                 {&PaintBoxTemplate, kPreviewLeft, kPreviewTop, kPreviewWidth, kPreviewHeight},
                 {&LabelVkp, 8, 6, 137, 13, "*.vkp形式ファイル一覧"},
                 {&ListBox, 8, 22, 137, 187},
                 {&PaintBox, kPreviewLeft, kPreviewTop, kPreviewWidth, kPreviewHeight},
                 {&LabelFilename, 8, 264, 60, 13, "ファイル名"},
                 {&EditFilename, 72, 260, 264, 21},
                 {&LabelExt, 344, 264, 40, 13, ".vkp"}});
  CheckBoxProject.SetChecked(true);
  MakeButtons(ButtonOk, ButtonCancel, 120, 290);
  StatusBar.SetSimplePanel(true);

  // LoadFromProject passes the same preset count when it reads the project's fields; the two must
  // agree for the paper type choice to fit.
  Paper.Bind(EditWidth, ComboBoxX, EditHeight, ComboBoxY, ComboBoxType, ComboBoxDpi, ComboBoxLayer, kPaperPresets);
  previewImage_.Resize(kPreviewWidth, kPreviewHeight);
  previewImage_.Fill(0xFFFFFFFFu);

  OnShow = [this] { FormActivate(); };
  PageControl.OnChange = [this] {
    UpdateState();
    PaintPreviews();
  };
  // Ticked again by the user: the project's paper back, edits discarded.
  CheckBoxProject.OnClick = [this] {
    // Only ticking reloads the paper. Unticking keeps the values on screen as a starting point,
    // and before the first LoadFromProject there is nothing to reload.
    if (CheckBoxProject.GetChecked() && project_ != nullptr) LoadFromProject(*project_);
    UpdateState();
  };
  EditFilename.OnChange = [this] { UpdateState(); };
  ListBox.OnClick = [this] { ListBoxClick(); };
  ListBoxTemplate.OnClick = [this] { ListBoxTemplateClick(); };
  PaintBox.OnPaint = [this] { PaintPreview(PaintBox, filePreview_); };
  PaintBoxTemplate.OnPaint = [this] { PaintPreview(PaintBoxTemplate, templatePreview_); };
}

void TFormPageAdd::FillFileLists() {
  const CWaitCursor wait;
  ListFolder(projectFolder, ListBox, fileNames_);
  ListFolder(templateFolder, ListBoxTemplate, templateNames_);
}

void TFormPageAdd::LoadFromProject(const CMangaViewProject& project) {
  // The pointer is kept, not a copy, so the project must stay alive as long as the check box can
  // be ticked.
  project_ = &project;
  TProjectFields fields;
  LoadProjectFields(project, kPaperPresets, fields);
  Paper.Load(fields);
}

void TFormPageAdd::FormActivate() {
  ListBox.SetItemIndex(-1);
  ListBoxTemplate.SetItemIndex(-1);
  // Only the flag is dropped; the old pixels stay but are not painted. This has to come before
  // UpdateState, which takes the flag as the sign that a file is chosen.
  filePreview_.valid = false;
  templatePreview_.valid = false;
  CheckBoxProject.SetChecked(true);
  UpdateState();
}

TPageAddSource TFormPageAdd::Source() const {
  // The indexes follow the order in which the tab sheets are declared. Any other value, such as -1
  // for no page, counts as a new document.
  switch (PageControl.GetActivePageIndex()) {
    case 1: return TPageAddSource::kTemplate;
    case 2: return TPageAddSource::kFile;
    default: return TPageAddSource::kNew;
  }
}

std::string TFormPageAdd::NewFileName() const {
  const std::string typed = EditFilename.GetText();
  // The result is empty in two cases: the typed text is not a valid file name, or it has no
  // file-system form. Otherwise the extension is appended, so "page01" gives "page01.vkp".
  if (!IsValidFileName(typed)) return std::string();
  const auto name = platform::SjisToPath(typed);
  return name ? *name + ".vkp" : std::string();
}

void TFormPageAdd::UpdateState() {
  TPageAddInputs in;
  in.source = Source();
  in.useProject = CheckBoxProject.GetChecked();
  const std::string file = NewFileName();
  // The typed text is passed on only when it makes a usable file name, so the rules see an
  // unusable name as an empty one. The check for a taken name is skipped then too, as it would
  // test the bare folder path.
  in.name = file.empty() ? std::string() : EditFilename.GetText();
  in.nameTaken = !file.empty() && IsFileExists(projectFolder + file);
  in.templateChosen = !ChosenTemplate().empty();
  // A template counts as chosen by its list row alone, but a file only once a thumbnail has been
  // read since the form was shown.
  in.fileChosen = filePreview_.valid;
  const TPageAddState state = PageAddState(in);
  for (TControl* paper : std::initializer_list<TControl*>{
           &GroupBoxPage, &LabelWidth, &LabelHeight, &LabelType, &LabelReso, &LabelDpi, &LabelLayer, &EditWidth,
           &EditHeight, &ComboBoxX, &ComboBoxY, &ComboBoxType, &ComboBoxDpi, &ComboBoxLayer}) {
    paper->SetEnabled(state.paperEnabled);
  }
  for (TControl* row : std::initializer_list<TControl*>{&LabelFilename, &EditFilename, &LabelExt}) {
    row->SetEnabled(state.nameRowEnabled);
  }
  StatusBar.SetSimpleText(platform::Utf8ToSjis(state.status));
  ButtonOk.SetEnabled(state.okEnabled);
}

std::string TFormPageAdd::Chosen(const TListBox& list, const std::vector<std::string>& names) {
  const int index = list.GetItemIndex();
  // An index of -1 means no row is chosen; the upper bound guards against a row without a stored
  // name.
  return index >= 0 && index < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(index)]
                                                               : std::string();
}

std::string TFormPageAdd::ChosenTemplate() const { return Chosen(ListBoxTemplate, templateNames_); }
std::string TFormPageAdd::ChosenFile() const { return Chosen(ListBox, fileNames_); }

void TFormPageAdd::ListBoxClick() { ChooseListEntry(ListBox, fileNames_, projectFolder, filePreview_); }
void TFormPageAdd::ListBoxTemplateClick() {
  ChooseListEntry(ListBoxTemplate, templateNames_, templateFolder, templatePreview_);
}

// A thumbnail that cannot be read leaves the list's previous preview.
void TFormPageAdd::ChooseListEntry(const TListBox& list, const std::vector<std::string>& names,
                                   const std::string& folder, TPreview& preview) {
  const std::string name = Chosen(list, names);
  // The file may have gone since the folder was listed; the click then leaves the preview and the
  // status as they were.
  if (name.empty() || !IsFileExists(folder + name)) return;
  CImage32 thumbnail;
  int width = 0;
  int height = 0;
  if (readers.thumbnail && readers.thumbnail(thumbnail, folder + name, width, height) &&
      thumbnail.GetWidth() > 0 && thumbnail.GetHeight() > 0) {
    NRECT fit;
    FitAspectRect(kPreviewWidth, kPreviewHeight, thumbnail.GetWidth(), thumbnail.GetHeight(), fit);
    // A very flat or narrow thumbnail can shrink below one pixel: 2000 x 5 scaled to 154 wide is
    // about 0.4 high. At least one pixel is kept each way.
    preview.image.Resize(std::max(1, fit.width), std::max(1, fit.height));
    preview.image.Stretch(thumbnail, 1, nullptr);
    preview.valid = true;
    PaintPreviews();
  }
  UpdateState();
}

void TFormPageAdd::PaintPreviews() {
  switch (Source()) {
    case TPageAddSource::kTemplate: PaintPreview(PaintBoxTemplate, templatePreview_); break;
    case TPageAddSource::kFile: PaintPreview(PaintBox, filePreview_); break;
    case TPageAddSource::kNew: break;
  }
}

void TFormPageAdd::PaintPreview(TPaintBox& box, const TPreview& preview) {
  // The buffer serves both tabs, so it is wiped with the checker before each use; without a valid
  // preview the checker alone is shown.
  previewImage_.FillCheckerOffset(0xFFFFFFFFu, 0xFFE0E0E0u, 5, 0, 0);
  if (preview.valid) {
    // Centres the picture in the buffer: one 100 wide in the 154 wide buffer starts at 77 - 50 =
    // 27.
    const int left = previewImage_.GetWidth() / 2 - preview.image.GetWidth() / 2;
    const int top = previewImage_.GetHeight() / 2 - preview.image.GetHeight() / 2;
    previewImage_.BltCopy(left, top, preview.image);
  }
  box.Canvas().Draw(0, 0, previewImage_);
}

}  // namespace tesk
