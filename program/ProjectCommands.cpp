// The project commands and the project the program holds.
#include "program/ProjectCommands.h"

#include "app/DocumentReaders.h"
#include "app/DialogLayout.h"
#include "app/DocumentSeams.h"
#include "app/NewDocumentRules.h"
#include "app/ProjectDialogRules.h"
#include "app/TFormNewProject.h"
#include "app/TFormPageAdd.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
#include "core/FileUtil.h"
#include "core/CFileEnum.h"
#include "core/MessageBox.h"
#include "core/PathText.h"
#include "platform/CommonDialogs.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/WindowHandle.h"
#include "engine/EngineTypes.h"
#include "project/CMangaViewProject.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace tesk {
namespace {

namespace mb = platform::msgbox;

void Warn(TMainForm& form, const char* utf8) {
  MessageDialog(platform_qt::ToWindowHandle(form.Widget()), platform::Utf8ToSjis(utf8), mb::kIconWarning,
                mb::kButtonsOk);
}

struct TProjectParts {
  std::unique_ptr<TFormNewProject> dialog;
  std::unique_ptr<TFormPageAdd> pageAdd;
  // The project of a program without a layer window, made on first use.
  std::unique_ptr<CMangaViewProject> standalone;
};

// The layer window's project, which it shows on its project tab.
CMangaViewProject& ProjectOf(TMainForm& form, TProjectParts& parts) {
  if (form.Readers().Project != nullptr) return *form.Readers().Project;
  if (!parts.standalone) parts.standalone = std::make_unique<CMangaViewProject>();
  return *parts.standalone;
}

TFormNewProject& ProjectDialog(TProjectParts& parts) {
  if (!parts.dialog) parts.dialog = std::make_unique<TFormNewProject>();
  return *parts.dialog;
}

TFormPageAdd& PageAddDialog(TProjectParts& parts) {
  if (!parts.pageAdd) parts.pageAdd = std::make_unique<TFormPageAdd>();
  return *parts.pageAdd;
}

std::string ProjectFolder(const CMangaViewProject& project) {
  return AddTrailingBackslash(GetFolderOf(project.projectPath));
}

// The window showing the document at path focused; false when none shows it.
bool FocusDocumentWindow(TMainForm& form, const std::string& path) {
  const std::string target = GetCanonicalPath(path);
  const std::vector<TMDIChild*> order = form.DocumentWindowsInOrder();
  const auto found = std::find_if(order.begin(), order.end(),
                                  [&](const TMDIChild* child) { return child->DocumentFile() == target; });
  if (found == order.end()) return false;
  form.ActivateDocumentWindow(static_cast<int>(found - order.begin()));
  return true;
}

// The project changed on a copy and written: only a written change is kept.
template <typename F>
bool ChangeProject(TMainForm& form, CMangaViewProject& project, F change) {
  CMangaViewProject changed = project;
  change(changed);
  if (!changed.SaveXml()) {
    Warn(form, "プロジェクトファイルを書き込めませんでした");
    return false;
  }
  project = std::move(changed);
  if (form.Readers().ShowProjectTabs) form.Readers().ShowProjectTabs();
  return true;
}

void EditProperties(TMainForm& form, TProjectParts& parts) {
  CMangaViewProject& project = ProjectOf(form, parts);
  if (project.projectPath.empty()) return;
  TFormNewProject& dialog = ProjectDialog(parts);
  dialog.SetCaption(platform::Utf8ToSjis("プロジェクト設定"));
  dialog.LabelPageNum.SetEnabled(false);
  dialog.ComboBoxPageNum.SetEnabled(false);
  dialog.LoadFromProject(project);
  dialog.ComboBoxPageNum.SetText(std::to_string(project.GetPageCount()));
  dialog.ComboBoxPageBegin.SetText(std::to_string(project.begin));
  dialog.ComboBoxFeed.SetItemIndex(project.dir);
  // Above the main window, as every dialog, though its menu is the layer window's.
  if (ShowModalFrom(dialog, form) != mrOk) return;
  ApplyProjectProperties(form, dialog, project);
}

// A page without a document (and not the second half of a spread) gets one
// through the page-creation dialog.
bool AddPage(TMainForm& form, TProjectParts& parts, int index) {
  CMangaViewProject& project = ProjectOf(form, parts);
  const CMangaPage* page = project.GetPage(index);
  if (project.projectPath.empty() || page == nullptr || page->HasFile()) return false;
  if (const int partner = project.SpreadPartner(index); partner != -1 && project.GetPage(partner)->spread) {
    return false;
  }
  TFormPageAdd& dialog = PageAddDialog(parts);
  dialog.projectFolder = ProjectFolder(project);
  dialog.templateFolder = form.TemplateFolder;
  dialog.FillFileLists();
  dialog.LoadFromProject(project);
  dialog.EditFilename.SetText(PageFileNumber(project.begin + index));
  if (ShowModalFrom(dialog, form) != mrOk) return false;
  // A file of the folder is only linked: no window comes up for it.
  return CreatePageDocument(form, dialog, project, index) && dialog.Source() != TPageAddSource::kFile;
}

// The page's document brought up: focused when a window shows it, opened
// otherwise, made or linked when the page has none. True when a window was
// opened or made for it.
bool OpenOrCreatePage(TMainForm& form, TProjectParts& parts, int index) {
  const CMangaViewProject& project = ProjectOf(form, parts);
  const CMangaPage* page = project.GetPage(index);
  if (project.projectPath.empty() || page == nullptr) return false;
  if (!page->HasFile()) return AddPage(form, parts, index);
  const std::string path = ProjectFolder(project) + page->filename;
  return !FocusDocumentWindow(form, path) && form.OpenDocument(path, false, false);
}

void NewProject(TMainForm& form, TProjectParts& parts) {
  TFormNewProject& dialog = ProjectDialog(parts);
  dialog.SetCaption(platform::Utf8ToSjis("プロジェクトの新規作成"));
  dialog.LabelPageNum.SetEnabled(true);
  dialog.ComboBoxPageNum.SetEnabled(true);
  dialog.SetDefaults();
  if (dialog.ShowModal() != mrOk) return;
  CreateProjectFromDialog(form, dialog, ProjectOf(form, parts));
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
  if (!DialogPageCount(dialog.ComboBoxPageNum.GetText())) {
    Warn(form, "ページ数は 1 から 999 の範囲で指定してください");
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

bool ApplyProjectProperties(TMainForm& form, const TFormNewProject& dialog, CMangaViewProject& project) {
  return ChangeProject(form, project, [&](CMangaViewProject& p) { dialog.ApplyToProject(false, p); });
}

bool CreatePageDocument(TMainForm& form, const TFormPageAdd& dialog, CMangaViewProject& project, int index) {
  if (project.GetPage(index) == nullptr || project.projectPath.empty()) return false;
  const std::string folder = ProjectFolder(project);
  std::string name;
  switch (dialog.Source()) {
    case TPageAddSource::kFile:
      name = dialog.ChosenFile();
      if (!IsBarePageName(name)) return false;
      break;
    case TPageAddSource::kNew: {
      name = dialog.NewFileName();
      if (name.empty() || IsFileExists(folder + name)) return false;
      const auto side = [](double pixels) {
        return static_cast<int>(std::trunc(std::clamp(pixels, 1.0, static_cast<double>(kMaxCanvasSide))));
      };
      const int dpi = ParseResolutionText(dialog.ComboBoxDpi.GetText()).value_or(600);
      const int layer = dialog.ComboBoxLayer.GetItemIndex();
      form.NewDocument(side(dialog.Paper.SizeEdit.WidthPixels), side(dialog.Paper.SizeEdit.HeightPixels),
                       std::clamp(dpi, 1, kMaxDpi), layer >= 1 && layer <= 3 ? layer : kLayerKind1,
                       dialog.ComboBoxType.GetItemIndex());
      TMDIChild* child = form.ActiveChild();
      if (child == nullptr || !child->Save(folder + name, false)) return false;
      break;
    }
    case TPageAddSource::kTemplate: {
      name = dialog.NewFileName();
      const std::string chosen = dialog.ChosenTemplate();
      if (name.empty() || chosen.empty() || IsFileExists(folder + name)) return false;
      if (!form.OpenDocument(dialog.templateFolder + chosen, false, true)) return false;
      TMDIChild* child = form.ActiveChild();
      if (child == nullptr || !child->Save(folder + name, false)) return false;
      break;
    }
  }
  return ChangeProject(form, project, [&](CMangaViewProject& p) {
    p.GetPage(index)->filename = name;
    bool missing = false;
    p.ReadPageInfo(index, &missing);
  });
}

void InstallProjectCommands(TShellSeams& seams) {
  seams.installWindows.Add([](TMainForm& form) {
    auto parts = std::make_shared<TProjectParts>();
    // Both dialogs are made with the other windows and kept for the run.
    form.Windows().RegisterWindow("TFormNewProject", [parts] { ProjectDialog(*parts); });
    form.Windows().RegisterWindow("TFormPageAdd", [parts] { PageAddDialog(*parts); });
    form.MainSeams.newProject = [&form, parts] { NewProject(form, *parts); };
    form.MainSeams.editProjectProperties = [&form, parts] { EditProperties(form, *parts); };
    form.MainSeams.openProjectPage = [&form, parts](int page) { return OpenOrCreatePage(form, *parts, page); };
    TDocumentReaders& readers = form.Readers();
    readers.LoadProjectXml = [&form, parts](const std::string& path, bool& pagesMissing) {
      return ProjectOf(form, *parts).LoadXml(path, &pagesMissing);
    };
    // The pages left unlinked are not taken: back to the defaults, and
    // without a path, so that no later change writes them over the file.
    readers.ResetProject = [&form, parts] {
      CMangaViewProject& project = ProjectOf(form, *parts);
      project.Reset();
      project.projectPath.clear();
    };
    form.DocumentSeams.isProjectPage = [&form, parts](const std::string& path) {
      const CMangaViewProject& project = ProjectOf(form, *parts);
      return !project.projectPath.empty() && project.HasPagePath(path);
    };
    // A saved page tells its project its new size and thumbnail.
    form.DocumentSeams.refreshProjectPageOfFile = [&form, parts](const std::string& path) {
      CMangaViewProject& project = ProjectOf(form, *parts);
      if (project.projectPath.empty()) return;
      bool missing = false;
      project.ReadPageInfo(project.FindPageOfFile(path), &missing);
    };
  });
}

}  // namespace tesk
