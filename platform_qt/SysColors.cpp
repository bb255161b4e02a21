// System colours from the application palette.
#include "platform_qt/SysColors.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace tesk {
namespace {

struct TSysColor {
  int index;
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// Where each part of a window takes its colour in a Qt palette: the window
// background is the palette's Base (the white of lists and edits), the dialog
// and button face is Button, the 3D edges run Light > Midlight > Button > Dark > Shadow.
constexpr std::array<TSysColor, 20> kSysColors{{
    {COLOR_SCROLLBAR, QPalette::Active, QPalette::Mid},
    {COLOR_MENU, QPalette::Active, QPalette::Window},
    {COLOR_WINDOW, QPalette::Active, QPalette::Base},
    {COLOR_MENUTEXT, QPalette::Active, QPalette::WindowText},
    {COLOR_WINDOWTEXT, QPalette::Active, QPalette::Text},
    {COLOR_APPWORKSPACE, QPalette::Active, QPalette::Dark},
    {COLOR_HIGHLIGHT, QPalette::Active, QPalette::Highlight},
    {COLOR_HIGHLIGHTTEXT, QPalette::Active, QPalette::HighlightedText},
    {COLOR_BTNFACE, QPalette::Active, QPalette::Button},
    {COLOR_BTNSHADOW, QPalette::Active, QPalette::Dark},
    {COLOR_GRAYTEXT, QPalette::Disabled, QPalette::Text},
    {COLOR_BTNTEXT, QPalette::Active, QPalette::ButtonText},
    {COLOR_BTNHIGHLIGHT, QPalette::Active, QPalette::Light},
    {COLOR_3DDKSHADOW, QPalette::Active, QPalette::Shadow},
    {COLOR_3DLIGHT, QPalette::Active, QPalette::Midlight},
    {COLOR_INFOTEXT, QPalette::Active, QPalette::ToolTipText},
    {COLOR_INFOBK, QPalette::Active, QPalette::ToolTipBase},
    {COLOR_HOTLIGHT, QPalette::Active, QPalette::Link},
    {COLOR_MENUHILIGHT, QPalette::Active, QPalette::Highlight},
    {COLOR_MENUBAR, QPalette::Active, QPalette::Window},
}};

}  // namespace

TColorRef GetSysColor(int index) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
  for (const TSysColor& entry : kSysColors) {
    if (entry.index != index) continue;
    const QColor color = QGuiApplication::palette().color(entry.group, entry.role).toRgb();
    return MakeColorRef(static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                        static_cast<std::uint8_t>(color.blue()));
  }
  return 0;
}

}  // namespace tesk
