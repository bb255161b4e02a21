// PickColor: the colour dialog for one RGB colour, with the 16 custom
// colours that every dialog of the program shares (CommonDialogs.h keeps
// them). User-interface thread only.
#pragma once

#include "platform/CUiServices.h"
#include "platform/ColorRef.h"

#include <cstdint>

namespace tesk {

// The dialog flags callers pass (full dialog, any colour, start from the
// colour). The dialog here always shows its full form, takes any colour and
// starts from the colour, so no flag changes it.
inline constexpr std::uint32_t kCcRgbInit = 0x1;
inline constexpr std::uint32_t kCcFullOpen = 0x2;
inline constexpr std::uint32_t kCcAnyColor = 0x100;

// Starts from the colour's low 24 bits (0x00BBGGRR). True with the chosen
// colour written (no alpha bits) when the user confirms; false, the colour
// untouched, otherwise.
bool PickColor(platform::TWindowHandle owner, std::uint32_t flags, TColorRef& color);

}  // namespace tesk
