// The factory of 3D scenes.
#include "vector/Scene3DSeam.h"

#include <new>

namespace tesk {
namespace {

// Keeps one process-wide set of creation functions in a function-local static, so both makers use
// whatever was installed last and return null until something is.
TScene3DFactory& Installed() {
  static TScene3DFactory factory;
  return factory;
}

}  // namespace

TScene3DFactory SetScene3DFactory(TScene3DFactory factory) {
  TScene3DFactory previous = Installed();
  Installed() = factory;
  return previous;
}

std::unique_ptr<CObjects3DListBase> NewObjects3DList() {
  const auto make = Installed().newObjectList;
  if (make == nullptr) return nullptr;
  try {
    // Only a failed allocation becomes null; any other exception from the installed function
    // reaches the caller.
    return make();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

std::unique_ptr<CScene3DBase> NewScene3D() {
  const auto make = Installed().newScene;
  if (make == nullptr) return nullptr;
  try {
    return make();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace tesk
