// Short display names of virtual-key codes, for texts that tell the user
// which keys are held down. The names are fixed: no setting or interface
// language changes them.
#pragma once

#include <cstdint>
#include <string>

namespace tesk::platform {

// Engine text (Shift_JIS). Codes without a name, and every code above the
// media keys (0xB7), give "".
std::string VirtualKeyName(std::uint16_t virtualKey);

}  // namespace tesk::platform
