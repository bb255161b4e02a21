// The push button over QPushButton.
#include "platform_qt/TButton.h"

#include <QPushButton>

namespace tesk {
namespace {

// Turns Qt's clicked signal into a Click call and then hands the button's ModalResult to the
// nearest enclosing form, found by walking up the parents.
TForm* FormOf(TControl* control) {
  for (; control; control = control->GetParent()) {
    if (auto* form = dynamic_cast<TForm*>(control)) return form;
  }
  return nullptr;
}

}  // namespace

TButton::TButton(TControl* parent) : TButtonControl(parent, new QPushButton) {
  QObject::connect(Button(), &QPushButton::clicked, [this] {
    Click();
    // Read after Click, so a value set during the click counts.
    if (ModalResult == mrNone) return;
    if (TForm* form = FormOf(GetParent())) form->SetModalResult(ModalResult);
  });
}

void TButton::SetDefault(bool on) { static_cast<QPushButton*>(Button())->setDefault(on); }

void TButton::SetCancel(bool on) { Button()->setProperty(kCancelProperty, on); }

}  // namespace tesk
