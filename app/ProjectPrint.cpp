// Printing the project's pages, one job each.
#include "app/ProjectPrint.h"

#include "app/PrintLayout.h"
#include "engine/CMangaEngine.h"
#include "engine/EngineTypes.h"
#include "image/CImageTile.h"
#include "project/CMangaViewProject.h"

namespace tesk {

// Takes each selected page through two engines: the first loads the document and gets its page
// number, the second holds only the grey composite and goes to the printer. A page that fails to
// load leaves both counters alone, while a failed resize, composition or print adds to failed.
TPageExportResult PrintProjectPages(const CMangaViewProject& project, platform::CPrinterDevice& printer,
                                    const TPrinterGeometry& geometry, int placement,
                                    const TPageExportOptions& options, const TPageExportSeams& seams,
                                    ProgressCallback progress) {
  TPageExportResult result;
  for (const int index : SelectOutputPages(project, options.withEmpty)) {
    CMangaEngine page(seams.snap, seams.system);
    if (!LoadPageDocument(project, page, project.GetPage(index)->filename, seams.fonts, nullptr)) continue;
    ShowOutputNombre(project, index, page, options, seams);
    CImageTile8 grey;
    CMangaEngine flat(seams.snap, seams.system);
    const bool composed = grey.Resize(page.GetWidth(), page.GetHeight()) &&
                          page.CompositeToImage8(grey, OutputComposite(options), 0, page.GetHeight(), nullptr);
    if (composed) {
      flat.NewFromImage8(grey);
      // The resolution is carried over separately, since the grey image is all that flat was built
      // from.
      flat.SetDpi(page.GetDpi());
    }
    // The condition picks the counter to raise; without a composite, PrintDocument is not called.
    ++(composed && PrintDocument(printer, flat, geometry, placement, progress) ? result.written : result.failed);
  }
  return result;
}

}  // namespace tesk
