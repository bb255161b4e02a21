// The project's pages printed: every page an output takes, loaded apart
// from any open window, numbered, composed in grey over white and printed
// as a job of its own at its physical size, so that each page (or spread
// document) is its own sheet. User-interface thread only.
#pragma once

#include "platform/PrinterDevice.h"
#include "platform/ProgressInfo.h"
#include "project/ProjectExport.h"

namespace tesk {

class CMangaViewProject;
struct TPrinterGeometry;

// written counts the jobs that reached the printer, failed those that did
// not; a page whose document does not load is skipped.
TPageExportResult PrintProjectPages(const CMangaViewProject& project, platform::CPrinterDevice& printer,
                                    const TPrinterGeometry& geometry, int placement,
                                    const TPageExportOptions& options, const TPageExportSeams& seams,
                                    ProgressCallback progress);

}  // namespace tesk
