// Names that the settings load and the settings save must agree on.
#pragma once

#include <array>

namespace tesk {

inline constexpr const char* kMainWindowSection = "MainWindow";

// Whether the Tab key hides each tool window, in the order of TMainForm::TabWindows.
inline constexpr std::array<const char*, 10> kTabWindowKeys{
    "TabNavi", "TabLayer", "TabObject", "TabBrush", "TabBrushControl",
    "TabColor", "TabPalette", "TabToolbar", "TabControl", "TabAlign"};

}  // namespace tesk
