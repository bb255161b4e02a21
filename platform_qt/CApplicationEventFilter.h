// An event filter over the whole application for as long as it lives: it is
// offered every event before the event's receiver. A class derives from it
// and overrides eventFilter. User-interface thread only.
#pragma once

#include <QCoreApplication>
#include <QObject>

namespace tesk::platform_qt {

class CApplicationEventFilter : public QObject {
public:
  CApplicationEventFilter() {
    if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
  }
  ~CApplicationEventFilter() override {
    if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
  }
  CApplicationEventFilter(const CApplicationEventFilter&) = delete;
  CApplicationEventFilter& operator=(const CApplicationEventFilter&) = delete;
};

}  // namespace tesk::platform_qt
