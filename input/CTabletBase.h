// What the input controller asks of the pen tablet: whether it is reading
// pen packets, whether the pen is near, and the values of its last packet. The tablet reader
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
  // The pen is within reach of the tablet (its packets feed the stroke).
  virtual bool IsPenInProximity() const = 0;
  // The last packet's pressure 0 .. 1, azimuth 0 .. 1 and twist 0 .. 1.
  virtual double GetPressure() const = 0;
  virtual double GetAzimuth() const = 0;
  virtual double GetTwist() const = 0;
};

}  // namespace tesk
