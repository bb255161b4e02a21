// The project file: one table of the sixteen settings drives both the
// writer and the reader, so their order cannot drift apart.
#include "project/CMangaViewProject.h"

#include "core/FileUtil.h"
#include "core/StringConvert.h"
#include "core/XmlAccess.h"
#include "engine/EngineTypes.h"

#include <tinyxml2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace tesk {
namespace {

using tinyxml2::XMLElement;

// A project file is a few hundred bytes a page.
constexpr std::uint64_t kMaxProjectFileBytes = 64u << 20;
// Millimetre shifts and the edge as far as their dialogs go, so that a file
// cannot make the page-number image or its offsets overflow.
constexpr int kMostNombreAdjust = 1000;
constexpr int kMostNombreEdge = 64;

bool ReadInt(const std::string& text, std::int32_t& field, int low, int high) {
  std::int32_t value = 0;
  if (!TryStrToInt(text, value)) return false;
  field = std::clamp(value, low, high);
  return true;
}

bool ReadAnyInt(const std::string& text, std::int32_t& field) {
  return ReadInt(text, field, INT32_MIN, INT32_MAX);
}

bool ReadReal(const std::string& text, double& field) {
  double value = 0.0;
  if (!TryStrToDouble(text, value) || !std::isfinite(value)) return false;
  field = value;
  return true;
}

// A paper side divides the blank page's aspect: a side that is not above 0
// is no paper size.
bool ReadSide(const std::string& text, double& field) {
  double value = 0.0;
  if (!ReadReal(text, value) || !(value > 0.0)) return false;
  field = value;
  return true;
}

void ReadFlag(const std::string& text, bool& field) { field = text == "true"; }

// One "Project" attribute: its text from the project, and the text read
// into it (false for a text that is not of its form).
struct TSetting {
  const char* name;
  std::string (*write)(const CMangaViewProject&);
  bool (*read)(CMangaViewProject&, const std::string&);
};

constexpr std::array<TSetting, 16> kSettings{{
    {"begin", [](const CMangaViewProject& p) { return IntToString(p.begin); },
     [](CMangaViewProject& p, const std::string& t) { return ReadAnyInt(t, p.begin); }},
    {"dir", [](const CMangaViewProject& p) { return IntToString(p.dir); },
     [](CMangaViewProject& p, const std::string& t) { return ReadAnyInt(t, p.dir); }},
    {"nombre", [](const CMangaViewProject& p) { return BoolToString(p.nombre); },
     [](CMangaViewProject& p, const std::string& t) { return ReadFlag(t, p.nombre), true; }},
    {"width", [](const CMangaViewProject& p) { return DoubleToString(p.width); },
     [](CMangaViewProject& p, const std::string& t) { return ReadSide(t, p.width); }},
    {"height", [](const CMangaViewProject& p) { return DoubleToString(p.height); },
     [](CMangaViewProject& p, const std::string& t) { return ReadSide(t, p.height); }},
    {"unitx", [](const CMangaViewProject& p) { return IntToString(p.unitx); },
     [](CMangaViewProject& p, const std::string& t) { return ReadAnyInt(t, p.unitx); }},
    {"unity", [](const CMangaViewProject& p) { return IntToString(p.unity); },
     [](CMangaViewProject& p, const std::string& t) { return ReadAnyInt(t, p.unity); }},
    // Written whole, read as a real and truncated (600.9 is 600).
    {"dpi", [](const CMangaViewProject& p) { return IntToString(p.dpi); },
     [](CMangaViewProject& p, const std::string& t) {
       double value = 0.0;
       if (!ReadReal(t, value)) return false;
       p.dpi = static_cast<std::int32_t>(std::clamp(value, 1.0, static_cast<double>(kMaxDpi)));
       return true;
     }},
    {"type", [](const CMangaViewProject& p) { return IntToString(p.type); },
     [](CMangaViewProject& p, const std::string& t) { return ReadAnyInt(t, p.type); }},
    {"nombreFont", [](const CMangaViewProject& p) { return ConvertSjisToUtf8(p.nombreInfo.nombreFont); },
     [](CMangaViewProject& p, const std::string& t) { return p.nombreInfo.nombreFont = ConvertUtf8ToSjis(t), true; }},
    {"nombrePos", [](const CMangaViewProject& p) { return IntToString(p.nombreInfo.nombrePos); },
     [](CMangaViewProject& p, const std::string& t) { return ReadAnyInt(t, p.nombreInfo.nombrePos); }},
    {"nombreSize", [](const CMangaViewProject& p) { return DoubleToString(p.nombreInfo.nombreSize); },
     [](CMangaViewProject& p, const std::string& t) { return ReadReal(t, p.nombreInfo.nombreSize); }},
    {"nombreAdjustX", [](const CMangaViewProject& p) { return IntToString(p.nombreInfo.nombreAdjustX); },
     [](CMangaViewProject& p, const std::string& t) {
       return ReadInt(t, p.nombreInfo.nombreAdjustX, -kMostNombreAdjust, kMostNombreAdjust);
     }},
    {"nombreAdjustY", [](const CMangaViewProject& p) { return IntToString(p.nombreInfo.nombreAdjustY); },
     [](CMangaViewProject& p, const std::string& t) {
       return ReadInt(t, p.nombreInfo.nombreAdjustY, -kMostNombreAdjust, kMostNombreAdjust);
     }},
    {"nombreEdgeEnabled", [](const CMangaViewProject& p) { return BoolToString(p.nombreInfo.nombreEdgeEnabled); },
     [](CMangaViewProject& p, const std::string& t) { return ReadFlag(t, p.nombreInfo.nombreEdgeEnabled), true; }},
    {"nombreEdgePixel", [](const CMangaViewProject& p) { return IntToString(p.nombreInfo.nombreEdgePixel); },
     [](CMangaViewProject& p, const std::string& t) {
       return ReadInt(t, p.nombreInfo.nombreEdgePixel, 0, kMostNombreEdge);
     }},
}};

// The settings over the project's values, in table order: an empty text
// keeps its field, and the first text that is not of its form ends the
// reading there, keeping that field and every one after it.
void ReadSettings(const XMLElement& root, CMangaViewProject& project) {
  for (const TSetting& setting : kSettings) {
    const std::string text = XmlGetAttr(&root, setting.name);
    if (text.empty()) continue;
    if (!setting.read(project, text)) return;
  }
}

// A page's own settings over a blank page: an attribute that is absent,
// empty or not of its form keeps the blank page's value.
CMangaPage ReadPage(const XMLElement& element) {
  CMangaPage page;
  page.filename = XmlGetAttr(&element, "filename");
  page.spread = XmlGetAttr(&element, "spread") == "true";
  std::int32_t pos = 0;
  if (TryStrToInt(XmlGetAttr(&element, "nombrePos"), pos) && pos >= -1 && pos <= 3) page.nombrePos = pos;
  ReadInt(XmlGetAttr(&element, "nombreAdjustX"), page.nombreAdjustX, -kMostNombreAdjust, kMostNombreAdjust);
  ReadInt(XmlGetAttr(&element, "nombreAdjustY"), page.nombreAdjustY, -kMostNombreAdjust, kMostNombreAdjust);
  const std::string disabled = XmlGetAttr(&element, "nombreDisabled");
  if (!disabled.empty()) page.nombreDisabled = disabled == "true";
  return page;
}

}  // namespace

std::string CMangaViewProject::XmlText() const {
  tinyxml2::XMLDocument document;
  document.InsertEndChild(document.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
  XMLElement* root = document.NewElement("Project");
  document.InsertEndChild(root);
  for (const TSetting& setting : kSettings) root->SetAttribute(setting.name, setting.write(*this).c_str());
  for (const CMangaPage& page : pages) {
    XMLElement* e = document.NewElement("Page");
    e->SetAttribute("filename", page.filename.c_str());
    e->SetAttribute("spread", BoolToString(page.spread).c_str());
    e->SetAttribute("nombrePos", page.nombrePos);
    e->SetAttribute("nombreAdjustX", page.nombreAdjustX);
    e->SetAttribute("nombreAdjustY", page.nombreAdjustY);
    e->SetAttribute("nombreDisabled", BoolToString(page.nombreDisabled).c_str());
    root->InsertEndChild(e);
  }
  tinyxml2::XMLPrinter printer;
  document.Print(&printer);
  return printer.CStr();
}

bool CMangaViewProject::SaveXml() const {
  if (projectPath.empty()) return false;
  const std::string text = XmlText();
  return WriteFileReplacing(projectPath, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

bool CMangaViewProject::LoadXml(const std::string& path, bool* missing) {
  if (missing != nullptr) *missing = false;
  tinyxml2::XMLDocument xml;
  if (!IsFileExists(path) || !XmlLoadFile(xml, path, kMaxProjectFileBytes)) return false;
  const XMLElement* root = xml.FirstChildElement("Project");
  if (root == nullptr || XmlCountChildren(root, "Page") > kMaxProjectPages) return false;
  // Read into a project of the defaults, so that a file lacking a setting
  // never takes the previous project's, and that nothing of this one
  // changes unless the file is read.
  CMangaViewProject loaded;
  loaded.thumbSize = thumbSize;
  loaded.pageReaders = pageReaders;
  ReadSettings(*root, loaded);
  loaded.pages.clear();
  for (const XMLElement* e = root->FirstChildElement("Page"); e != nullptr; e = e->NextSiblingElement("Page")) {
    loaded.pages.push_back(ReadPage(*e));
  }
  loaded.projectPath = path;
  loaded.ReadAllPageInfo(missing);
  loaded.currentIndex = loaded.pages.empty() ? -1 : 0;
  TakeFileState(std::move(loaded));
  return true;
}

void CMangaViewProject::TakeFileState(CMangaViewProject&& other) {
  begin = other.begin;
  dir = other.dir;
  nombre = other.nombre;
  pages = std::move(other.pages);
  projectPath = std::move(other.projectPath);
  currentIndex = other.currentIndex;
  width = other.width;
  height = other.height;
  unitx = other.unitx;
  unity = other.unity;
  pageLayerType = other.pageLayerType;
  dpi = other.dpi;
  type = other.type;
  nombreInfo = std::move(other.nombreInfo);
  // The pointer's indices named the pages that are gone.
  listPointer = TPageListPointer{};
}

}  // namespace tesk
