// Web addresses, files and folders opened as URLs through QDesktopServices.
#include "platform_qt/CDesktopServices.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>

#include <utility>

namespace tesk::platform_qt {
namespace {

// Turns an address or a path into a URL, refuses what fails the checks, and passes the rest to one
// shared opener. The checks come first in each public call, so the opener sees only accepted URLs.
// SetUrlOpener swaps the opener, and the replacement stays in force until the caller puts the
// returned one back.
TUrlOpener& Opener() {
  static TUrlOpener opener;
  return opener;
}

TOpenResult Open(const QUrl& url) {
  const TUrlOpener& opener = Opener();
  const bool opened = opener ? opener(url) : QDesktopServices::openUrl(url);
  return opened ? TOpenResult::kOpened : TOpenResult::kFailed;
}

// The path as Qt names it, or empty when it is not absolute or holds a NUL.
QString LocalPath(std::string_view path) {
  // File-system calls end a name at a NUL, so a longer string would name another file than it
  // seems to.
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos) return {};
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

}  // namespace

TUrlOpener SetUrlOpener(TUrlOpener opener) { return std::exchange(Opener(), std::move(opener)); }

TOpenResult OpenWebAddress(std::string_view address) {
  if (address.find('\0') != std::string_view::npos) return TOpenResult::kRefused;
  // Strict mode makes a malformed address invalid where the tolerant default would try to repair
  // it.
  const QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::StrictMode);
  const QString scheme = url.scheme();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
      url.host().isEmpty()) {
    return TOpenResult::kRefused;
  }
  return Open(url);
}

TOpenResult OpenLocalFile(std::string_view path) {
  const QString local = LocalPath(path);
  if (local.isEmpty() || !QFileInfo(local).isFile()) return TOpenResult::kRefused;
  return Open(QUrl::fromLocalFile(local));
}

TOpenResult OpenLocalFolder(std::string_view path) {
  const QString local = LocalPath(path);
  if (local.isEmpty() || !QFileInfo(local).isDir()) return TOpenResult::kRefused;
  return Open(QUrl::fromLocalFile(local));
}

}  // namespace tesk::platform_qt
