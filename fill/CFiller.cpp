// The fill list of a vector object.
#include "fill/CFiller.h"

namespace tesk {

CFiller::CFiller() = default;

CFiller::~CFiller() = default;

bool CFiller::Assign(const CFiller& src) {
  if (&src == this) return true;
  baseColor = src.baseColor;
  originX = src.originX;
  originY = src.originY;
  scale = src.scale;
  entries.Clear();
  for (int i = 0; i < src.entries.GetCount(); ++i) {
    CFillerInfo* entry = entries.Add();
    if (entry == nullptr) return false;
    *entry = *src.entries.GetAt(i);
  }
  entries.SetCurrent(src.entries.GetCurrentIndex());
  return true;
}

std::uint32_t CFiller::GetColor(int, int) { return baseColor; }

std::unique_ptr<CFillerBase> CFiller::Clone() const {
  auto copy = std::make_unique<CFiller>();
  if (!copy->Assign(*this)) return nullptr;
  return copy;
}

bool CFiller::AssignFrom(const CFillerBase& src) {
  const auto* from = dynamic_cast<const CFiller*>(&src);
  return from != nullptr && Assign(*from);
}

bool CFiller::MoveEntry(int to, int from) { return entries.Move(to, from); }

void CFiller::SetCurrentEntry(int index) { entries.SetCurrent(index); }

}  // namespace tesk
