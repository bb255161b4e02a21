// Any bytes as a .vkps file: a file that does not read leaves the open
// project exactly as it was; one that reads names only bare page names
// inside its folder, keeps its sizes within their limits, and saves a text
// that reads back to itself. The page documents are probed by readers that
// only count, so the target stays with the project file.
#include "docfile/QuickReaders.h"
#include "fuzz/support/ScratchFolder.h"
#include "project/CMangaViewProject.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto& scratch = tesk::fuzz::Scratch();
  tesk::CMangaViewProject project;
  project.pageReaders = {[](tesk::CImage32&, const std::string&, int&, int&) { return false; },
                         [](const std::string&, tesk::TComicFrameInfo&) { return false; }};
  project.projectPath = scratch.File("open.vkps");
  project.SetPageCount(3);
  const std::string before = project.XmlText();
  bool missing = false;
  if (!project.LoadXml(scratch.Write("in.vkps", data, size), &missing)) {
    if (project.XmlText() != before || project.projectPath != scratch.File("open.vkps") || missing) std::abort();
    return 0;
  }
  for (const tesk::CMangaPage& page : project.pages) {
    if (page.HasFile() && !tesk::IsBarePageName(page.filename)) std::abort();
  }
  const int w = project.GetPaperWidthPixels();
  const int h = project.GetPaperHeightPixels();
  if (w < 1 || w > 32760 || h < 1 || h > 32760 || project.dpi < 1) std::abort();
  if (project.GetPageCount() > tesk::kMaxProjectPages) std::abort();
  project.projectPath = scratch.File("saved.vkps");
  if (!project.SaveXml()) std::abort();
  tesk::CMangaViewProject again;
  again.pageReaders = project.pageReaders;
  if (!again.LoadXml(project.projectPath, &missing)) std::abort();  // what we write, we read back
  if (again.XmlText() != project.XmlText()) std::abort();
  return 0;
}
