// The preferences command: the dialog filled from the settings, shown, and
// on OK read back into them with the windows that show them brought up to
// date and every settings store written, as the close writes them; any
// other end puts the shortcut table back as it was and writes nothing.
// User-interface thread only.
#pragma once

namespace tesk {

class TFormEnv;
class TMainForm;

// The controls from the settings, and the selected action's key shown.
void FillPreferences(TFormEnv& dialog, const TMainForm& form);
// The settings from the controls, then the canvas, navigator, menu
// captions, toolbar and group lists refreshed.
void ApplyPreferences(TFormEnv& dialog, TMainForm& form);
// File > Preferences on the form's dialog (nothing before it is made).
void RunPreferences(TMainForm& form);
// The dialog registered with the form's windows.
void InstallPreferences(TMainForm& form);

}  // namespace tesk
