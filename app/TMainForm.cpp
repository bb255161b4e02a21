// The main window: construction and start-up, the refresh dispatcher and
// shut-down.
#include "app/TMainForm.h"

#include "brush/CMangaControl.h"
#include "core/CpuFeatures.h"
#include "core/FileUtil.h"
#include "core/MessageBox.h"
#include "core/TimingRecord.h"
#include "platform/Clock.h"
#include "platform/TextConvert.h"
#include "platform_qt/CCursors.h"

#include <QWidget>

#include <cstdlib>

namespace tesk {
namespace {

std::string Sjis(const char* utf8) { return platform::Utf8ToSjis(utf8); }

void ArmTimer(TTimer& timer, int interval) {
  timer.SetEnabled(false);  // designed disabled: start-up completion switches them on
  timer.SetInterval(interval);
}

}  // namespace

TMainForm::TMainForm(const TStartupInfo& startup, TShellSeams seams)
    : TForm(TFormStyle::fsMDIForm), startup_(startup), seams_(std::move(seams)) {
  SetCaption(Sjis(kProductName));
  SetClientSize(1024, 720);
  ArmTimer(TimerWatch, 50);
  ArmTimer(TimerTablet, 100);
  ArmTimer(TimerAnt, 200);
  ArmTimer(TimerCapture, 5000);
  // The close box and File > Quit end the program through FormClose; an
  // open document window may still refuse the close first.
  OnClose = [this](TCloseAction&) { FormClose(); };
  OnShow = [this] { FormActivate(); };
  FormCreate();
}

TMainForm::~TMainForm() = default;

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
  Config.Load(ConfigPath);  // a missing or damaged file leaves the store empty
  Labels.Load(LabelPath);

  MRUFiles.Init(&Config, 16, "Config", "MRUFiles");
  MRUFiles.Load();
  MRUFolders.Init(&Config, 8, "Config", "MRUFolders");
  MRUFolders.Load();

  MangaControl = std::make_unique<CMangaControl>();
  platform_qt::ScreenCursors();  // the tool cursors are in their slots from here on

  if (seams_.loadConfig) seams_.loadConfig(*this);
  if (seams_.loadCollections) seams_.loadCollections(*this);
  if (seams_.loadShortcuts) seams_.loadShortcuts(*this, settingsPaths_.shortcutPath);
  if (seams_.applyShortcutCaptions) seams_.applyShortcutCaptions(*this);
}

TForm* TMainForm::ActiveChild() const { return GetActiveMDIChild(); }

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

void TMainForm::FormActivate() {
  if (!FirstActivate) return;
  FirstActivate = false;  // whether or not anything opens: a later activation does not try again
  const std::string& path = startup_.argument;
  if (path.empty() || !IsFileExists(path) || IsFolderExists(path)) return;
  if (seams_.openDocument) seams_.openDocument(*this, path, true, false);
}

void TMainForm::OpenHandedOver(const std::string& path) {
  if (!path.empty() && seams_.openDocument) seams_.openDocument(*this, path, true, false);
}

void TMainForm::FormClose() {
  if (closed_) return;
  closed_ = true;
  TimerWatch.SetEnabled(false);
  TimerAnt.SetEnabled(false);
  TimerTablet.SetEnabled(false);

  windows_.WriteSettings(Config);
  if (seams_.saveConfig) seams_.saveConfig(*this);
  if (seams_.saveCollections) seams_.saveCollections(*this);
  MRUFiles.Save();
  MRUFolders.Save();
  // Each store goes to a temporary file renamed over the old one: a failed
  // write keeps the settings of the last run.
  Config.Save(ConfigPath);
  Labels.Save(LabelPath);
  if (seams_.saveShortcuts) seams_.saveShortcuts(*this, settingsPaths_.shortcutPath);
  if (seams_.removeLockFiles) seams_.removeLockFiles(*this);

  MangaControl.reset();
  if (TForm* child = ActiveChild(); child != nullptr && child->Widget()->isMaximized()) {
    child->Widget()->showNormal();
  }
}

}  // namespace tesk
