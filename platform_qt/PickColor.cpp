// The shared colour dialog, over the one store of custom colours.
#include "platform_qt/PickColor.h"

#include "platform/CommonDialogs.h"

namespace tesk {

bool PickColor(platform::TWindowHandle owner, std::uint32_t /*flags*/, TColorRef& color) {
  return platform::ChooseColor(owner, color);
}

}  // namespace tesk
