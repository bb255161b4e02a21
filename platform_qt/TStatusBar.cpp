// The status bar over the form window's QStatusBar, which Qt keeps at the
// bottom across the window's width; panels are labels in it, SimpleText its
// message, which covers them while shown.
#include "platform_qt/TStatusBar.h"

#include "platform_qt/TForm.h"
#include "platform_qt/internal/VclText.h"

#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QStatusBar>

#include <algorithm>

namespace tesk {

void TStatusPanel::SetText(const std::string& sjis) {
  text_ = sjis;
  label_->setText(platform_qt::ToQt(sjis));
}

void TStatusPanel::SetWidth(int pixels) {
  width_ = std::max(pixels, 0);
  Apply(last_);
}

void TStatusPanel::Apply(bool last) {
  last_ = last;
  if (last) {
    label_->setMinimumWidth(width_);
    label_->setMaximumWidth(QWIDGETSIZE_MAX);
    label_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  } else {
    label_->setFixedWidth(width_);
    label_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  }
}

TStatusPanel* TStatusPanels::Items(int index) const {
  return index >= 0 && index < Count() ? panels_[static_cast<std::size_t>(index)].get() : nullptr;
}

TStatusPanel* TStatusPanels::Add() {
  auto* label = new QLabel;
  label->setTextFormat(Qt::PlainText);
  // Each with a stretch, so that the bar adds no stretch of its own: the fixed
  // widths ignore it and the last panel takes the rest.
  bar_->addWidget(label, 1);
  label->setHidden(simple_);
  if (!panels_.empty()) panels_.back()->Apply(false);
  panels_.push_back(std::unique_ptr<TStatusPanel>(new TStatusPanel(label)));
  panels_.back()->Apply(true);
  return panels_.back().get();
}

void TStatusPanels::Clear() {
  for (const auto& panel : panels_) delete panel->label_;
  panels_.clear();
}

QWidget* TStatusBar::Attach(TForm* form) {
  auto* bar = new QStatusBar;
  form->MainWindow()->setStatusBar(bar);
  form->MainWindow()->layout()->activate();  // the client shrinks now, shown or not
  return bar;
}

TStatusBar::TStatusBar(TForm* form)
    : TControl(form, Attach(form)), bar_(static_cast<QStatusBar*>(Widget())), panels_(bar_, simplePanel_) {
  // A menu item's hint shows in the message while the pointer is on the
  // item and clears it when the pointer leaves: the simple text comes back.
  restoreSimple_ = QObject::connect(bar_, &QStatusBar::messageChanged, [this](const QString& message) {
    if (message.isEmpty() && simplePanel_ && !simpleText_.empty()) bar_->showMessage(platform_qt::ToQt(simpleText_));
  });
}

TStatusBar::~TStatusBar() { QObject::disconnect(restoreSimple_); }

void TStatusBar::SetSimplePanel(bool on) {
  simplePanel_ = on;
  ShowSimple();
}

void TStatusBar::SetSimpleText(const std::string& sjis) {
  simpleText_ = sjis;
  ShowSimple();
}

void TStatusBar::ShowSimple() {
  // The message hides the panels only while it is not empty; an empty simple
  // text hides them all the same.
  if (simplePanel_) bar_->showMessage(platform_qt::ToQt(simpleText_));
  else bar_->clearMessage();
  for (int i = 0; i < panels_.Count(); ++i) panels_.Items(i)->Label()->setHidden(simplePanel_);
}

}  // namespace tesk
