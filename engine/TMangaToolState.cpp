// The current-tool record: sub-tool bytes by group and the combined predicates.
#include "engine/TMangaToolState.h"

#include <cstddef>

namespace tesk {

static_assert(sizeof(TMangaToolState) == 8, "the record is eight bytes");
static_assert(offsetof(TMangaToolState, sub4) == 4 && offsetof(TMangaToolState, sub3) == 5,
              "group 4's byte comes before group 3's");

const std::uint8_t* TMangaToolState::SubToolOf(std::uint8_t g) const {
  switch (g) {
    case 0: return &sub0;
    case 1: return &sub1;
    case 2: return &sub2;
    case 3: return &sub3;
    case 4: return &sub4;
    case 5: return &sub5;
    case 6: return &sub6;
    default: return nullptr;
  }
}

void TMangaToolState::SetSubTool(std::uint8_t value) {
  if (const std::uint8_t* s = SubToolOf(group)) *const_cast<std::uint8_t*>(s) = value;
}

bool TMangaToolState::IsPointByPointTool() const {
  return IsToolFillPolygon() || IsToolSelectPolygon() || IsToolFillLine() || IsToolFillFrame();
}

bool TMangaToolState::IsBoxDragTool() const {
  return IsToolSelectRect() || IsToolSelectEllipse() || IsToolFillRect() || IsToolFillEllipse() ||
         IsToolFillRectFrame();
}

bool TMangaToolState::IsLineDragTool() const { return IsToolGrad() || IsToolRuler() || IsToolObjectDiv(); }

bool TMangaToolState::IsDocumentTool() const {
  return group == 0 || group == 1 || group == 2 || group == 3 || group == 5;
}

}  // namespace tesk
