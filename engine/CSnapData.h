// CSnapData: one snap preset (a ruler of the document's snap list). The
// engine holds the list by value, so the record lives here; input/ reaches
// it through input/CSnapData.h and gives it its fields.
#pragma once

namespace tesk {

class CSnapData {
public:
  CSnapData() = default;
};

}  // namespace tesk
