// Whether a control shows its text whole, measured as Qt lays the text out.
#include "platform_qt/ClippedText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace tesk::platform_qt {

// Whether the widget's text is cut off: wider (or, on one line, taller) than
// the widget, as Qt measures it in the widget's font.
bool IsTextClipped(const QWidget& widget) {
  QSize needed;
  if (const auto* push = qobject_cast<const QPushButton*>(&widget)) {
    if (push->text().isEmpty() || !push->icon().isNull()) return false;
    QString shown = push->text();
    shown.remove(QLatin1Char('&'));
    needed = QSize(push->fontMetrics().horizontalAdvance(shown), 0);
  } else if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    if (label->text().isEmpty() || label->wordWrap() || !label->pixmap().isNull() ||
        !label->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) {
      return false;
    }
    needed = QSize(label->sizeHint().width(), label->fontMetrics().height());
  } else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
    if (button->text().isEmpty()) return false;
    needed = QSize(button->sizeHint().width(), 0);
  } else if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) {
    if (combo->isEditable() || combo->count() == 0) return false;
    const int widest = [combo] {
      int most = 0;
      for (int i = 0; i < combo->count(); ++i) {
        most = std::max(most, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
      }
      return most;
    }();
    // The text area the style leaves beside the arrow.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    return widest > field.width();
  } else {
    return false;
  }
  return needed.width() > widget.width() || needed.height() > widget.height();
}

}  // namespace tesk::platform_qt
