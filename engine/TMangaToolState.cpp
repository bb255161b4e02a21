// The current-tool record: sub-tool bytes by group and the combined predicates.
#include "engine/TMangaToolState.h"

#include <cstddef>

namespace tesk {

static_assert(sizeof(TMangaToolState) == 8, "the record is eight bytes");
// With this order, counting bytes from sub0 would give group 3 the byte of group 4, so SubToolIn
// picks each field by name.
static_assert(offsetof(TMangaToolState, sub4) == 4 && offsetof(TMangaToolState, sub3) == 5,
              "group 4's byte comes before group 3's");

// One body serves const and mutable records: the decltype return type takes its constness from
// state.
template <class TState>
auto TMangaToolState::SubToolIn(TState& state, std::uint8_t g) -> decltype(&state.sub0) {
  switch (g) {
    case 0: return &state.sub0;
    case 1: return &state.sub1;
    case 2: return &state.sub2;
    case 3: return &state.sub3;
    case 4: return &state.sub4;
    case 5: return &state.sub5;
    case 6: return &state.sub6;
    default: return nullptr;
  }
}
// The header's inline SubToolOf calls the template from other source files, which cannot see its
// body; without these two instantiations they would not link.
template auto TMangaToolState::SubToolIn(TMangaToolState&, std::uint8_t) -> std::uint8_t*;
template auto TMangaToolState::SubToolIn(const TMangaToolState&, std::uint8_t) -> const std::uint8_t*;

void TMangaToolState::SetSubTool(std::uint8_t value) {
  if (std::uint8_t* s = SubToolOf(group)) *s = value;
}

bool TMangaToolState::IsPointByPointTool() const {
  return IsToolFillPolygon() || IsToolSelectPolygon() || IsToolFillLine() || IsToolFillFrame();
}

bool TMangaToolState::IsBoxDragTool() const {
  return IsToolSelectRect() || IsToolSelectEllipse() || IsToolFillRect() || IsToolFillEllipse() ||
         IsToolFillRectFrame();
}

// The ruler belongs to group 6, so it is a line-drag tool for which IsDocumentTool is false.
bool TMangaToolState::IsLineDragTool() const { return IsToolGrad() || IsToolRuler() || IsToolObjectDiv(); }

bool TMangaToolState::IsDocumentTool() const {
  // Listing the accepted groups also makes a value above 6 give false.
  return group == 0 || group == 1 || group == 2 || group == 3 || group == 5;
}

}  // namespace tesk
