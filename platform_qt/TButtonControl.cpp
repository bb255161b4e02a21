// The shared part of the button controls over QAbstractButton.
#include "platform_qt/TButtonControl.h"

#include "platform_qt/internal/VclText.h"

#include <QAbstractButton>

namespace tesk {

TButtonControl::TButtonControl(TControl* parent, QAbstractButton* button) : TControl(parent, button), button_(button) {}

std::string TButtonControl::ReadCaption() const { return platform_qt::FromQt(button_->text()); }
void TButtonControl::WriteCaption(const std::string& sjis) { button_->setText(platform_qt::ToQt(sjis)); }

}  // namespace tesk
