// CMangaAlign: the snap state kept by the snap-settings window. Every engine
// keeps a pointer to it without owning it; the snapping code fills it in.
#pragma once

namespace tesk {

class CMangaAlign {
public:
  CMangaAlign();
};

}  // namespace tesk
