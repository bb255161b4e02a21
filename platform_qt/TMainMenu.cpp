// The main menu over the form window's QMenuBar.
#include "platform_qt/TMainMenu.h"

#include "platform_qt/TForm.h"

#include <QAction>
#include <QMainWindow>
#include <QMenuBar>

namespace tesk {
namespace {

QMenuBar* MakeBar(TForm* form) {
  const int width = form->GetClientWidth(), height = form->GetClientHeight();
  auto* bar = new QMenuBar;
  bar->setNativeMenuBar(false);  // the bar is the form's own, as the client size reckons with it
  // An empty bar has no height: it takes a menu's height at once, so that the
  // items added later do not take theirs from the client.
  QAction probe(QStringLiteral("X"));
  bar->addAction(&probe);
  bar->setMinimumHeight(bar->sizeHint().height());
  bar->removeAction(&probe);
  form->MainWindow()->setMenuBar(bar);
  form->SetClientSize(width, height);
  return bar;
}

}  // namespace

TMainMenu::TMainMenu(TForm* form) : bar_(MakeBar(form)), items_(new TMenuItem(bar_.data())) {}

QMenuBar* TMainMenu::MenuBar() const { return bar_.data(); }

TMainMenu::~TMainMenu() {
  items_.reset();
  delete bar_.data();
}

}  // namespace tesk
