// The program's tool windows as the windows under them meet them: the
// frames of those now shown, which may cover a part of a document window.
// Screen points are virtual-desktop pixels (those of CDisplayList).
// User-interface thread only.
#pragma once

#include "image/NRECT.h"

#include <vector>

namespace tesk {

// The outer frames (title bar and border included, as far as the window
// system tells them) of every shown, not minimised tool window of the
// application; empty without a GUI application.
std::vector<NRECT> ShownToolWindowFrames();

}  // namespace tesk
