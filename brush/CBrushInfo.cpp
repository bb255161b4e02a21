// A brush's settings at their defaults.
#include "brush/CBrushInfo.h"

namespace tesk {

CBrushInfo::CBrushInfo() : name("NONAME") {}

}  // namespace tesk
