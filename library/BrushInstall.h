// Bringing brush scripts and tip images into the settings folder: the test
// run of a picked script, the copy into "bs/" or "bb/" once the designer is
// confirmed, and the imports of dropped or opened files that end in a new
// brush. A brush only ever holds the bare name of its file; the picked file
// waits beside it until the copy.
#pragma once

#include "brush/CBrushInfo.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tesk {

class CBrushTip;

// A script or tip image picked for a brush and not yet copied.
struct TPendingBrushFile {
  std::uint8_t kind = kBrushNone;  // kBrushScript or kBrushBitmap
  std::string source;              // the picked file (file-system path)
  std::string name;                // its bare name in the folder (engine text)
};

// The picked file at path for a brush of kind: nothing when path does not
// name an existing regular file or its name cannot be one bare name.
std::optional<TPendingBrushFile> PendingBrushFileOf(const std::string& path, std::uint8_t kind);
// The file's name without its extension (engine text): the new brush's name.
std::string BrushNameOf(const TPendingBrushFile& file);

// Whether the picked script loads and its main(0, 0, 1.0) returns, run in
// the sandboxed script host.
bool TestRunBrushScript(const TPendingBrushFile& script);
// The picked script's parameters into brush, which takes its bare name.
void LoadPendingScriptParameters(CBrushInfo& brush, const TPendingBrushFile& script, bool takeDefaults);

// Copies the picked file into folder (ending with '/') under its name; an
// old file of that name is replaced only by a complete copy.
bool InstallBrushFile(const TPendingBrushFile& file, const std::string& folder);
// After the designer's OK: the picked file is copied when the stored brush
// still names it (its kind and bare name). False when that copy failed;
// the brush must then not be stored.
bool InstallFileOfBrush(const CBrushInfo& brush, const TPendingBrushFile& file, const std::string& scriptFolder,
                        const std::string& bitmapFolder);

// What the imports need of the brush window.
struct TBrushImportSeams {
  std::string scriptFolder;  // end with '/'
  std::string bitmapFolder;
  // The overwrite question (OK and Cancel): true for OK.
  std::function<bool(const std::string& question)> ask;
  std::function<void(const std::string& message)> warn;
  // The image into the window's tip; false when it cannot be read.
  std::function<bool(const std::string& path)> loadTip;
  CBrushTip* tip = nullptr;  // the window's tip, linked to bitmap brushes
  // The designer on the prepared brush and its picked file (the designer may
  // pick another): true when confirmed, the brush then holding the result.
  std::function<bool(CBrushInfo& brush, TPendingBrushFile& file)> design;
  // The confirmed brush, its file installed, joins the current group.
  std::function<void(const CBrushInfo& brush)> append;
};

// "上書きしますか？\n\n" + name when the folder holds name; true to go on.
bool ConfirmOverwrite(TBrushImportSeams& host, const std::string& folder, const std::string& name);

// A .bs file: overwrite question, test run, the designer with a new scripted
// brush, and only on OK the copy and the new brush. True when one was added.
bool ImportBrushScript(TBrushImportSeams& host, const std::string& path);
// An image file: overwrite question, the tip loaded, then as for scripts.
bool ImportBrushBitmap(TBrushImportSeams& host, const std::string& path);
// A file dropped on the brush pane or opened: ".bs" in any case is a
// script, anything else an image.
bool ImportBrushFile(TBrushImportSeams& host, const std::string& path);

}  // namespace tesk
