// What the windows show, for the scenario tests that drive the program under
// a real X server: the pixels of Japanese captions cannot be read back, so
// with KW_SCENARIO_DUMP naming a file, SIGUSR1 makes the program write the
// visible windows there as JSON (each widget's class, text or title, screen
// geometry and state; each menu's items with their captions, shortcuts and
// screen rectangles). It only reads the widgets: the tests still press keys
// and click at the rectangles it gives. Without the variable nothing is
// installed.
#pragma once

namespace tesk {

// Call once before the application object is made (it hooks into its
// construction); does nothing unless KW_SCENARIO_DUMP is set.
void InstallScenarioDump();

}  // namespace tesk
