// The project commands and the project the program holds.
#include "program/ProjectCommands.h"

#include "app/DocumentReaders.h"
#include "app/DocumentSeams.h"
#include "app/NewDocumentRules.h"
#include "app/TFormNewProject.h"
#include "app/TMainForm.h"
#include "core/CFileEnum.h"
#include "core/MessageBox.h"
#include "core/PathText.h"
#include "platform/CommonDialogs.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"
#include "project/CMangaViewProject.h"

#include <memory>

namespace tesk {
namespace {

namespace mb = platform::msgbox;

void Warn(TMainForm& form, const char* utf8) {
  MessageDialog(platform_qt::ToWindowHandle(form.Widget()), platform::Utf8ToSjis(utf8), mb::kIconWarning,
                mb::kButtonsOk);
}

struct TProjectParts {
  std::unique_ptr<TFormNewProject> dialog;
  CMangaViewProject project;
};

void NewProject(TMainForm& form, TProjectParts& parts) {
  if (!parts.dialog) parts.dialog = std::make_unique<TFormNewProject>();
  TFormNewProject& dialog = *parts.dialog;
  dialog.SetCaption(platform::Utf8ToSjis("プロジェクトの新規作成"));
  dialog.LabelPageNum.SetEnabled(true);
  dialog.ComboBoxPageNum.SetEnabled(true);
  dialog.SetDefaults();
  if (dialog.ShowModal() != mrOk) return;
  CreateProjectFromDialog(form, dialog, parts.project);
}

}  // namespace

bool CreateProjectFromDialog(TMainForm& form, const TFormNewProject& dialog, CMangaViewProject& project) {
  platform::TFileDialogOptions options;
  options.save = true;
  options.defaultExt = ".vkps";
  options.filter = "ケストラウィンドZELプロジェクト (*.vkps)|*.vkps";
  options.overwritePrompt = true;
  platform::TFileDialogResult result;
  if (!platform::ShowFileDialog(platform_qt::ToWindowHandle(form.Widget()), options, result) ||
      result.files.empty()) {
    return false;
  }
  return CreateProjectAt(form, dialog, project, result.files.front());
}

bool CreateProjectAt(TMainForm& form, const TFormNewProject& dialog, CMangaViewProject& project,
                     const std::string& path) {
  const std::string folder = GetFolderOf(path);
  CFileEnum projects;
  projects.AddExtension(".vkps");
  projects.Enumerate(folder, false);
  if (projects.GetCount() > 0) {
    Warn(form, "既存のプロジェクトがあるフォルダには作成できません");
    return false;
  }
  const auto pages = ParseResolutionText(dialog.ComboBoxPageNum.GetText());
  if (!pages || *pages < 1 || *pages > kMaxProjectPages) {
    Warn(form, "ページ数は 1 から 9999 の範囲で指定してください");
    return false;
  }
  // Made on a copy: the open project stays as it was unless the file is written.
  CMangaViewProject made = project;
  dialog.ApplyToProject(true, made);
  made.ResetNombre();
  made.projectPath = path;
  if (!made.SaveXml()) {
    Warn(form, "プロジェクトファイルを書き込めませんでした");
    return false;
  }
  project = std::move(made);
  if (form.Readers().ShowProjectTabs) form.Readers().ShowProjectTabs();
  form.MRUFiles.Add(path);
  form.MRUFolders.Add(folder);
  return true;
}

void InstallProjectCommands(TShellSeams& seams) {
  seams.installWindows.Add([](TMainForm& form) {
    auto parts = std::make_shared<TProjectParts>();
    form.MainSeams.newProject = [&form, parts] { NewProject(form, *parts); };
    TDocumentReaders& readers = form.Readers();
    readers.LoadProjectXml = [parts](const std::string& path, bool& pagesMissing) {
      return parts->project.LoadXml(path, &pagesMissing);
    };
    // The pages left unlinked are not taken: back to the defaults, and
    // without a path, so that no later change writes them over the file.
    readers.ResetProject = [parts] {
      parts->project.Reset();
      parts->project.projectPath.clear();
    };
    form.DocumentSeams.isProjectPage = [parts](const std::string& path) {
      return !parts->project.projectPath.empty() && parts->project.HasPagePath(path);
    };
    // A saved page tells its project its new size and thumbnail.
    form.DocumentSeams.refreshProjectPageOfFile = [parts](const std::string& path) {
      if (parts->project.projectPath.empty()) return;
      bool missing = false;
      parts->project.ReadPageInfo(parts->project.FindPageOfFile(path), &missing);
    };
  });
}

}  // namespace tesk
