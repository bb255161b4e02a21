// The clipboard seam over QClipboard.
#include "platform_qt/CQtClipboard.h"

#include "image/CDIB.h"
#include "platform/TextConvert.h"
#include "platform_qt/internal/ClipboardImage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <array>
#include <random>

namespace tesk::platform_qt {
namespace {

using platform::TClipboardFormat;

// Carries text, DIBs and the program's own blocks between the engine and the system clipboard. Put
// builds a complete new QMimeData and hands it over in one step, marking private data with the
// process token; Get and Has accept private data only when HasOurToken finds that token beside it.
// InstallQtClipboard puts the object in force and remembers the one before it, which the
// destructor puts back.
constexpr char kQtImageMime[] = "application/x-qt-image";

// The cast gives null when there is no application object or only a QCoreApplication. Each
// operation then reports failure or no data.
QClipboard* SystemClipboard() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

QByteArray ToBytes(std::span<const std::uint8_t> data) {
  return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

std::vector<std::uint8_t> FromBytes(const QByteArray& bytes) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  return {p, p + bytes.size()};
}

// Made once per process from the system's random source.
const QByteArray& ProcessToken() {
  static const QByteArray token = [] {
    std::random_device random;
    QByteArray bytes(16, '\0');
    // Each draw supplies one byte, its lowest. As the token differs from run to run, private data
    // left by an earlier run is not taken as ours either.
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
  }();
  return token;
}

bool HasOurToken(const QMimeData& mime) {
  return mime.hasFormat(QLatin1String(kOwnTokenMime)) && mime.data(QLatin1String(kOwnTokenMime)) == ProcessToken();
}

bool IsPrivateFormat(const QString& format) {
  return format == QLatin1String(kOwnBlockMime) || format == QLatin1String(kOwnDibMime) ||
         format == QLatin1String(kOwnTokenMime);
}

// Everything the clipboard offers now, so that a format can be added to it;
// private data without this process's token is left behind, so that adding
// to it cannot make forged data ours.
void CopyFormats(const QMimeData& from, QMimeData& to) {
  const bool ours = HasOurToken(from);
  for (const QString& format : from.formats()) {
    // The image travels separately, through setImageData at the end, so its entry in the format
    // list is passed over.
    if (format == QLatin1String(kQtImageMime)) continue;
    if (IsPrivateFormat(format) && !ours) continue;
    to.setData(format, from.data(format));
  }
  if (from.hasImage()) to.setImageData(from.imageData());
}

}  // namespace

CQtClipboard::~CQtClipboard() {
  // previous_ is a plain pointer, so the earlier clipboard must still exist here; nested
  // installations have to be destroyed in reverse order. An object that was created but never
  // installed changes nothing.
  if (installed_) platform::SetClipboard(previous_);
}

bool CQtClipboard::Clear() {
  QClipboard* clipboard = SystemClipboard();
  if (!clipboard) return false;
  clipboard->clear();
  return true;
}

bool CQtClipboard::Put(TClipboardFormat format, std::span<const std::uint8_t> data, bool emptyFirst) {
  QClipboard* clipboard = SystemClipboard();
  if (!clipboard) return false;
  auto mime = std::make_unique<QMimeData>();
  if (!emptyFirst) {
    // setMimeData replaces everything on the clipboard, so formats that are to stay must be copied
    // into the new data first.
    if (const QMimeData* current = clipboard->mimeData()) CopyFormats(*current, *mime);
  }
  switch (format) {
    case TClipboardFormat::kText: {
      const std::string_view sjis(reinterpret_cast<const char*>(data.data()), data.size());
      mime->setText(QString::fromStdString(platform::SjisToUtf8(sjis)));
      break;
    }
    case TClipboardFormat::kDib: {
      const QImage image = internal::ImageFromDib(data);
      // A refusal here or below leaves the clipboard as it was, even with emptyFirst, because
      // nothing is handed over until the end.
      if (image.isNull()) return false;
      mime->setImageData(image);
      // The image alone may lose alpha or the palette, so the exact bytes go along for Get to
      // prefer.
      mime->setData(QLatin1String(kOwnDibMime), ToBytes(data));
      mime->setData(QLatin1String(kOwnTokenMime), ProcessToken());
      break;
    }
    case TClipboardFormat::kOwnBlock:
      // The same limit as in Get, so a block accepted here is not refused for its size when it is
      // read back.
      if (data.size() > platform::kMaxClipboardBlock) return false;
      mime->setData(QLatin1String(kOwnBlockMime), ToBytes(data));
      mime->setData(QLatin1String(kOwnTokenMime), ProcessToken());
      break;
    default:
      return false;
  }
  clipboard->setMimeData(mime.release());  // the clipboard owns it now
  return true;
}

std::optional<std::vector<std::uint8_t>> CQtClipboard::Get(TClipboardFormat format) {
  QClipboard* clipboard = SystemClipboard();
  const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
  if (!mime) return std::nullopt;
  switch (format) {
    case TClipboardFormat::kText: {
      if (!mime->hasText()) return std::nullopt;
      const QByteArray utf8 = mime->text().toUtf8();
      // The limit counts UTF-8 bytes and is checked before the conversion. A kanji usually takes
      // three bytes here and two in Shift-JIS.
      if (std::size_t(utf8.size()) > platform::kMaxClipboardText) return std::nullopt;
      const std::string sjis = platform::Utf8ToSjis(std::string_view(utf8.constData(), std::size_t(utf8.size())));
      return std::vector<std::uint8_t>(sjis.begin(), sjis.end());
    }
    case TClipboardFormat::kDib: {
      if (mime->hasFormat(QLatin1String(kOwnDibMime)) && HasOurToken(*mime)) {
        const QByteArray bytes = mime->data(QLatin1String(kOwnDibMime));
        std::vector<std::uint8_t> dib = FromBytes(bytes);
        // A private DIB that is too large or not valid is no failure yet: control goes on to the
        // ordinary image below.
        if (dib.size() <= platform::kMaxClipboardDib && CDIB(dib).IsValid()) return dib;
      }
      if (!mime->hasImage()) return std::nullopt;
      return internal::DibFromImage(qvariant_cast<QImage>(mime->imageData()));
    }
    case TClipboardFormat::kOwnBlock: {
      // Unlike a DIB, a block has no public form to fall back on, so without the token there is no
      // result.
      if (!mime->hasFormat(QLatin1String(kOwnBlockMime)) || !HasOurToken(*mime)) return std::nullopt;
      const QByteArray bytes = mime->data(QLatin1String(kOwnBlockMime));
      if (std::size_t(bytes.size()) > platform::kMaxClipboardBlock) return std::nullopt;
      return FromBytes(bytes);
    }
    default:
      return std::nullopt;
  }
}

// Looks only at which formats are offered and at the token, not at sizes or contents. Get can
// therefore still return nothing after a true here, for instance when the text is over the limit.
bool CQtClipboard::Has(TClipboardFormat format) {
  QClipboard* clipboard = SystemClipboard();
  const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
  if (!mime) return false;
  switch (format) {
    case TClipboardFormat::kText: return mime->hasText();
    case TClipboardFormat::kDib:
      return (mime->hasFormat(QLatin1String(kOwnDibMime)) && HasOurToken(*mime)) || mime->hasImage();
    case TClipboardFormat::kOwnBlock: return mime->hasFormat(QLatin1String(kOwnBlockMime)) && HasOurToken(*mime);
    default: return false;
  }
}

std::unique_ptr<CQtClipboard> InstallQtClipboard() {
  auto clipboard = std::make_unique<CQtClipboard>();
  // The seam holds only a plain pointer, and the returned unique_ptr is the sole owner. A caller
  // that drops it puts the previous clipboard back at once.
  clipboard->previous_ = platform::SetClipboard(clipboard.get());
  clipboard->installed_ = true;
  return clipboard;
}

}  // namespace tesk::platform_qt
