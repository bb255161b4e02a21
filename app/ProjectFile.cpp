// The project settings and the project file.
#include "app/ProjectFile.h"

#include "core/FileUtil.h"
#include "platform/TextConvert.h"

#include <tinyxml2.h>

#include <cstring>
#include <locale>
#include <sstream>

namespace tesk {
namespace {

// Turns the project's settings and page list into XML and writes that to projectPath. Reset fills
// the fields through SetPageCount and ResetNombre, and the constructor runs it, so a new project
// starts complete. XmlText builds the document in memory from those fields; SaveXml hands its text
// to a replacing write, so projectPath has to be set first. Real numbers pass through RealText,
// whose classic locale keeps the decimal point whatever the global locale is.
std::string RealText(double value) {
  std::ostringstream out;  // default stream formatting: 1024, 25.8, 1.23457e+06
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

const char* BoolText(bool v) { return v ? "true" : "false"; }

}  // namespace

void CMangaNombreInfo::Init() {
  nombrePos = 0;
  nombreAdjustX = 0;
  nombreAdjustY = 0;
  nombreSize = 14.0;
  nombreFont.clear();
  nombreEdgePixel = 2;
  nombreEdgeEnabled = false;
}

void CMangaViewProject::Reset() {
  begin = 1;
  dir = 0;
  nombre = true;
  width = 1024.0;
  height = 1024.0;
  unitx = 0;
  unity = 0;
  pageLayerType = 0;
  dpi = 600;
  type = -1;
  SetPageCount(12);
  ResetNombre();
}

void CMangaViewProject::SetPageCount(int n) {
  // Dropped first, because resize alone would keep the first n old pages with their file names.
  pages.clear();
  pages.shrink_to_fit();
  // Cast to size_t, a count of -1 would become a huge size and resize would throw.
  if (n > 0) pages.resize(static_cast<std::size_t>(n));
}

std::string CMangaViewProject::XmlText() const {
  tinyxml2::XMLDocument document;
  // tinyxml2 adds only the enclosing brackets, so the text has to name xml itself.
  document.InsertEndChild(document.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
  tinyxml2::XMLElement* root = document.NewElement("Project");
  document.InsertEndChild(root);
  root->SetAttribute("begin", begin);
  root->SetAttribute("dir", dir);
  root->SetAttribute("nombre", BoolText(nombre));
  // SetAttribute copies the string, so the temporary behind c_str may end with the statement.
  root->SetAttribute("width", RealText(width).c_str());
  root->SetAttribute("height", RealText(height).c_str());
  root->SetAttribute("unitx", unitx);
  root->SetAttribute("unity", unity);
  root->SetAttribute("dpi", dpi);
  root->SetAttribute("type", type);
  // The font name is held in Shift_JIS, while the declaration promises UTF-8.
  root->SetAttribute("nombreFont", platform::SjisToUtf8(nombreInfo.nombreFont).c_str());
  root->SetAttribute("nombrePos", nombreInfo.nombrePos);
  root->SetAttribute("nombreSize", RealText(nombreInfo.nombreSize).c_str());
  root->SetAttribute("nombreAdjustX", nombreInfo.nombreAdjustX);
  root->SetAttribute("nombreAdjustY", nombreInfo.nombreAdjustY);
  root->SetAttribute("nombreEdgeEnabled", BoolText(nombreInfo.nombreEdgeEnabled));
  root->SetAttribute("nombreEdgePixel", nombreInfo.nombreEdgePixel);
  for (const CMangaPage& page : pages) {
    tinyxml2::XMLElement* e = document.NewElement("Page");
    e->SetAttribute("filename", platform::SjisToUtf8(page.filename).c_str());
    e->SetAttribute("spread", BoolText(page.spread));
    e->SetAttribute("nombrePos", page.nombrePos);
    e->SetAttribute("nombreAdjustX", page.nombreAdjustX);
    e->SetAttribute("nombreAdjustY", page.nombreAdjustY);
    e->SetAttribute("nombreDisabled", BoolText(page.nombreDisabled));
    root->InsertEndChild(e);
  }
  tinyxml2::XMLPrinter printer;
  document.Print(&printer);
  // Copied into the returned string before the printer, which owns the buffer, is destroyed.
  return printer.CStr();
}

bool CMangaViewProject::SaveXml() const {
  if (projectPath.empty()) return false;
  const std::string text = XmlText();
  return WriteFileReplacing(projectPath, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace tesk
