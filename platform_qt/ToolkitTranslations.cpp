// The toolkit's Japanese translation.
#include "platform_qt/ToolkitTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

namespace tesk::platform_qt {

// Chooses the folder, loads the translation and then installs it, returning null if a step fails.
// The application takes no ownership, so the caller must hold the result for as long as the
// Japanese texts are wanted.
std::unique_ptr<QTranslator> InstallToolkitTranslations(const std::string& folder) {
  if (QCoreApplication::instance() == nullptr) return nullptr;
  const QString where =
      folder.empty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : QString::fromStdString(folder);
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(QStringLiteral("qtbase_ja"), where) || !QCoreApplication::installTranslator(translator.get())) {
    return nullptr;
  }
  return translator;
}

}  // namespace tesk::platform_qt
