// What the input controller asks of the pen tablet: whether it is reading
// pen packets and which end of the pen it last reported. The tablet reader
// derives from it; a document window without a tablet passes none.
#pragma once

namespace tesk {

class CTabletBase {
public:
  virtual ~CTabletBase() = default;
  // The tablet's context is open: packets arrive.
  virtual bool IsContextOpen() const = 0;
  // The last reported altitude, -1 .. 1; below 0 the pen's tail end is used.
  virtual double GetAltitude() const = 0;
};

}  // namespace tesk
