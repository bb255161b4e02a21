// The project outputs and the page-number style dialog.
#include "program/ProjectExport.h"

#include "app/DialogLayout.h"
#include "app/DocumentWriters.h"
#include "app/EditDialogs.h"
#include "app/ProjectPrint.h"
#include "app/TFormPrintOut.h"
#include "app/TFormProjectExport.h"
#include "app/TFormProjectWeb.h"
#include "app/TMainForm.h"
#include "core/MessageBox.h"
#include "core/PathText.h"
#include "engine/CMangaEngine.h"
#include "platform/CUiServices.h"
#include "platform/MessageBoxCodes.h"
#include "platform/PrinterDevice.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"
#include "project/CMangaViewProject.h"
#include "project/ProjectExport.h"
#include "view/CMangaView.h"

#include <functional>
#include <memory>
#include <string>

namespace tesk {
namespace {

namespace mb = platform::msgbox;

platform::TWindowHandle Owner(TMainForm& form) { return platform_qt::ToWindowHandle(form.Widget()); }

// The project the outputs work on; none while a long operation (an export
// among them) lets the message loop run.
CMangaViewProject* OpenProject(TMainForm& form) {
  if (form.IsBusy()) return nullptr;
  // Taken straight from the readers, with no project made on demand: without one there is nothing
  // to output.
  CMangaViewProject* project = form.Readers().Project;
  // An empty projectPath counts as no project, so a project that was reset and lost its path gives
  // null here as well.
  return project != nullptr && !project->projectPath.empty() ? project : nullptr;
}

// The folder the pages go to, ending in "/", after the overwrite question
// when any page's numbered name is there already; empty when the user
// cancelled either.
std::string ChooseOutputFolder(TMainForm& form, const CMangaViewProject& project, std::string (*name)(int)) {
  // The name function has to be the one that fits the kind of file being exported, since the
  // overwrite question looks for exactly the names it produces.
  const std::string chosen =
      platform::UiServices().BrowseForFolder(Owner(form), platform::Utf8ToSjis("フォルダを選択してください"));
  if (chosen.empty()) return std::string();
  const std::string folder = AddTrailingBackslash(chosen);
  // Asked once for the whole folder, and only when a file would be replaced. Any answer but OK
  // gives the empty string, which callers treat like a cancelled folder choice.
  if (AnyPageFileExists(project, folder, name) &&
      MessageDialog(Owner(form), platform::Utf8ToSjis("ファイルを上書きしてしまいますが、よろしいですか？"),
                    mb::kIconWarning, mb::kButtonsOkCancel) != mb::kAnswerOk) {
    return std::string();
  }
  return folder;
}

// The pages counted in the progress window, which tells the time left;
// Cancel there stops the export once the pages under way are written.
bool ReportPages(int done, int total) {
  // Looked up on every call. With no callback set the answer is true, so the export goes on
  // unreported; otherwise the callback's own answer decides, false meaning stop.
  const ProgressCallback progress = GetProgressCallback();
  ProgressInfo info;
  info.kind = 3;
  info.done = done;
  info.total = total;
  return progress == nullptr || progress(info);
}

// The export run with the progress window; the pages that could not be
// written are told once at the end.
TPageExportSeams ExportSeamsOf(TMainForm& form) {
  // The seams point into the form (Align, MangaSystem, FontList), so they must not outlive it;
  // they are built afresh for each run.
  TPageExportSeams seams;
  seams.snap = &form.Align;
  seams.system = &form.MangaSystem;
  seams.fonts = &form.FontList;
  seams.nombre = DefaultNombreRender(form.FontList);
  seams.thumbnail = [](CMangaEngine& document, CImage32& thumbnail) { RenderDocumentThumbnail(&document, &thumbnail); };
  seams.encoder = form.Writers().EncodeThumbnailJpeg;
  seams.progress = &ReportPages;
  return seams;
}

void TellFailures(TMainForm& form, int failed, const char* utf8) {
  // The count is put directly before the text, so the text passed in starts with its own space.
  // With 3 failures the message begins "3 ページ"; with none nothing is shown.
  if (failed > 0) {
    MessageDialog(Owner(form), platform::Utf8ToSjis(std::to_string(failed) + utf8), mb::kIconWarning,
                  mb::kButtonsOk);
  }
}

void RunExport(TMainForm& form, const CMangaViewProject& project, const TPageExportOptions& options) {
  const TPageExportSeams seams = ExportSeamsOf(form);
  TPageExportResult result;
  {
    // The inner block ends the progress scope before TellFailures opens its message box. The
    // result is declared outside so that it survives the block.
    const CProgressScope progress(true);
    // Reports 0 of the total before the first page is started. The total follows withEmpty: it
    // counts the pages selected for output, not all pages of the project.
    ReportPages(0, static_cast<int>(SelectOutputPages(project, options.withEmpty).size()));
    result = ExportProjectPages(project, options, seams);
  }
  TellFailures(form, result.failed, " ページのファイルを書き込めませんでした");
}

void ExportPsd(TMainForm& form, bool withEmpty) {
  const CMangaViewProject* project = OpenProject(form);
  if (project == nullptr) return;
  TPageExportOptions options;
  options.kind = TPageFileKind::kPsd;
  options.folder = ChooseOutputFolder(form, *project, &PageFileNamePsd);
  if (options.folder.empty()) return;
  TPsdDialogChoice choice;
  // A program without this writer ends the command here, just as a cancelled dialog does; the
  // chosen folder has not been written to yet.
  if (!form.Writers().ShowProjectPsdOptions || !form.Writers().ShowProjectPsdOptions(choice)) return;
  options.withEmpty = withEmpty;
  options.compress = choice.compress;
  options.forceColour = choice.color;
  options.ignoreHalftone = choice.halftone;
  // Only index 1 gives grey; every other index leaves it off.
  options.grey = choice.bppIndex == 1;
  RunExport(form, *project, options);
}

// The dialogs of the outputs, made with the other windows and kept for the run.
struct TExportDialogs {
  // Both stay null until the window registration's makers have run, which is why the commands test
  // them before use.
  std::unique_ptr<TFormProjectWeb> web;
  std::unique_ptr<TFormProjectExport> style;
};

void EditStyle(TMainForm& form, TExportDialogs& dialogs, const std::function<void()>& refreshCurrentPage) {
  CMangaViewProject* project = OpenProject(form);
  if (project == nullptr || !dialogs.style) return;
  // Set at each opening because the dialog is kept for the run and would otherwise still hold the
  // callback of the previous call.
  dialogs.style->RefreshCurrentPage = refreshCurrentPage;
  if (!EditNombreStyle(*dialogs.style, form, *project)) {
    MessageDialog(Owner(form), platform::Utf8ToSjis("プロジェクトファイルを書き込めませんでした"), mb::kIconWarning,
                  mb::kButtonsOk);
  }
}

void ExportWeb(TMainForm& form, TExportDialogs& dialogs, bool withEmpty) {
  const CMangaViewProject* project = OpenProject(form);
  if (project == nullptr || !dialogs.web) return;
  TPageExportOptions options;
  options.kind = TPageFileKind::kPng;
  options.folder = ChooseOutputFolder(form, *project, &PageFileNamePng);
  // The dialog fills in the same options that already carry the kind and folder. withEmpty is set
  // after it, so the menu's choice stands whatever the dialog left there.
  if (options.folder.empty() || !AskWebOptions(*dialogs.web, form, *project, options)) return;
  options.withEmpty = withEmpty;
  RunExport(form, *project, options);
}

}  // namespace

void PrintProject(TMainForm& form, platform::CPrinterDevice& printer, bool withEmpty) {
  const CMangaViewProject* project = OpenProject(form);
  if (project == nullptr || !form.FormRasterizeOption) return;
  platform::TPrinterCaps caps;
  // Asked before any dialog opens, so the user makes no choices for a printer that does not
  // answer. The caps themselves are not used further here.
  if (!printer.GetCaps(caps)) {
    MessageDialog(Owner(form), platform::Utf8ToSjis("プリンタが取得できませんでした"), mb::kIconWarning,
                  mb::kButtonsOk);
    return;
  }
  TFormRasterizeOption& choice = *form.FormRasterizeOption;
  choice.PrepareForPrint();
  if (ShowModalFrom(choice, form) != mrOk) return;
  TPageExportOptions options;
  options.withEmpty = withEmpty;
  options.forceColour = choice.CheckBoxColor.GetChecked();
  options.ignoreHalftone = choice.CheckBoxHalftone.GetChecked();
  TFormPrintOut dialog;
  bool prepared = false;
  {
    // The dialog previews the first page with a document on the paper.
    const CProgressScope progress;
    // The sample document lives only in this block and is gone when the dialog is shown, so
    // Prepare has to take all it needs from it.
    CMangaEngine sample(&form.Align, &form.MangaSystem);
    // With no page to preview, GetPage may give null; an empty file name is then passed on.
    const CMangaPage* first = project->GetPage(FirstPageWithFile(*project));
    LoadPageDocument(*project, sample, first != nullptr ? first->filename : std::string(), &form.FontList, nullptr);
    prepared = dialog.Prepare(printer, sample, Owner(form));
  }
  if (!prepared) return;
  // The copy count is shown as 1 and locked, matching the SetCopies(1) below.
  dialog.UpDownNum.SetPosition(1);
  dialog.UpDownNum.SetEnabled(false);
  dialog.EditNum.SetEnabled(false);
  if (ShowModalFrom(dialog, form) != mrOk) return;
  printer.SetCopies(1);
  TPageExportResult result;
  {
    const CProgressScope progress;
    // Runs under a progress scope of its own, which closes before the failures are told.
    result = PrintProjectPages(*project, printer, dialog.Geometry, dialog.Placement(), options, ExportSeamsOf(form),
                               GetProgressCallback());
  }
  TellFailures(form, result.failed, " ページを印刷できませんでした");
}

void InstallProjectExport(TShellSeams& seams) {
  seams.installWindows.Add([](TMainForm& form) {
    // Shared by the makers and the commands below, so the dialogs live as long as any of these
    // lambdas does.
    auto dialogs = std::make_shared<TExportDialogs>();
    form.Windows().RegisterWindow("TFormProjectWeb", [dialogs] { dialogs->web = std::make_unique<TFormProjectWeb>(); });
    form.Windows().RegisterWindow("TFormProjectExport", [dialogs, &form] {
      dialogs->style = std::make_unique<TFormProjectExport>(form.FontList);
    });
    form.MainSeams.editProjectNombre = [&form, dialogs](const std::function<void()>& refreshCurrentPage) {
      EditStyle(form, *dialogs, refreshCurrentPage);
    };
    // Needs none of the kept dialogs: the PSD options are asked through the form's writers.
    form.MainSeams.exportProjectPsd = [&form](bool withEmpty) { ExportPsd(form, withEmpty); };
    form.MainSeams.exportProjectWeb = [&form, dialogs](bool withEmpty) { ExportWeb(form, *dialogs, withEmpty); };
  });
}

}  // namespace tesk
