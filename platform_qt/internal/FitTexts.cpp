// Controls keep their designed places; a control whose text needs more room
// grows to the right and pushes along the controls that lie right of it on
// its rows, and each container grows by what its contents grew.
#include "platform_qt/internal/FitTexts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace tesk::platform_qt::internal {
namespace {

// Longer lists (fonts) are chosen from, not read whole in the closed box.
constexpr int kMostFittedItems = 64;

bool Counts(const QWidget& w) {
  if (w.isWindow()) return false;
  return !(w.isHidden() && w.testAttribute(Qt::WA_WState_ExplicitShowHide));
}

std::vector<QWidget*> Controls(QWidget& container) {
  std::vector<QWidget*> out;
  for (QObject* child : container.children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w != nullptr && Counts(*w)) out.push_back(w);
  }
  return out;
}

QString Shown(QString text) {
  // "&&" shows one ampersand; a single "&" marks the access key and is not drawn.
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

bool IsContainer(const QWidget& w) {
  if (qobject_cast<const QGroupBox*>(&w) != nullptr) return true;
  // A panel is a label that holds controls.
  if (qobject_cast<const QLabel*>(&w) != nullptr) {
    return !w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
  }
  return w.metaObject() == &QWidget::staticMetaObject || w.metaObject() == &QFrame::staticMetaObject;
}

// The width the control's own text needs, or 0 when it has none to fit.
int TextWidth(const QWidget& w) {
  if (const auto* label = qobject_cast<const QLabel*>(&w)) {
    if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull()) return 0;
    return label->sizeHint().width();
  }
  if (const auto* push = qobject_cast<const QPushButton*>(&w)) {
    if (push->text().isEmpty() || !push->icon().isNull()) return 0;
    // The style's own hint has a minimum width meant for dialog buttons; the
    // small buttons of the program only need their text and the frame.
    const int frame = push->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push) +
                      2 * push->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push);
    return push->fontMetrics().horizontalAdvance(Shown(push->text())) + frame;
  }
  if (const auto* button = qobject_cast<const QAbstractButton*>(&w)) {
    return button->text().isEmpty() ? 0 : button->sizeHint().width();
  }
  if (const auto* combo = qobject_cast<const QComboBox*>(&w)) {
    if (combo->isEditable() || combo->count() == 0 || combo->count() > kMostFittedItems) return 0;
    return combo->sizeHint().width();
  }
  if (const auto* tabs = qobject_cast<const QTabWidget*>(&w)) {
    // Room for every tab, so that no scroll arrows are needed.
    return tabs->tabBar()->sizeHint().width() + 2 * tabs->style()->pixelMetric(QStyle::PM_TabBarBaseOverlap);
  }
  return 0;
}

// The height a single line of the control's text needs, or 0.
int TextHeight(const QWidget& w) {
  if (const auto* label = qobject_cast<const QLabel*>(&w)) {
    if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull() || IsContainer(w)) return 0;
    return label->fontMetrics().height();
  }
  if (qobject_cast<const QPushButton*>(&w) == nullptr) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(&w)) {
      return button->text().isEmpty() ? 0 : button->sizeHint().height();
    }
  }
  return 0;
}

TFitGrowth FitContainer(QWidget& container);

// How much wider and taller the pages of a page control must be.
TFitGrowth FitPages(QTabWidget& tabs) {
  TFitGrowth most;
  for (int i = 0; i < tabs.count(); ++i) {
    if (QWidget* page = tabs.widget(i)) {
      const TFitGrowth g = FitContainer(*page);
      most.width = std::max(most.width, g.width);
      most.height = std::max(most.height, g.height);
    }
  }
  return most;
}

bool RowsOverlap(const QRect& a, const QRect& b) { return a.top() <= b.bottom() && b.top() <= a.bottom(); }

// The least room kept between a grown control and the one that follows it.
constexpr int kSpacing = 4;

// Where each control of a container began, before anything grew or moved.
using TOrigins = std::unordered_map<const QWidget*, int>;

// The control that was at `was` now shows its text up to `right`: the
// controls that began right of its start on its rows move along as far as
// needed to keep their distance (up to kSpacing; kSpacing from a text that
// already ran over them), and push the ones after them in turn. A control
// only ever pushes controls that began right of it, so the chain ends.
void PushAlong(const std::vector<QWidget*>& controls, const TOrigins& origins, const QWidget* pusher,
               const QRect& was, int right) {
  const int from = origins.at(pusher);
  for (QWidget* other : controls) {
    const QRect at = other->geometry();
    if (origins.at(other) <= from || !RowsOverlap(at, was)) continue;
    const int gap = at.left() - was.right() - 1;
    const int left = right + 1 + (gap < 0 ? kSpacing : std::min(gap, kSpacing));
    if (left <= at.left()) continue;
    other->move(left, at.y());
    PushAlong(controls, origins, other, at, at.right() + left - at.left());
  }
}

// Grows a container's controls and returns how much the container must grow
// to hold them as it held them before (its margins kept, and a control that
// stuck out brought in).
TFitGrowth FitContainer(QWidget& container) {
  std::vector<QWidget*> controls = Controls(container);
  if (controls.empty()) return {};
  const auto extent = [&controls] {
    QPoint most(0, 0);
    for (const QWidget* c : controls) {
      // A picture or drawing surface may be cut off by design.
      if (c->metaObject() == &QWidget::staticMetaObject &&
          c->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) {
        continue;
      }
      most.setX(std::max(most.x(), c->geometry().right() + 1));
      most.setY(std::max(most.y(), c->geometry().bottom() + 1));
    }
    return most;
  };
  const QPoint before = extent();
  TOrigins origins;
  for (const QWidget* c : controls) origins[c] = c->x();
  std::stable_sort(controls.begin(), controls.end(),
                   [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
  for (QWidget* control : controls) {
    const QRect was = control->geometry();
    TFitGrowth grow;
    if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
      grow = FitPages(*tabs);
      grow.width = std::max(grow.width, TextWidth(*tabs) - was.width());
    } else if (IsContainer(*control)) {
      grow = FitContainer(*control);
      grow.width = std::max(grow.width, TextWidth(*control) - was.width());
    } else {
      grow.width = TextWidth(*control) - was.width();
      // A taller line stays centred on the designed one.
      if (const int lift = TextHeight(*control) - was.height(); lift > 0) {
        control->setGeometry(was.x(), was.y() - lift / 2, was.width(), was.height() + lift);
      }
    }
    grow.width = std::max(grow.width, 0);
    grow.height = std::max(grow.height, 0);
    if (grow.width > 0 || grow.height > 0) {
      control->resize(control->width() + grow.width, control->height() + grow.height);
    }
    // A grown control, or a label that sized itself to its caption and runs
    // under the control beside it, makes room; other overlaps are designed.
    const int text = TextWidth(*control);
    if (grow.width > 0 || text > 0) {
      const int shown = grow.width > 0 ? control->width() : std::min(control->width(), text);
      PushAlong(controls, origins, control, was, control->x() + shown - 1);
    }
  }
  const QPoint after = extent();
  const auto growth = [](int size, int wasEnd, int nowEnd) {
    return std::max(0, nowEnd + std::max(size - wasEnd, 0) - size);
  };
  return {growth(container.width(), before.x(), after.x()), growth(container.height(), before.y(), after.y())};
}

}  // namespace

TFitGrowth FitTexts(QWidget& client) { return FitContainer(client); }

}  // namespace tesk::platform_qt::internal
