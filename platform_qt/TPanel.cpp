// The panel over a framed QLabel, which shows the caption in its middle.
#include "platform_qt/TPanel.h"

#include "platform_qt/internal/VclText.h"

#include <QLabel>

namespace tesk {

// Shows a caption centred in a label whose frame draws the bevel; the label's text is the one
// place this class keeps the caption, converted on each read and write.
TPanel::TPanel(TControl* parent) : TControl(parent, new QLabel), frame_(static_cast<QLabel*>(Widget())) {
  frame_->setAlignment(Qt::AlignCenter);
  frame_->setAutoFillBackground(true);
  SetBevelOuter(TPanelBevel::bvRaised);
}

void TPanel::SetBevelOuter(TPanelBevel bevel) {
  // For bvNone the shape alone removes the bevel: the raised shadow and line width set below then
  // have nothing to draw.
  frame_->setFrameShape(bevel == TPanelBevel::bvNone ? QFrame::NoFrame : QFrame::Panel);
  frame_->setFrameShadow(bevel == TPanelBevel::bvLowered ? QFrame::Sunken : QFrame::Raised);
  frame_->setLineWidth(1);
}

std::string TPanel::ReadCaption() const { return platform_qt::FromQt(frame_->text()); }
void TPanel::WriteCaption(const std::string& sjis) { frame_->setText(platform_qt::ToQt(sjis)); }

}  // namespace tesk
