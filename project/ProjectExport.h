// The project's pages leaving the program: which pages take part, their
// numbered file names, each page's document loaded into an engine of its
// own, and the export of every page as a flattened PSD over white or as a
// PNG fitted to a size for the web. Pages are independent: their pixel work
// runs side by side on the worker pool, and each file comes out byte for
// byte as a page-by-page run writes it. Called on the user-interface thread.
#pragma once

#include "imageio/PsdEncode.h"
#include "project/PageNombre.h"

#include <functional>
#include <string>
#include <vector>

namespace tesk {

class CFontList;
class CImage32;
class CMangaAlign;
class CMangaEngine;
class CMangaSystemBase;
class CMangaViewProject;
struct CMangaPage;

// The number as a page file's name: the digits with zeros in front up to
// four (0001.psd, 0123.psd, 10000.psd).
std::string PageFileNamePsd(int number);
std::string PageFileNamePng(int number);

// The pages an output takes, in order: a page whose sheet partner holds
// both in a spread document is left out (the partner's file covers it), and
// a page without a document unless withEmpty.
std::vector<int> SelectOutputPages(const CMangaViewProject& project, bool withEmpty);
// The first page with a document, or page 0 when none has one.
int FirstPageWithFile(const CMangaViewProject& project);
// Whether the folder (ending in "/") holds the numbered name of any page
// (every page, those an output skips too), named by name.
bool AnyPageFileExists(const CMangaViewProject& project, const std::string& folder,
                       std::string (*name)(int number));

// A newly constructed engine filled with a page's document: a page without
// one becomes a blank page of the paper's size with one 1-bit layer; a
// ".vkp" name (any case) of the project's folder is read. False for a name
// that is not a bare page name or a document that does not read.
bool LoadPageDocument(const CMangaViewProject& project, CMangaEngine& engine, const std::string& filename,
                      const CFontList* fonts, ProgressCallback progress);

// The web export's page geometry: the trim frame in pixels at dpi when the
// page has a guide frame (a spread frame both pages and the gap between
// them, factor 2 then), each side within 1 .. 32760 (a spread's width
// within 1 .. 2 x 32760). False without a frame.
bool WebCutSize(const CMangaPage& page, int dpi, int& width, int& height, int& factor);
// A source of w x h fitted into maxWidth x maxHeight keeping its aspect,
// so that it fills the box in one direction; at least 1 x 1.
void WebFitSize(int w, int h, int maxWidth, int maxHeight, int& outWidth, int& outHeight);
// The size limit of the web dialog's boxes.
inline constexpr int kMaxWebSide = 5000;

enum class TPageFileKind { kPsd, kPng };
struct TCompositeOption;

struct TPageExportOptions {
  TPageFileKind kind = TPageFileKind::kPsd;
  std::string folder;      // ends in "/"
  bool withEmpty = true;   // pages without a document as blank paper
  bool nombre = true;      // the page numbers drawn (when the project has them on)
  bool grey = true;        // 8-bit grey, else 32-bit colour
  bool forceColour = false;     // layer colours forced to black or white
  bool ignoreHalftone = false;  // halftone layers drawn as their grey
  bool compress = true;    // PSD: PackBits
  bool cut = true;         // PNG: cut to the trim frame
  int maxWidth = 512;      // PNG: 1 .. kMaxWebSide
  int maxHeight = 512;
};

// What the export needs of the program: the shared objects new engines are
// made on, the fonts, how numbers become pixels, the PSD thumbnail's
// renderer and encoder, and the progress report, on the calling thread as
// pages are done (false: no page starts after it; those under way finish).
struct TPageExportSeams {
  CMangaAlign* snap = nullptr;
  CMangaSystemBase* system = nullptr;
  const CFontList* fonts = nullptr;
  TNombreRender nombre;
  std::function<void(CMangaEngine& document, CImage32& thumbnail)> thumbnail;
  JpegEncodeCallback encoder;
  std::function<bool(int done, int total)> progress;
};

// What every output composes a page with: opaque white paper, and the
// options' colour and halftone choices.
TCompositeOption OutputComposite(const TPageExportOptions& options);
// The page's numbers laid over its loaded document when the project has
// them on and the output asks for them.
void ShowOutputNombre(const CMangaViewProject& project, int index, CMangaEngine& engine,
                      const TPageExportOptions& options, const TPageExportSeams& seams);

struct TPageExportResult {
  int written = 0;
  int failed = 0;   // pages whose file could not be made; the others went on
  bool cancelled = false;
};

// Every selected page written to the folder under its number. A page whose
// document does not load is skipped silently; a file that cannot be written
// is counted in failed and the export goes on; each file is whole or absent.
TPageExportResult ExportProjectPages(const CMangaViewProject& project, const TPageExportOptions& options,
                                     const TPageExportSeams& seams);

}  // namespace tesk
