/*
 * Registers fifteen factories with the main window's registry, one for each filter dialog, and
 * builds no dialog itself. When the registry runs a factory, the dialog goes into a struct that
 * all the factories share, and in every case but the contrast dialog's a Filter menu item gets a
 * click handler that opens it. The handlers hold plain pointers, so the shared struct is what
 * keeps the dialogs alive. The levels dialog can also be started through the optional commands
 * object.
 */
#include "filters/FilterWindows.h"

#include "app/TMainForm.h"
#include "filters/ColorFilterDialogs.h"
#include "filters/TFormFilterBalance.h"
#include "filters/TFormFilterLevel.h"
#include "filters/TFormFilterTonecurve.h"
#include "filters/ConcentrationLineDialog.h"
#include "filters/SpeedLineDialog.h"
#include "filters/UniFlashDialog.h"
#include "filters/GaussDialog.h"
#include "filters/MosaicDialog.h"
#include "filters/MotionDialog.h"
#include "filters/NoiseDialog.h"
#include "filters/RadialDialog.h"

#include <memory>

namespace tesk {
namespace {

// The dialogs live as long as the main window's registry and menu hold
// the commands that use them.
struct TFilterWindows {
  // Each pointer is null until its own factory has run, so nothing may assume that a dialog exists
  // just because another one does.
  std::unique_ptr<TFormFilterHSV> hsv;
  std::unique_ptr<TFormFilterContrast> contrast;
  std::unique_ptr<TFormFilterPoster> poster;
  std::unique_ptr<TFormFilterChannel> channel;
  std::unique_ptr<TFormFilterLevel> level;
  std::unique_ptr<TFormFilterTonecurve> tonecurve;
  std::unique_ptr<TFormFilterBalance> balance;
  std::unique_ptr<TFormFilterConcent> concent;
  std::unique_ptr<TFormFilterRyusen> ryusen;
  std::unique_ptr<TFormFilterUni> uni;
  std::unique_ptr<TFormFilterGauss> gauss;
  std::unique_ptr<TFormFilterMosaic> mosaic;
  std::unique_ptr<TFormFilterMotion> motion;
  std::unique_ptr<TFormFilterRadial> radial;
  std::unique_ptr<TFormFilterNoise> noise;
};

}  // namespace

// The factories and handlers keep a reference to mainForm, which must therefore outlive them. The
// commands pointer may be null, and then only the menu opens the levels dialog.
void InstallFilterWindows(TMainForm& mainForm, std::shared_ptr<TFilterCommands> commands) {
  // Shared rather than local: every factory below copies this pointer, so the dialogs survive the
  // return of this function and are destroyed with the last factory that holds it.
  const auto windows = std::make_shared<TFilterWindows>();
  CWindowRegistry& registry = mainForm.Windows();
  registry.RegisterWindow("TFormFilterHSV", [&mainForm, windows] {
    windows->hsv = std::make_unique<TFormFilterHSV>(mainForm);
    // The dialog pointer is read once, when the handler is made, so the dialog has to be stored in
    // windows before this line runs.
    mainForm.FilterColorHSVItem.OnClick = [&mainForm, dialog = windows->hsv.get()] { RunFilterHSV(mainForm, *dialog); };
  });
  // The one factory that sets no menu handler; its dialog is also built without the main window.
  registry.RegisterWindow("TFormFilterContrast",
                          [windows] { windows->contrast = std::make_unique<TFormFilterContrast>(); });
  registry.RegisterWindow("TFormFilterPoster", [&mainForm, windows] {
    // Were the factory run again, the new dialog would replace and destroy the old one here; the
    // handler set next then drops the pointer to the old one. Keep the two steps together and in
    // this order.
    windows->poster = std::make_unique<TFormFilterPoster>(mainForm);
    mainForm.FilterColorPosterItem.OnClick = [&mainForm, dialog = windows->poster.get()] {
      ExecuteFilterPoster(mainForm, *dialog);
    };
  });
  registry.RegisterWindow("TFormFilterChannel", [&mainForm, windows] {
    windows->channel = std::make_unique<TFormFilterChannel>(mainForm);
    mainForm.FilterColorChannelItem.OnClick = [&mainForm, dialog = windows->channel.get()] {
      ExecuteFilterChannel(mainForm, *dialog);
    };
  });
  registry.RegisterWindow("TFormFilterLevel", [&mainForm, windows, commands] {
    windows->level = std::make_unique<TFormFilterLevel>(mainForm);
    TFormFilterLevel* dialog = windows->level.get();
    // The menu passes -1, which is neither of the two histogram presets (0 and 1) that other
    // windows can ask for through the command.
    mainForm.FilterColorLevelItem.OnClick = [&mainForm, dialog] { ExecuteFilterLevel(mainForm, *dialog, -1); };
    // Filled only here, so executeFilterLevel stays empty until the levels dialog is made and a
    // caller has to test it first. It holds a bare dialog pointer and is usable only as long as
    // the dialog lives.
    if (commands) commands->executeFilterLevel = [&mainForm, dialog](int mode) { ExecuteFilterLevel(mainForm, *dialog, mode); };
  });
  registry.RegisterWindow("TFormFilterTonecurve", [&mainForm, windows] {
    windows->tonecurve = std::make_unique<TFormFilterTonecurve>(mainForm);
    mainForm.FilterColorTonecurveItem.OnClick = [&mainForm, dialog = windows->tonecurve.get()] {
      ExecuteFilterTonecurve(mainForm, *dialog);
    };
  });
  registry.RegisterWindow("TFormFilterBalance", [&mainForm, windows] {
    windows->balance = std::make_unique<TFormFilterBalance>(mainForm);
    mainForm.FilterColorBalanceItem.OnClick = [&mainForm, dialog = windows->balance.get()] {
      ExecuteFilterBalance(mainForm, *dialog);
    };
  });
  // From here on come the line-drawing filters, whose handlers hang on the FilterDraw items
  // instead of the FilterColor ones.
  registry.RegisterWindow("TFormFilterConcent", [&mainForm, windows] {
    windows->concent = std::make_unique<TFormFilterConcent>(mainForm);
    mainForm.FilterDrawConcentItem.OnClick = [&mainForm, dialog = windows->concent.get()] {
      ExecuteFilterConcent(mainForm, *dialog);
    };
  });
  registry.RegisterWindow("TFormFilterRyusen", [&mainForm, windows] {
    windows->ryusen = std::make_unique<TFormFilterRyusen>(mainForm);
    mainForm.FilterDrawRyusenItem.OnClick = [&mainForm, dialog = windows->ryusen.get()] {
      ExecuteFilterRyusen(mainForm, *dialog);
    };
  });
  registry.RegisterWindow("TFormFilterUni", [&mainForm, windows] {
    windows->uni = std::make_unique<TFormFilterUni>(mainForm);
    mainForm.FilterDrawUniItem.OnClick = [&mainForm, dialog = windows->uni.get()] { ExecuteFilterUni(mainForm, *dialog); };
  });
  registry.RegisterWindow("TFormFilterGauss", [&mainForm, windows] {
    windows->gauss = std::make_unique<TFormFilterGauss>(mainForm);
    mainForm.FilterBlurGaussItem.OnClick = [&mainForm, dialog = windows->gauss.get()] {
      ExecuteFilterGauss(mainForm, *dialog);
    };
  });
  registry.RegisterWindow("TFormFilterMosaic", [&mainForm, windows] {
    windows->mosaic = std::make_unique<TFormFilterMosaic>(mainForm);
    mainForm.FilterPixelMosaicItem.OnClick = [&mainForm, dialog = windows->mosaic.get()] {
      ExecuteFilterMosaic(mainForm, *dialog);
    };
  });
  registry.RegisterWindow("TFormFilterMotion", [&mainForm, windows] {
    windows->motion = std::make_unique<TFormFilterMotion>(mainForm);
    mainForm.FilterBlurMotionItem.OnClick = [&mainForm, dialog = windows->motion.get()] {
      ExecuteFilterMotion(mainForm, *dialog);
    };
  });
  registry.RegisterWindow("TFormFilterRadial", [&mainForm, windows] {
    windows->radial = std::make_unique<TFormFilterRadial>(mainForm);
    mainForm.FilterBlurRadialItem.OnClick = [&mainForm, dialog = windows->radial.get()] {
      ExecuteFilterRadial(mainForm, *dialog);
    };
  });
  // A new dialog follows the same pattern as this one: a field in TFilterWindows, a factory that
  // fills it, and then the menu handler that takes the pointer from the field.
  registry.RegisterWindow("TFormFilterNoise", [&mainForm, windows] {
    windows->noise = std::make_unique<TFormFilterNoise>(mainForm);
    mainForm.FilterPixelNoiseItem.OnClick = [&mainForm, dialog = windows->noise.get()] {
      ExecuteFilterNoise(mainForm, *dialog);
    };
  });
}

}  // namespace tesk
