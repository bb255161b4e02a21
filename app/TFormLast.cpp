// Start-up completion.
#include "app/TFormLast.h"

#include "app/TFormControl.h"
#include "app/TMainForm.h"
#include "app/ToneDataInstall.h"
#include "core/FileUtil.h"
#include "core/MessageBox.h"
#include "core/MessageTable.h"
#include "core/PathText.h"
#include "input/CTablet.h"
#include "platform/MessageBoxCodes.h"
#include "platform/TextConvert.h"
#include "platform_qt/CDisplayList.h"
#include "platform_qt/WindowHandle.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tesk {
namespace {

constexpr std::uint8_t kResetWindowPosition = 7;  // "ウィンドウの位置を初期化しますか？"

}  // namespace

TFormLast::TFormLast(TMainForm& mainForm) : mainForm_(mainForm) {
  SetCaption("FormLast");
  FormCreate();
}

void TFormLast::FormCreate() {
  const platform::TWindowHandle owner = platform_qt::ToWindowHandle(mainForm_.Widget());
  namespace mb = platform::msgbox;
  auto ask = [owner](const std::string& text) {
    return MessageDialog(owner, text, mb::kIconInformation, mb::kButtonsYesNo) == mb::kAnswerYes;
  };

  // A stored position whose centre lies on no monitor is offered a reset;
  // with no monitor known every position counts as visible.
  CDisplayList monitors;
  monitors.Refresh();
  const int centreX = mainForm_.GetLeft() + mainForm_.GetWidth() / 2;
  const int centreY = mainForm_.GetTop() + mainForm_.GetHeight() / 2;
  if (!monitors.Contains(centreX, centreY) && ask(GetUiMessage(kResetWindowPosition))) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    mainForm_.Widget()->showNormal();
    mainForm_.SetBounds(0, 0, area.width(), area.height());
    // The tool windows follow the main window; the user answered already,
    // so the Window menu's own question is not asked again.
    mainForm_.ResetWindowLayout();
  }

  // Every run starts with the brush, as the user's own choice.
  if (mainForm_.MainSeams.selectToolSlot) mainForm_.MainSeams.selectToolSlot(0);

  // Without a pen there is no pressure to apply.
  TFormControl* options = mainForm_.FormControl.get();
  if (options != nullptr && (mainForm_.Tablet == nullptr || !mainForm_.Tablet->IsContextOpen())) {
    for (TCheckBox* box : {&options->CheckBoxBrushPress, &options->CheckBoxErasePressureSize,
                           &options->CheckBoxErasePressureTrans}) {
      box->SetEnabled(false);
    }
  }

  mainForm_.HelpLocalItem.SetEnabled(true);
  mainForm_.HelpLocalItem.SetVisible(true);

  // Asked only when there is tone data to install.
  const TSettingsPaths& paths = mainForm_.SettingsPaths();
  const bool shipped = IsFolderExists(AddTrailingBackslash(mainForm_.Startup().programFolder) + "data");
  if (shipped && !IsFileExists(paths.installedPath) && ask(platform::Utf8ToSjis("トーンデータをインストールしますか？"))) {
    if (InstallToneData(mainForm_.Startup().programFolder, paths.folder) &&
        WriteInstalledMarker(paths.installedPath)) {
      MessageDialog(owner, platform::Utf8ToSjis("インストールに成功しました\n\nアプリケーションを一旦終了します"),
                    mb::kIconInformation, mb::kButtonsOk);
      mainForm_.Close();
      return;  // the program ends: no background work starts
    }
    MessageDialog(owner, platform::Utf8ToSjis("インストールに失敗しました"), mb::kIconWarning,
                  mb::kButtonsOk);
  }

  mainForm_.TimerWatch.SetEnabled(true);
  mainForm_.TimerTablet.SetEnabled(true);
  mainForm_.TimerAnt.SetEnabled(true);
  if (options != nullptr) options->TimerUpdate.SetEnabled(true);
}

}  // namespace tesk
