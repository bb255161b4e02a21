// TUpDown: a pair of arrow buttons that step Position between Min and Max
// (0 .. 100 by 1, as in the VCL). With an associated edit the edit's text
// shows the position (with thousands separators unless Thousands is off),
// the buttons sit at the edit's right end, and a number typed into the edit
// is where the next step starts; the edit's up and down arrow keys step
// too (the VCL's ArrowKeys). A user's step asks OnChanging first (which
// may refuse) when it would move the position, then tells OnClick which
// button it was, even at the end of the range; the program's changes of
// Position tell neither. User-interface thread only.
#pragma once

#include "platform_qt/TControl.h"

#include <memory>

#include <QPointer>

class QObject;
class QToolButton;

namespace tesk {

class TEdit;

enum class TUDBtnType { btNext, btPrev };

class TUpDown : public TControl {
public:
  explicit TUpDown(TControl* parent);
  ~TUpDown() override;

  int GetMin() const { return min_; }
  int GetMax() const { return max_; }
  void SetMin(int v);
  void SetMax(int v);
  // The associated edit's number when it holds one, held to the range.
  int GetPosition() const;
  // Held to Min .. Max.
  void SetPosition(int v);
  int GetIncrement() const { return increment_; }
  void SetIncrement(int v) { increment_ = v; }
  bool Wrap = false;
  bool GetThousands() const { return thousands_; }
  void SetThousands(bool on);
  TEdit* GetAssociate() const { return associateWidget_ ? associate_ : nullptr; }
  // Null lets the edit go; the edit must share the up-down's parent.
  void SetAssociate(TEdit* edit);

  std::function<void(bool& allowChange)> OnChanging;
  // The up-down's own click event, in place of the common one.
  std::function<void(TUDBtnType button)> OnClick;

protected:
  bool ClicksFromMouse() const override { return false; }

private:
  void Step(TUDBtnType button);
  void ShowPosition();

  QToolButton* up_;
  QToolButton* down_;
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int increment_ = 1;
  bool thousands_ = true;
  TEdit* associate_ = nullptr;
  QPointer<QWidget> associateWidget_;  // gone with the edit
  std::unique_ptr<QObject> arrowKeys_;   // the edit's arrow keys, watched
};

}  // namespace tesk
