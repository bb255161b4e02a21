// TTrackBar: a slider with the VCL's range (0 .. 10), position and tick
// frequency. OnChange fires whenever Position changes — by the user, by the
// program, and when a new range moves it — never when it stays.
#pragma once

#include "platform_qt/TControl.h"

class QSlider;

namespace tesk {

enum class TTrackBarOrientation { trHorizontal, trVertical };

class TTrackBar : public TControl {
public:
  explicit TTrackBar(TControl* parent);
  int GetMin() const;
  int GetMax() const;
  int GetPosition() const;
  int GetFrequency() const;
  int GetLineSize() const;
  int GetPageSize() const;
  void SetMin(int v);
  void SetMax(int v);
  void SetRange(int min, int max);
  // Held to Min .. Max.
  void SetPosition(int v);
  void SetFrequency(int v);
  void SetLineSize(int v);
  void SetPageSize(int v);
  void SetOrientation(TTrackBarOrientation orientation);

  std::function<void()> OnChange;

private:
  QSlider* slider_;
};

}  // namespace tesk
