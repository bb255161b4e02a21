// A check of what a user reads in a shown window: no control cuts its text
// and no control sticks out of the widget that holds it.
#pragma once

#include "platform_qt/ClippedText.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QWidget>

namespace tesk::testing {

inline QString TextOf(const QWidget& w) {
  if (const auto* b = qobject_cast<const QAbstractButton*>(&w)) return b->text();
  if (const auto* l = qobject_cast<const QLabel*>(&w)) return l->text();
  if (const auto* c = qobject_cast<const QComboBox*>(&w)) return c->currentText();
  return {};
}

// Checks every visible control of the window; `what` names the window in failures.
inline void ExpectWholeTexts(const QWidget& window, const char* what) {
  int seen = 0;
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (w->isWindow() || !w->isVisibleTo(&window)) continue;
    ++seen;
    const QString text = TextOf(*w);
    EXPECT_FALSE(platform_qt::IsTextClipped(*w))
        << what << ": the " << w->metaObject()->className() << " \"" << text.toStdString() << "\" is cut off ("
        << w->width() << " x " << w->height() << ")";
    const QWidget* holder = w->parentWidget();
    EXPECT_TRUE(holder->rect().contains(w->geometry()))
        << what << ": the " << w->metaObject()->className() << " \"" << text.toStdString() << "\" lies outside its "
        << holder->metaObject()->className() << " (" << w->x() << ", " << w->y() << ", " << w->width() << " x "
        << w->height() << " in " << holder->width() << " x " << holder->height() << ")";
  }
  EXPECT_GT(seen, 0) << what << " shows no control";
}

}  // namespace tesk::testing
