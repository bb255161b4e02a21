// Installing brush scripts and tip images.
#include "library/BrushInstall.h"

#include "app/EngineText.h"
#include "brush/CBrushStroke.h"
#include "brush/CMangaBrush.h"
#include "brush/script/BrushScriptHost.h"
#include "core/FileUtil.h"
#include "core/MessageTable.h"
#include "core/PathText.h"
#include "library/BrushSetFile.h"
#include "platform/TextConvert.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace tesk {
namespace {

// The folder's file of the engine-text name; nothing when it does not convert.
std::optional<std::string> FolderFile(const std::string& folder, const std::string& name) {
  // The parts are joined as they stand, so folder must already end with '/': "bs/" and "a.bs" give
  // "bs/a.bs".
  const std::optional<std::string> file = platform::SjisToPath(name);
  if (!file) return std::nullopt;
  return folder + *file;
}

// An unset warn is skipped, as calling an empty std::function would throw; the import then fails
// without a message.
void Warn(TBrushImportSeams& host, const std::string& message) {
  if (host.warn) host.warn(message);
}

std::string BrokenScriptMessage(const std::string& shownName) {
  return Sjis("正しく動作しないスクリプトです\n\n") + shownName;
}

// The path's file name as engine text, for messages.
std::string ShownFileName(const std::string& path) {
  return platform::PathToSjis(GetFileNameOf(path)).value_or(GetFileNameOf(path));
}

// The new brush joins the group only when its file is in place.
bool ConfirmAndAdd(TBrushImportSeams& host, CBrushInfo& brush, TPendingBrushFile& file) {
  // The designer gets both objects by reference, so the steps below work on what it left in them.
  // Without a designer the import counts as cancelled.
  if (!host.design || !host.design(brush, file)) return false;
  if (!InstallFileOfBrush(brush, file, host.scriptFolder, host.bitmapFolder)) {
    Warn(host, GetUiMessage(12));  // "保存に失敗しました ..."
    return false;
  }
  if (host.append) host.append(brush);
  return true;
}

}  // namespace

std::optional<TPendingBrushFile> PendingBrushFileOf(const std::string& path, std::uint8_t kind) {
  if (path.empty() || !IsFileExists(path) || IsFolderExists(path)) return std::nullopt;
  const std::string fileName = GetFileNameOf(path);
  const std::optional<std::string> name = platform::PathToSjis(fileName);
  // The name must come back as the same file name, and be a single bare
  // name: nothing may end up beside or above the folder.
  if (!name || BareBrushFileName(*name) != *name) return std::nullopt;
  // FolderFile converts this name back when the copy is made, so a name that comes back changed
  // would end up as another file than the one picked.
  if (platform::SjisToPath(*name) != fileName) return std::nullopt;
  TPendingBrushFile file;
  file.kind = kind;
  file.source = path;
  file.name = *name;
  return file;
}

std::string BrushNameOf(const TPendingBrushFile& file) {
  // Only the last extension goes: "a.b.bs" gives "a.b". A dot at index 0 starts the name, so ".bs"
  // stays whole instead of leaving an empty name.
  const int dot = FindLastChar(file.name, '.');
  return dot > 0 ? file.name.substr(0, static_cast<std::size_t>(dot)) : file.name;
}

bool TestRunBrushScript(const TPendingBrushFile& script) {
  // The script need not be in the folder yet, and the brush below holds only its bare name; this
  // object carries the picked path beside that name. Declared first, it is destroyed last, after
  // the run.
  const TPendingScriptSource pending(script.name, script.source);
  CBrushInfo brush;
  brush.SetScriptPreset();
  brush.scriptFile = script.name;
  CBrushStroke stroke;
  stroke.SetBrushInfo(&brush);
  CMangaBrush runner;
  return runner.TestRun(&stroke);
}

void LoadPendingScriptParameters(CBrushInfo& brush, const TPendingBrushFile& script, bool takeDefaults) {
  const TPendingScriptSource pending(script.name, script.source);
  // LoadScriptParameters takes no script argument, so the name must be in the brush before the
  // call.
  brush.scriptFile = script.name;
  brush.LoadScriptParameters(takeDefaults);
}

bool InstallBrushFile(const TPendingBrushFile& file, const std::string& folder) {
  const std::optional<std::string> target = FolderFile(folder, file.name);
  if (!target || folder.empty()) return false;
  // The window makes the folders at start-up; one removed since is made again.
  if (!IsFolderExists(folder)) ::mkdir(folder.c_str(), 0755);
  // Picked from the folder itself: it is already in place.
  if (IsFileExists(*target) && GetCanonicalPath(*target) == GetCanonicalPath(file.source)) return true;
  // The result of mkdir is not tested above: a folder that could not be made shows up here as a
  // failed copy.
  return CopyFileReplacing(file.source, *target);
}

bool InstallFileOfBrush(const CBrushInfo& brush, const TPendingBrushFile& file, const std::string& scriptFolder,
                        const std::string& bitmapFolder) {
  // True here means nothing had to be copied, as when the designer turned the brush into another
  // kind.
  if (file.kind != brush.kind || file.source.empty()) return true;
  // A brush that now names "b.bs" while the picked file is "a.bs" falls through to true, and the
  // picked file is not copied.
  if (brush.kind == kBrushScript && brush.scriptFile == file.name) return InstallBrushFile(file, scriptFolder);
  if (brush.kind == kBrushBitmap && brush.bitmapFile == file.name) return InstallBrushFile(file, bitmapFolder);
  return true;
}

bool ConfirmOverwrite(TBrushImportSeams& host, const std::string& folder, const std::string& name) {
  const std::optional<std::string> target = FolderFile(folder, name);
  if (!target || !IsFileExists(*target)) return true;
  // With no ask set, the answer counts as Cancel, so the import stops before the old file is
  // touched.
  return host.ask && host.ask(Sjis("上書きしますか？\n\n") + name);
}

bool ImportBrushScript(TBrushImportSeams& host, const std::string& path) {
  std::optional<TPendingBrushFile> script = PendingBrushFileOf(path, kBrushScript);
  if (!script) {
    Warn(host, BrokenScriptMessage(ShownFileName(path)));
    return false;
  }
  // Asked before the test run, so a Cancel runs no script. No file is copied until ConfirmAndAdd.
  if (!ConfirmOverwrite(host, host.scriptFolder, script->name)) return false;
  if (!TestRunBrushScript(*script)) {
    Warn(host, BrokenScriptMessage(script->name));
    return false;
  }
  CBrushInfo brush;
  brush.SetScriptPreset();
  brush.SetMinRatio(0.5);
  brush.SetSize(15.0);
  // The script's declared defaults are taken, as a new brush has no user values to keep.
  LoadPendingScriptParameters(brush, *script, true);
  brush.name = BrushNameOf(*script);
  return ConfirmAndAdd(host, brush, *script);
}

bool ImportBrushBitmap(TBrushImportSeams& host, const std::string& path) {
  std::optional<TPendingBrushFile> image = PendingBrushFileOf(path, kBrushBitmap);
  if (!image) return false;
  if (!ConfirmOverwrite(host, host.bitmapFolder, image->name)) return false;
  // Not an image: nothing happens.
  if (!host.loadTip || !host.loadTip(path)) return false;
  CBrushInfo brush;
  brush.SetBitmapPreset();
  brush.bitmapFile = image->name;
  brush.SetMinRatio(0.5);
  brush.SetSize(50.0);
  brush.name = BrushNameOf(*image);
  // The brush is linked to the window's tip, which loadTip has just filled, so the tip must
  // outlive the brush's use of it.
  brush.tip = host.tip;
  return ConfirmAndAdd(host, brush, *image);
}

bool ImportBrushFile(TBrushImportSeams& host, const std::string& path) {
  // The extension is taken from the bare name, so a dot in a folder's name, as in "a.bs/tip", does
  // not count.
  std::string extension = GetFileExtOf(GetFileNameOf(path));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".bs" ? ImportBrushScript(host, path) : ImportBrushBitmap(host, path);
}

}  // namespace tesk
