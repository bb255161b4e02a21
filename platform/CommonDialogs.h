// The colour and file dialogs as the engine and the windows ask for them,
// over the UI services, and the parts of the file dialog that need no
// desktop: reading a filter text and adding the default extension.
// Call from the user-interface thread.
#pragma once

#include "platform/CUiServices.h"
#include "platform/ColorRef.h"

#include <array>
#include <string>
#include <vector>

namespace tesk::platform {

// The colours a colour dialog offers besides its basic ones.
using TCustomColors = std::array<TColorRef, 16>;

// What a file dialog is shown with. Texts are engine text (code page 932),
// paths are paths of this system (UTF-8).
struct TFileDialogOptions {
  bool save = false;
  std::string title;       // empty: the dialog's own caption
  std::string initialDir;  // empty: the dialog's own choice
  std::string fileName;    // the name offered at first, may be empty
  // Pairs of a description and its patterns, all separated by "|"; the
  // patterns of one pair by ";": "画像|*.png;*.jpg|すべて|*.*".
  std::string filter;
  int filterIndex = 1;          // the pair shown first, from 1; outside the pairs: 1
  std::string defaultExt;       // added on save to a name without extension; with or without its dot
  bool multiSelect = false;     // open: several files may be chosen
  bool overwritePrompt = false;  // save: ask before an existing file is chosen
};

struct TFileDialogResult {
  std::vector<std::string> files;  // UTF-8 paths, at least one after a choice
  int filterIndex = 1;             // the pair in force when the user chose, from 1
};

// One pair of a filter, as the desktop shows it (UTF-8).
struct TFileFilter {
  std::string description;
  std::vector<std::string> patterns;
};

// At most this many pairs are read from a filter; the rest is ignored.
inline constexpr std::size_t kMaxFileFilters = 64;

// Reads a filter text. A description without patterns is dropped, as are
// empty patterns; "*.*" stays as written (the dialog takes it for every file).
std::vector<TFileFilter> ParseFileFilter(const std::string& filter);

// The extension a save takes from the pair chosen in the dialog, as the
// desktop's dialogs do: that of its first pattern when the pattern is "*."
// and a plain extension ("*.png" gives "png"); empty for one that names no
// single extension ("*", "*.*", "*.jp?g") or a pair without patterns.
std::string FilterExtension(const TFileFilter& filter);

// The path with "." + extension appended when its file name has no
// extension (no dot after its first character); otherwise, and for an
// empty extension or an empty file name, the path as given.
std::string AddDefaultExt(const std::string& path, const std::string& extension);

// The colour dialog starting from color (its low 24 bits), with the 16
// custom colours that every call in the program shares. True with the chosen
// colour (no alpha bits) written; false, colour untouched, when cancelled.
bool ChooseColor(TWindowHandle owner, TColorRef& color);
// The custom colours as the last dialog left them (all white at first).
const TCustomColors& CustomColors();

// The open or save dialog. True with result filled when the user chose; false
// when cancelled or no dialog can be shown.
bool ShowFileDialog(TWindowHandle owner, const TFileDialogOptions& options, TFileDialogResult& result);

}  // namespace tesk::platform
