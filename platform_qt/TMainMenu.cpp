// The main menu over the form window's QMenuBar.
#include "platform_qt/TMainMenu.h"

#include "platform_qt/TForm.h"

#include <QMainWindow>
#include <QMenuBar>

namespace tesk {
namespace {

QMenuBar* MakeBar(TForm* form) {
  const int width = form->GetClientWidth(), height = form->GetClientHeight();
  auto* bar = new QMenuBar;
  bar->setNativeMenuBar(false);  // the bar is the form's own, as the client size reckons with it
  form->MainWindow()->setMenuBar(bar);
  form->SetClientSize(width, height);
  return bar;
}

}  // namespace

TMainMenu::TMainMenu(TForm* form) : bar_(MakeBar(form)), items_(new TMenuItem(bar_.data())) {}

TMainMenu::~TMainMenu() {
  items_.reset();
  delete bar_.data();
}

}  // namespace tesk
