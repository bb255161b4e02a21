// The page outputs: selection, names, page loading, the web geometry, and
// the export that prepares a handful of pages on the calling thread and
// finishes them side by side on the worker pool.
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
#include <cmath>
#include <memory>

namespace tesk {
namespace {

constexpr int kPsdThumbnailSide = 112;
constexpr std::uint32_t kWhitePaper = 0xFFFFFFFFu;

// A length in centimetres as whole pixels at dpi, within 1 .. limit; false
// for a value that is no finite length.
bool CmToPixels(double cm, int dpi, int limit, int& out) {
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

// One page on its way out. The engine is made, loaded and numbered on the
// calling thread; the composite and the file may come on a pool thread.
struct TPageJob {
  int index = 0;
  std::unique_ptr<CMangaEngine> engine;
  CImage32 thumbnail;
  CImageTile8 grey;
  CImageTile32 colour;
  bool composed = false;
  bool written = false;
};

class CPageExporter {
public:
  CPageExporter(const CMangaViewProject& project, const TPageExportOptions& options, const TPageExportSeams& seams)
      : project_(project), options_(options), seams_(seams) {}

  // False when the page's document does not load: the page is skipped.
  bool Prepare(TPageJob& job) const {
    const CMangaPage& page = *project_.GetPage(job.index);
    job.engine = std::make_unique<CMangaEngine>(seams_.snap, seams_.system);
    CMangaEngine& engine = *job.engine;
    if (!LoadPageDocument(project_, engine, page.filename, seams_.fonts, nullptr)) return false;
    // The thumbnail shows the page as it is, without its numbers.
    if (options_.kind == TPageFileKind::kPsd && seams_.thumbnail) {
      NRECT fit;
      FitAspectRect(kPsdThumbnailSide, kPsdThumbnailSide, engine.GetWidth(), engine.GetHeight(), fit);
      if (job.thumbnail.Resize(std::max(fit.width, 1), std::max(fit.height, 1))) seams_.thumbnail(engine, job.thumbnail);
    }
    ShowOutputNombre(project_, job.index, engine, options_, seams_);
    // Text objects draw through the fonts, which serve one thread at a time.
    if (HasVectorLayer(engine)) Compose(job);
    return true;
  }

  // Any thread; touches nothing but the job.
  void Finish(TPageJob& job) const {
    if (!job.composed) Compose(job);
    if (!job.composed) return;
    const int number = project_.begin + job.index;
    if (options_.kind == TPageFileKind::kPsd) {
      job.written = WritePsd(job, options_.folder + PageFileNamePsd(number));
    } else {
      job.written = WritePng(job, options_.folder + PageFileNamePng(number));
    }
    job.grey.Clear();
    job.colour.Clear();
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
  return CmToPixels(trimWidth, dpi, factor * kMaxCanvasSide, width) &&
         CmToPixels(frame.outerHeight, dpi, kMaxCanvasSide, height);
}

void WebFitSize(int w, int h, int maxWidth, int maxHeight, int& outWidth, int& outHeight) {
  NRECT fit;
  FitAspectRect(maxWidth, maxHeight, w, h, fit);
  outWidth = std::max(fit.width, 1);
  outHeight = std::max(fit.height, 1);
}

TPageExportResult ExportProjectPages(const CMangaViewProject& project, const TPageExportOptions& options,
                                     const TPageExportSeams& seams) {
  TPageExportResult result;
  const CPageExporter exporter(project, options, seams);
  const std::vector<int> pages = SelectOutputPages(project, options.withEmpty);
  const int total = static_cast<int>(pages.size());
  // As many pages under way as the pool has threads: each holds its
  // composite until its file is written.
  const int batch = std::max(1, ParallelSlots());
  for (int first = 0; first < total; first += batch) {
    std::vector<std::unique_ptr<TPageJob>> jobs;
    for (int k = first; k < std::min(total, first + batch); ++k) {
      auto job = std::make_unique<TPageJob>();
      job->index = pages[static_cast<std::size_t>(k)];
      if (exporter.Prepare(*job)) jobs.push_back(std::move(job));
    }
    RunInParallel(static_cast<int>(jobs.size()),
                  [&](int k, int) { exporter.Finish(*jobs[static_cast<std::size_t>(k)]); });
    for (const auto& job : jobs) ++(job->written ? result.written : result.failed);
    jobs.clear();  // the engines go on the thread that made them
    const int done = std::min(total, first + batch);
    if (seams.progress && !seams.progress(done, total) && done < total) {
      result.cancelled = true;
      break;
    }
  }
  return result;
}

}  // namespace tesk
