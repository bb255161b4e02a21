// The group box over QGroupBox, its children placed without a layout.
#include "platform_qt/TGroupBox.h"

#include "platform_qt/internal/VclText.h"

#include <QGroupBox>

namespace tesk {

TGroupBox::TGroupBox(TControl* parent) : TControl(parent, new QGroupBox), box_(static_cast<QGroupBox*>(Widget())) {}

std::string TGroupBox::ReadCaption() const { return platform_qt::FromQt(box_->title()); }
void TGroupBox::WriteCaption(const std::string& sjis) { box_->setTitle(platform_qt::ToQt(sjis)); }

}  // namespace tesk
