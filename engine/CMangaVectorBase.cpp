// The factory through which the engine creates vector objects, and the
// defaults of the object interface.
#include "engine/CMangaVectorBase.h"

#include <new>

namespace tesk {
namespace {

TMangaVectorFactory g_vectorFactory = nullptr;

}  // namespace

const std::vector<CVector2<double>>& CMangaVectorBase::GetHandlePoints() const {
  static const std::vector<CVector2<double>> none;
  return none;
}

TMangaVectorFactory SetVectorFactory(TMangaVectorFactory factory) {
  const TMangaVectorFactory previous = g_vectorFactory;
  g_vectorFactory = factory;
  return previous;
}

std::unique_ptr<CMangaVectorBase> NewVectorObject() {
  if (g_vectorFactory == nullptr) return nullptr;
  try {
    return g_vectorFactory();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace tesk
