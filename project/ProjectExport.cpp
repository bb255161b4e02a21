// The page outputs: selection, names, page loading, the web geometry, and
// the export that loads the pages one at a time and makes their files side
// by side on the worker pool.
#include "project/ProjectExport.h"

#include "core/FileUtil.h"
#include "core/ParallelRun.h"
#include "core/PathText.h"
#include "docfile/DocumentContainer.h"
#include "docfile/DocumentReader.h"
#include "docfile/PsdWriter.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/EngineTypes.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/ImageStretch.h"
#include "image/NRECT.h"
#include "imageio/ImageFileWriters.h"
#include "project/CMangaViewProject.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>

namespace tesk {
namespace {

constexpr int kPsdThumbnailSide = 112;
constexpr std::uint32_t kWhitePaper = 0xFFFFFFFFu;

// A length in centimetres as whole pixels at dpi, within 1 .. limit; false
// for a value that is no finite length.
bool TrimPixels(double cm, int dpi, int limit, int& out) {
  const double pixels = cm * dpi / 2.54;
  if (!std::isfinite(pixels)) return false;
  out = static_cast<int>(std::clamp(std::trunc(pixels), 1.0, static_cast<double>(limit)));
  return true;
}

bool HasVectorLayer(const CMangaEngine& engine) {
  for (int i = 0; i < engine.GetLayerCount(); ++i) {
    const CMangaLayer* layer = engine.GetLayer(i);
    if (layer != nullptr && layer->kind == kLayerKindVector) return true;
  }
  return false;
}

// One page on its way out. The engine is made, loaded and numbered under
// the export's lock; the composite and the file come without it.
struct TPageJob {
  int index = 0;
  std::unique_ptr<CMangaEngine> engine;
  CImage32 thumbnail;
  CImageTile8 grey;
  CImageTile32 colour;
  bool loaded = false;
  bool composed = false;
  bool written = false;
};

// What a page takes of the fonts (its numbers, the text objects of its
// vector layers) and what loads or ends its engine runs under serial, one
// thread at a time; its pixels are made without it.
class CPageExporter {
public:
  CPageExporter(const CMangaViewProject& project, const TPageExportOptions& options, const TPageExportSeams& seams,
                std::mutex& serial)
      : project_(project), options_(options), seams_(seams), serial_(serial) {}

  // The page's file, or job.written false; nothing when its document does
  // not load (the page is skipped: job.engine null). Any thread.
  void Run(TPageJob& job) const {
    {
      const std::lock_guard<std::mutex> lock(serial_);
      job.engine = std::make_unique<CMangaEngine>(seams_.snap, seams_.system);
      if (!LoadPageDocument(project_, *job.engine, project_.GetPage(job.index)->filename, seams_.fonts, nullptr)) {
        job.engine.reset();
        return;
      }
    }
    CMangaEngine& engine = *job.engine;
    const bool text = HasVectorLayer(engine);
    // The thumbnail shows the page as it is, without its numbers.
    if (options_.kind == TPageFileKind::kPsd && seams_.thumbnail) {
      std::unique_lock<std::mutex> lock(serial_, std::defer_lock);
      if (text) lock.lock();
      NRECT fit;
      FitAspectRect(kPsdThumbnailSide, kPsdThumbnailSide, engine.GetWidth(), engine.GetHeight(), fit);
      if (job.thumbnail.Resize(std::max(fit.width, 1), std::max(fit.height, 1))) seams_.thumbnail(engine, job.thumbnail);
    }
    {
      const std::lock_guard<std::mutex> lock(serial_);
      ShowOutputNombre(project_, job.index, engine, options_, seams_);
      if (text) Compose(job);
    }
    if (!text) Compose(job);
    if (job.composed) {
      const int number = project_.begin + job.index;
      job.written = options_.kind == TPageFileKind::kPsd ? WritePsd(job, options_.folder + PageFileNamePsd(number))
                                                          : WritePng(job, options_.folder + PageFileNamePng(number));
    }
    job.grey.Clear();
    job.colour.Clear();
    const std::lock_guard<std::mutex> lock(serial_);
    job.engine.reset();
    job.loaded = true;
  }

private:
  void Compose(TPageJob& job) const {
    CMangaEngine& engine = *job.engine;
    const TCompositeOption composite = OutputComposite(options_);
    const int w = engine.GetWidth(), h = engine.GetHeight();
    if (options_.grey) {
      job.composed = job.grey.Resize(w, h) && engine.CompositeToImage8(job.grey, composite, 0, h, nullptr);
    } else {
      job.composed = job.colour.Resize(w, h) && engine.CompositeToImage32(job.colour, composite, 0, h, nullptr);
    }
  }

  // A one-layer document of the composite at the page's resolution.
  bool WritePsd(const TPageJob& job, const std::string& path) const {
    CMangaEngine flat(seams_.snap, seams_.system);
    if (options_.grey) {
      flat.NewFromImage8(job.grey);
    } else {
      flat.NewFromImage32(job.colour);
    }
    flat.SetDpi(job.engine->GetDpi());
    TPsdSaveOption save;
    save.compress = options_.compress;
    const CImage32* thumbnail = job.thumbnail.GetWidth() > 0 ? &job.thumbnail : nullptr;
    return WritePsdFile(path, flat, save, thumbnail, seams_.encoder, nullptr);
  }

  bool WritePng(const TPageJob& job, const std::string& path) const {
    return options_.grey ? WritePngOf(job, job.grey, path) : WritePngOf(job, job.colour, path);
  }

  template <class TTiles>
  bool WritePngOf(const TPageJob& job, const TTiles& composite, const std::string& path) const {
    const CMangaPage& page = *project_.GetPage(job.index);
    int cutW = 0, cutH = 0, factor = 1;
    TTiles cut;
    const TTiles* source = &composite;
    if (options_.cut && WebCutSize(page, job.engine->GetDpi(), cutW, cutH, factor)) {
      if (!cut.Resize(cutW, cutH)) return false;
      // Paper where the page does not reach: ink 0 in grey, white in colour.
      if constexpr (TTiles::kIs32) {
        if (!cut.FillAll(kWhitePaper)) return false;
      }
      cut.BltImage(typename TTiles::BltInfo{}, cutW / 2 - composite.GetWidth() / 2,
                   cutH / 2 - composite.GetHeight() / 2, composite);
      source = &cut;
    }
    int w = 0, h = 0;
    WebFitSize(source->GetWidth(), source->GetHeight(), options_.maxWidth * factor, options_.maxHeight, w, h);
    TTiles out;
    // The area average turns into the nearest pixel where the page is
    // enlarged twice or more.
    if (!out.Resize(w, h) || !out.Stretch(*source, kStretchAreaAverage, nullptr)) return false;
    if constexpr (TTiles::kIs32) {
      return WritePngRgba(out, path, nullptr);
    } else {
      return WritePngGray8(out, path, nullptr);
    }
  }

  const CMangaViewProject& project_;
  const TPageExportOptions& options_;
  const TPageExportSeams& seams_;
  std::mutex& serial_;
};

}  // namespace

TCompositeOption OutputComposite(const TPageExportOptions& options) {
  TCompositeOption composite;
  composite.background = kWhitePaper;
  composite.forceMono = options.forceColour;
  composite.grayHalftone = options.ignoreHalftone;
  return composite;
}

void ShowOutputNombre(const CMangaViewProject& project, int index, CMangaEngine& engine,
                      const TPageExportOptions& options, const TPageExportSeams& seams) {
  if (project.nombre && options.nombre) ShowPageNombreOverlay(project, *project.GetPage(index), engine, index, seams.nombre);
}

std::string PageFileNamePsd(int number) { return PageFileNumber(number) + ".psd"; }

std::string PageFileNamePng(int number) { return PageFileNumber(number) + ".png"; }

std::vector<int> SelectOutputPages(const CMangaViewProject& project, bool withEmpty) {
  std::vector<int> chosen;
  for (int i = 0; i < project.GetPageCount(); ++i) {
    const CMangaPage* partner = project.GetPage(project.SpreadPartner(i));
    if (partner != nullptr && partner->spread) continue;
    if (!withEmpty && !project.GetPage(i)->HasFile()) continue;
    chosen.push_back(i);
  }
  return chosen;
}

int FirstPageWithFile(const CMangaViewProject& project) {
  for (int i = 0; i < project.GetPageCount(); ++i) {
    if (project.GetPage(i)->HasFile()) return i;
  }
  return 0;
}

bool AnyPageFileExists(const CMangaViewProject& project, const std::string& folder,
                       std::string (*name)(int number)) {
  for (int i = 0; i < project.GetPageCount(); ++i) {
    if (IsFileExists(folder + name(project.begin + i))) return true;
  }
  return false;
}

bool LoadPageDocument(const CMangaViewProject& project, CMangaEngine& engine, const std::string& filename,
                      const CFontList* fonts, ProgressCallback progress) {
  if (filename.empty()) {
    return engine.Create(project.GetPaperWidthPixels(), project.GetPaperHeightPixels(), kLayerKind1);
  }
  // Only a document of the project's own folder, whatever case its
  // extension is in; any other name loads nothing and the page is skipped.
  if (!IsBarePageName(filename)) return false;
  TDocumentLoadInfo info;
  return LoadPackedDocument(engine, GetFolderOf(project.projectPath) + filename, fonts, info, progress);
}

bool WebCutSize(const CMangaPage& page, int dpi, int& width, int& height, int& factor) {
  if (!page.hasGuideFrame) return false;
  const TComicTemplateSize& frame = page.guideFrame;
  factor = frame.open ? 2 : 1;
  // A spread's trim is both pages and the gap between them, as the page
  // numbers place themselves on it.
  const double trimWidth = frame.open ? 2.0 * (frame.outerWidth + frame.openOffset) : frame.outerWidth;
  return TrimPixels(trimWidth, dpi, factor * kMaxCanvasSide, width) &&
         TrimPixels(frame.outerHeight, dpi, kMaxCanvasSide, height);
}

void WebFitSize(int w, int h, int maxWidth, int maxHeight, int& outWidth, int& outHeight) {
  NRECT fit;
  FitAspectRect(maxWidth, maxHeight, w, h, fit);
  outWidth = std::max(fit.width, 1);
  outHeight = std::max(fit.height, 1);
}

TPageExportResult ExportProjectPages(const CMangaViewProject& project, const TPageExportOptions& options,
                                     const TPageExportSeams& seams) {
  // Also the progress window's: the message loop runs under it.
  std::mutex serial;
  const CPageExporter exporter(project, options, seams, serial);
  const std::vector<int> pages = SelectOutputPages(project, options.withEmpty);
  const int total = static_cast<int>(pages.size());
  std::atomic<int> done{0}, written{0}, failed{0};
  std::atomic<bool> stop{false};
  RunInParallel(total, [&](int k, int slot) {
    if (stop.load()) return;
    TPageJob job;
    job.index = pages[static_cast<std::size_t>(k)];
    exporter.Run(job);
    if (job.loaded) ++(job.written ? written : failed);
    const int now = ++done;
    // Slot 0 is the calling thread, where the progress window lives.
    if (slot != 0 || !seams.progress) return;
    const std::lock_guard<std::mutex> lock(serial);
    if (!seams.progress(now, total) && now < total) stop = true;
  });
  TPageExportResult result;
  result.written = written.load();
  result.failed = failed.load();
  result.cancelled = stop.load();
  if (!result.cancelled && total > 0 && seams.progress) seams.progress(total, total);
  return result;
}

}  // namespace tesk
