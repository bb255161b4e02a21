// The fill list of a vector object: making, copying and setting up entries.
// Evaluation is in FillerEvaluate.cpp.
#include "fill/CFiller.h"

#include "image/CImage32.h"

namespace tesk {

// Builds, copies and maps an ordered list of fill entries over a base colour. Entries hold
// document coordinates, and SetTransform derives target-pixel values from them and stores the
// mapping. The add methods finish with an identity set-up of the whole list. Edits to end points
// and copies of textures leave derived values stale or cleared, so SetTransform has to run again
// before evaluation.
CFiller::CFiller() = default;

CFiller::~CFiller() = default;

CFillerInfo* CFiller::NewEntry(int& index) { return entries.Add(index); }

CFillerInfo* CFiller::AddGradation(double x0, double y0, std::uint32_t c0, double x1, double y1, std::uint32_t c1,
                                   std::uint8_t type, std::uint8_t wrap, std::uint8_t fill) {
  int index = 0;
  CFillerInfo* entry = NewEntry(index);
  if (entry == nullptr) return nullptr;
  entry->kind = kFillerKindGradation;
  TFillerGradation& g = entry->gradation;
  g.type = type;
  g.wrap = wrap;
  g.fill = fill;
  g.p0 = {x0, y0};
  g.p1 = {x1, y1};
  g.c0 = c0;
  g.c1 = c1;
  // Runs over the whole list, so a mapping set earlier for another target is replaced for the
  // older entries too.
  SetTransform(0, 0, 1.0);
  return entry;
}

CFillerInfo* CFiller::AddTexture(const CImage32& image, std::uint8_t opacity) {
  // Read before NewEntry, which makes the new entry current; the failure path needs the old index.
  const int current = entries.GetCurrentIndex();
  int index = 0;
  CFillerInfo* entry = NewEntry(index);
  if (entry == nullptr) return nullptr;
  CFillerTextureInfo& t = entry->texture;
  entry->kind = kFillerKindTexture;
  t.opacity = opacity;
  // image2 stays the blank image it was made with: nothing evaluates it.
  if (!t.image.Copy(image) || !t.mipmap.Resize() || !t.mipmap.Build()) {
    entries.Remove(index);
    entries.SetCurrent(current);
    return nullptr;
  }
  SetTransform(0, 0, 1.0);
  return entry;
}

// The self check matters because Clear would empty the source as well. NewEntry makes each copy
// current in turn, so the source's current index is not carried over.
bool CFiller::Assign(const CFiller& source) {
  if (&source == this) return true;
  baseColor = source.baseColor;
  entries.Clear();
  for (int i = 0; i < source.entries.GetCount(); ++i) {
    int index = 0;
    CFillerInfo* entry = NewEntry(index);
    if (entry == nullptr || !entry->Assign(*source.entries.GetAt(i))) return false;
  }
  return true;
}

// Disabled entries are set up too. With ox 10 and s 2, a gradation end at document x 5 lands on
// target x 20.
void CFiller::SetTransform(int ox, int oy, double s) {
  originX = ox;
  originY = oy;
  scale = s;
  for (int i = 0; i < entries.GetCount(); ++i) {
    CFillerInfo& entry = *entries.GetAt(i);
    if (entry.kind == kFillerKindGradation) {
      entry.gradation.Setup(ox, oy, s);
    } else if (entry.kind == kFillerKindTexture) {
      entry.texture.SetTransform(ox, oy, s);
    }
  }
}

// Moves document points only; q0, q1 and coef keep their old values until the next SetTransform.
void CFiller::Offset(double dx, double dy) {
  for (int i = 0; i < entries.GetCount(); ++i) entries.GetAt(i)->gradation.Offset(dx, dy);
}

// A partial copy is dropped here, whereas Assign leaves one in place.
std::unique_ptr<CFillerBase> CFiller::Clone() const {
  auto copy = std::make_unique<CFiller>();
  if (!copy->Assign(*this)) return nullptr;
  return copy;
}

// A source of another class fails the cast and leaves this list untouched.
bool CFiller::AssignFrom(const CFillerBase& src) {
  const auto* from = dynamic_cast<const CFiller*>(&src);
  return from != nullptr && Assign(*from);
}

bool CFiller::MoveEntry(int to, int from) { return entries.Move(to, from); }

void CFiller::SetCurrentEntry(int index) { entries.SetCurrent(index); }

bool CFiller::GetCurrentGradation(TFillerGradationEnds& ends) const {
  return GetGradationAt(entries.GetCurrentIndex(), ends);
}

bool CFiller::SetCurrentGradationEnd(int end, CVector2<double> point) {
  CFillerInfo* entry = entries.GetAt(entries.GetCurrentIndex());
  if (entry == nullptr || entry->kind != kFillerKindGradation || (end != 0 && end != 1)) return false;
  (end == 0 ? entry->gradation.p0 : entry->gradation.p1) = point;
  return true;
}

// On false, ends is left unwritten.
bool CFiller::GetGradationAt(int index, TFillerGradationEnds& ends) const {
  const CFillerInfo* entry = entries.GetAt(index);
  if (entry == nullptr || entry->kind != kFillerKindGradation) return false;
  const TFillerGradation& g = entry->gradation;
  ends.fill = g.fill;
  ends.p0 = g.p0;
  ends.p1 = g.p1;
  ends.c0 = g.c0;
  ends.c1 = g.c1;
  return true;
}

}  // namespace tesk
