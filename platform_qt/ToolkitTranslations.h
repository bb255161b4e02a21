// The toolkit's own texts (standard buttons, the file and colour dialogs,
// the edit fields' menus) in Japanese, as the program's own texts are.
// User-interface thread only.
#pragma once

#include <memory>
#include <string>

class QTranslator;

namespace tesk::platform_qt {

// Loads the toolkit's Japanese translation ("qtbase_ja") from folder (empty:
// the toolkit's own translation folder) into the application, in force
// until the translator returned is destroyed. Null when there is none to
// load: the toolkit's texts stay as they are. Call once the QApplication exists.
std::unique_ptr<QTranslator> InstallToolkitTranslations(const std::string& folder = std::string());

}  // namespace tesk::platform_qt
