// Dialogs are laid out in pixels for another system's font; in the program's
// font their texts may need more room. User-interface thread only.
#pragma once

class QWidget;

namespace tesk::platform_qt::internal {

// Widens every control of the window's client whose text (label, check box,
// radio button, push button, drop-down list, group title, tabs) does not fit,
// moves the controls to its right along by as much, widens the containers
// that hold them (panels, group boxes, pages) and finally the client itself,
// and makes a single-line text taller where its font needs it. Positions that
// fit stay as they are. Returns how much wider and taller the client must be.
struct TFitGrowth {
  int width = 0;
  int height = 0;
};
TFitGrowth FitTexts(QWidget& client);

}  // namespace tesk::platform_qt::internal
