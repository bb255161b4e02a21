// The up-down control: two auto-repeating arrow buttons stacked in a plain
// widget; the position lives here and is written into the associated edit.
#include "platform_qt/TUpDown.h"

#include "platform_qt/TEdit.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <charconv>
#include <functional>
#include <string>
#include <utility>

namespace tesk {
namespace {

// Arrow buttons and the associated edit's arrow keys both lead to Step, which starts from
// GetPosition: the number in the edit if it can be read, else position_. Step asks OnChanging,
// stores the result, writes it out through ShowPosition and then reports OnClick. SetPosition and
// the range setters bypass both handlers. The edit is reached through GetAssociate, which gives
// null once its widget is gone.
std::string FormatNumber(int v, bool thousands) {
  // Widened before the sign is dropped, because the lowest int has no positive counterpart in int.
  const std::string digits = std::to_string(v < 0 ? -static_cast<long long>(v) : static_cast<long long>(v));
  std::string out = v < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: 1234567 gets one before the 2
    // and one before the 5.
    if (thousands && i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

// A whole number, separators and surrounding spaces allowed; false for anything else.
bool ParseNumber(const std::string& text, int& out) {
  std::string s;
  for (char c : text) {
    if (c != ',' && c != ' ') s += c;
  }
  const char* end = s.data() + s.size();
  // Stopping short of the end rejects "12a", although out may already be written by then; a number
  // too large for int fails through ec.
  const auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return !s.empty() && ec == std::errc() && ptr == end;
}

// The box must already have its layout. The ignored size hints let the buttons shrink to the
// height of a low edit, and without focus they leave the caret where it is.
QToolButton* ArrowButton(QWidget* box, Qt::ArrowType arrow) {
  auto* button = new QToolButton(box);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  box->layout()->addWidget(button);
  return button;
}

// Steps for the associated edit's up and down arrow keys, which it does not get.
class CArrowKeys final : public QObject {
public:
  explicit CArrowKeys(std::function<void(TUDBtnType)> step) : step_(std::move(step)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    // Ctrl and Alt combinations stay with the edit; a plain arrow is consumed by returning true.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    if (key.key() != Qt::Key_Up && key.key() != Qt::Key_Down) return false;
    step_(key.key() == Qt::Key_Up ? TUDBtnType::btNext : TUDBtnType::btPrev);
    return true;
  }

private:
  std::function<void(TUDBtnType)> step_;
};

QWidget* NewBox() {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  box->resize(17, 25);
  return box;
}

}  // namespace

TUpDown::TUpDown(TControl* parent)
    : TControl(parent, NewBox()), up_(ArrowButton(Widget(), Qt::UpArrow)), down_(ArrowButton(Widget(), Qt::DownArrow)) {
  QObject::connect(up_, &QToolButton::clicked, [this] { Step(TUDBtnType::btNext); });
  QObject::connect(down_, &QToolButton::clicked, [this] { Step(TUDBtnType::btPrev); });
}

TUpDown::~TUpDown() {
  if (associateWidget_) associateWidget_->removeEventFilter(arrowKeys_.get());
}

void TUpDown::SetMin(int v) {
  min_ = v;
  SetPosition(position_);
}

void TUpDown::SetMax(int v) {
  max_ = v;
  SetPosition(position_);
}

int TUpDown::GetPosition() const {
  int typed = 0;
  if (const TEdit* edit = GetAssociate(); edit && ParseNumber(edit->GetText(), typed)) {
    // The bounds are sorted first, since SetMin and SetMax may leave Min above Max and std::clamp
    // needs low <= high.
    return std::clamp(typed, std::min(min_, max_), std::max(min_, max_));
  }
  return position_;
}

void TUpDown::SetPosition(int v) {
  position_ = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
  ShowPosition();
}

void TUpDown::SetThousands(bool on) {
  thousands_ = on;
  ShowPosition();
}

void TUpDown::ShowPosition() {
  if (TEdit* edit = GetAssociate()) edit->SetText(FormatNumber(position_, thousands_));
}

void TUpDown::SetAssociate(TEdit* edit) {
  if (associateWidget_) associateWidget_->removeEventFilter(arrowKeys_.get());
  associate_ = edit;
  associateWidget_ = edit ? edit->Widget() : nullptr;
  if (!edit) return;
  if (!arrowKeys_) arrowKeys_ = std::make_unique<CArrowKeys>([this](TUDBtnType button) { Step(button); });
  associateWidget_->installEventFilter(arrowKeys_.get());
  // At the edit's right end, as tall as the edit, which gives up that width.
  const int width = GetWidth();
  // The edit is narrowed before its right end is read: left 10, width 100 and buttons 17 wide give
  // an edit of 83 and buttons at 93.
  edit->SetWidth(std::max(edit->GetWidth() - width, 0));
  SetBounds(edit->GetLeft() + edit->GetWidth(), edit->GetTop(), width, edit->GetHeight());
  ShowPosition();
}

void TUpDown::Step(TUDBtnType button) {
  const int from = GetPosition();
  const int low = std::min(min_, max_), high = std::max(min_, max_);
  // Summed in long long so that a step near the int limits cannot overflow. With 0 .. 100, a step
  // of 5 from 98 wants 103 and ends at 100, or at 0 with Wrap.
  const long long wanted = static_cast<long long>(from) + (button == TUDBtnType::btNext ? increment_ : -increment_);
  int to = static_cast<int>(std::clamp<long long>(wanted, low, high));
  if (Wrap && wanted > high) to = low;
  if (Wrap && wanted < low) to = high;
  bool allow = true;
  if (to != from && OnChanging) OnChanging(allow);
  if (allow) {
    position_ = to;
    ShowPosition();
  } else {
    // A refused step still adopts the number it started from, and leaves the edit's text as typed.
    position_ = from;
  }
  if (OnClick) OnClick(button);
}

}  // namespace tesk
