// TProgressBar: a progress bar with the VCL's range (0 .. 100), position
// and step. Smooth is kept for the forms that set it; Qt's bar is always
// drawn solid.
#pragma once

#include "platform_qt/TControl.h"

class QProgressBar;

namespace tesk {

class TProgressBar : public TControl {
public:
  explicit TProgressBar(TControl* parent);
  int GetMin() const;
  int GetMax() const;
  int GetPosition() const;
  void SetMin(int v);
  void SetMax(int v);
  // Held to Min .. Max.
  void SetPosition(int v);
  int GetStep() const { return step_; }
  void SetStep(int v) { step_ = v; }
  // Position moved by Step.
  void StepIt();
  bool GetSmooth() const { return smooth_; }
  void SetSmooth(bool on) { smooth_ = on; }

private:
  QProgressBar* bar_;
  int step_ = 10;
  bool smooth_ = false;
};

}  // namespace tesk
