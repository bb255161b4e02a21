// Whether a control's text is cut off, for the checks of what a user reads
// (the scenario dump, window tests). User-interface thread only.
#pragma once

class QWidget;

namespace tesk::platform_qt {

// A label, button, check box, radio button or drop-down list whose text is
// wider (a label's line also: taller) than the control, in the control's font.
bool IsTextClipped(const QWidget& widget);

}  // namespace tesk::platform_qt
