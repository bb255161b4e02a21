// The label over QLabel.
#include "platform_qt/TLabel.h"

#include "platform_qt/internal/VclColor.h"
#include "platform_qt/internal/VclText.h"

#include <QLabel>

namespace tesk {

// The caption, alignment and colour live in the QLabel; only the AutoSize flag is kept here.
// QLabel centres its text vertically by default, so the constructor moves it to the top left.
TLabel::TLabel(TControl* parent) : TControl(parent, new QLabel), label_(static_cast<QLabel*>(Widget())) {
  label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

std::string TLabel::ReadCaption() const { return platform_qt::FromQt(label_->text()); }

void TLabel::WriteCaption(const std::string& sjis) {
  label_->setText(platform_qt::ToQt(sjis));
  // Measured after setText, so the size fits the new caption.
  if (autoSize_) label_->adjustSize();
}

void TLabel::SetAutoSize(bool on) {
  autoSize_ = on;
  if (on) label_->adjustSize();
}

void TLabel::SetAlignment(TAlignment alignment) {
  const Qt::Alignment h = alignment == TAlignment::taCenter       ? Qt::AlignHCenter
                          : alignment == TAlignment::taRightJustify ? Qt::AlignRight
                                                                    : Qt::AlignLeft;
  // setAlignment replaces both axes, so the top is given again.
  label_->setAlignment(h | Qt::AlignTop);
}

void TLabel::SetFontColor(TColor color) {
  // Changes a copy, which keeps the palette's other colours.
  QPalette palette = label_->palette();
  palette.setColor(QPalette::WindowText, platform_qt::ToQColor(color));
  label_->setPalette(palette);
}

}  // namespace tesk
