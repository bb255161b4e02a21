// The line text renderer over QPainter: the face matched through fontconfig,
// glyphs without anti-aliasing painted straight into the image's memory.
#include "platform_qt/CTextRender.h"

#include "image/CImage32.h"
#include "image/NRECT.h"
#include "platform/TextConvert.h"

#include <fontconfig/fontconfig.h>

#include <QColor>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace tesk {
namespace {

constexpr std::uint32_t kCharsetShiftJis = 128;

// The installed family that fontconfig picks for a face (UTF-8) asked for
// with the character set's language, Japanese for Shift_JIS; the face itself
// when it is installed. Asked once per face and set.
QString MatchFamily(const std::string& face, std::uint32_t charSet) {
  static std::map<std::pair<std::string, std::uint32_t>, QString> matched;
  const auto key = std::make_pair(face, charSet);
  if (const auto it = matched.find(key); it != matched.end()) return it->second;

  QString family = QString::fromStdString(face);
  if (FcPattern* pattern = FcPatternCreate()) {
    const char* language = charSet == kCharsetShiftJis ? "ja" : "en";
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language));
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // The configuration Qt's font database uses, so that the match is a family Qt knows.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
      FcChar8* name = nullptr;
      if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name && *name) {
        family = QString::fromUtf8(reinterpret_cast<const char*>(name));
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  matched.emplace(key, family);
  return family;
}

bool HasGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

}  // namespace

CTextRender::CTextRender() = default;
CTextRender::~CTextRender() = default;

void CTextRender::SetHeight(int pixels) {
  if (std::max(pixels, 1) == height_) return;
  height_ = std::max(pixels, 1);
  font_.reset();
}

void CTextRender::SetColor(std::uint32_t text, std::uint32_t background) {
  textColor_ = text;
  backColor_ = background;
}

void CTextRender::SetBold(bool bold) {
  if (bold == bold_) return;
  bold_ = bold;
  font_.reset();
}

const QFont& CTextRender::Font() {
  if (font_) return *font_;
  auto font = std::make_unique<QFont>();
  const std::string face = platform::SjisToUtf8(faceName_);
  font->setFamily(QString::fromStdString(face));
  font->setWeight(bold_ ? QFont::Bold : QFont::Normal);
  font->setStyleStrategy(QFont::NoAntialias);
  font->setPixelSize(height_);
  // Asking Qt first also loads its font database, whose fontconfig
  // configuration the match then uses.
  if (!QFontInfo(*font).exactMatch()) font->setFamily(MatchFamily(face, charSet_));
  // Qt sizes the em; the cell is ascent plus descent, which most faces make taller.
  const int cell = QFontMetrics(*font).height();
  if (cell > 0 && cell != height_) {
    font->setPixelSize(std::max(1, static_cast<int>(std::lround(static_cast<double>(height_) * height_ / cell))));
  }
  font_ = std::move(font);
  return *font_;
}

void CTextRender::DrawText(CImage32& target, const char* text, int x, int y, NRECT* bounds, bool draw) {
  if (bounds) bounds->Clear();
  if (!text || !HasGuiApplication()) return;
  const QFont& font = Font();
  const QFontMetrics metrics(font);
  const int cellHeight = metrics.height();
  const QString line = QString::fromStdString(platform::SjisToUtf8(text));
  if (line.isEmpty()) {
    if (bounds) *bounds = NRECT(x, y, 1, cellHeight);
    return;
  }

  const auto pixels = target.Pixels();
  const bool paint = draw && !pixels.empty();
  // The image's own memory: the painter writes the glyphs into it directly.
  QImage surface(reinterpret_cast<uchar*>(pixels.data()), target.GetWidth(), target.GetHeight(),
                 static_cast<qsizetype>(target.GetWidth()) * 4, QImage::Format_ARGB32);
  QPainter painter;
  if (paint && painter.begin(&surface)) {
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(textColor_));
  }
  NRECT all;
  for (qsizetype i = 0; i < line.size();) {
    const qsizetype units = line.at(i).isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
    const QString character = line.mid(i, units);
    i += units;
    const int advance = metrics.horizontalAdvance(character);
    if (painter.isActive()) painter.drawText(QPoint(x, y + metrics.ascent()), character);
    all.Union(NRECT(x, y, advance, cellHeight));
    x += advance;
  }
  if (bounds) *bounds = all;
}

}  // namespace tesk
