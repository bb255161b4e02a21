// The common dialogs through the UI services.
#include "platform/CommonDialogs.h"

#include "platform/TextConvert.h"

#include <string_view>

namespace tesk::platform {
namespace {

// Stands between callers and the UI services: the dialog functions hand working copies to the
// service and write the caller's variable only after a choice, while the filter and extension
// helpers work on text alone. The custom colours live in one static array, white at first use,
// which ChooseColor lends to the service and CustomColors exposes by reference. FilterExtension
// reads the first pattern of a pair that ParseFileFilter produced.
TCustomColors& Custom() {
  static TCustomColors colors = [] {
    TCustomColors white;
    white.fill(0x00FFFFFF);
    return white;
  }();
  return colors;
}

// Splits at sep; empty pieces are kept so that pairs stay pairs.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> pieces;
  for (;;) {
    const std::size_t at = text.find(sep);
    pieces.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + 1);
  }
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

std::vector<TFileFilter> ParseFileFilter(const std::string& filter) {
  // Split after converting: in code page 932 "|" (0x7C) is also the second
  // byte of double-byte characters such as ポ (83 7C).
  const std::string text = SjisToUtf8(filter);
  std::vector<TFileFilter> filters;
  // The pieces are views into text, which must outlive them; each entry copies what it keeps.
  const std::vector<std::string_view> pieces = Split(text, '|');
  // The limit counts kept pairs only. A last piece without a partner is left out: "a|*.x|b" gives
  // one filter.
  for (std::size_t i = 0; i + 1 < pieces.size() && filters.size() < kMaxFileFilters; i += 2) {
    TFileFilter entry{std::string(Trimmed(pieces[i])), {}};
    for (const std::string_view pattern : Split(pieces[i + 1], ';')) {
      const std::string_view bare = Trimmed(pattern);
      if (!bare.empty()) entry.patterns.emplace_back(bare);
    }
    if (!entry.patterns.empty()) filters.push_back(std::move(entry));
  }
  return filters;
}

std::string FilterExtension(const TFileFilter& filter) {
  if (filter.patterns.empty()) return {};
  const std::string_view pattern = filter.patterns.front();
  if (!pattern.starts_with("*.")) return {};
  const std::string_view ext = pattern.substr(2);
  // A further dot disqualifies too: "*.tar.gz" gives an empty result.
  if (ext.empty() || ext.find_first_of("*?.[]") != std::string_view::npos) return {};
  return std::string(ext);
}

std::string AddDefaultExt(const std::string& path, const std::string& extension) {
  const std::string_view ext = std::string_view(extension).substr(extension.starts_with('.') ? 1 : 0);
  const std::size_t slash = path.rfind('/');
  const std::string_view name = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  // Searching from 1 skips a leading dot: ".profile" with "txt" becomes ".profile.txt", while "a."
  // stays as it is.
  if (ext.empty() || name.empty() || name.find('.', 1) != std::string_view::npos) return path;
  return path + "." + std::string(ext);
}

bool ChooseColor(TWindowHandle owner, TColorRef& color) {
  TColorRef chosen = color & 0x00FFFFFFu;
  if (!UiServices().ChooseColor(owner, chosen, Custom())) return false;
  // Clears the top byte the dialog may have set, since a TColorRef keeps it 0.
  for (TColorRef& custom : Custom()) custom &= 0x00FFFFFFu;
  color = chosen & 0x00FFFFFFu;
  return true;
}

const TCustomColors& CustomColors() { return Custom(); }

bool ShowFileDialog(TWindowHandle owner, const TFileDialogOptions& options, TFileDialogResult& result) {
  TFileDialogResult chosen;
  // Success without a file counts as cancelled, so result holds at least one path whenever this
  // returns true.
  if (!UiServices().RunFileDialog(owner, options, chosen) || chosen.files.empty()) return false;
  result = std::move(chosen);
  return true;
}

}  // namespace tesk::platform
