#include "settings/ShortcutFile.h"

#include "core/FileUtil.h"
#include "core/StringConvert.h"
#include "core/XmlAccess.h"

#include <tinyxml2.h>

#include <cstring>
#include <optional>

namespace tesk {
namespace {

// The table as it stood after a failed read of an existing file.
std::optional<ShortcutTable>& UnreadFileTable() {
  static std::optional<ShortcutTable> table;
  return table;
}

}  // namespace

bool SaveShortcuts(const ShortcutTable& table, const std::string& path) {
  tinyxml2::XMLDocument document;
  document.InsertEndChild(document.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
  tinyxml2::XMLElement* root = document.NewElement("Shortcuts");
  for (int i = 0; i < kShortcutActionCount; ++i) {
    if (table.vkey[i] == 0) continue;
    tinyxml2::XMLElement* data = document.NewElement("Data");
    data->SetAttribute("type", ShortcutActionIdentifier(i).c_str());
    data->SetAttribute("vkey", IntToString(table.vkey[i]).c_str());
    data->SetAttribute("shift", BoolToString(table.shift[i]).c_str());
    root->InsertEndChild(data);
  }
  document.InsertEndChild(root);
  return XmlSaveFile(document, path);
}

bool LoadShortcuts(ShortcutTable& table, const std::string& path) {
  tinyxml2::XMLDocument document;
  if (!IsFileExists(path) || !XmlLoadFile(document, path, kMaxShortcutFileBytes)) return false;
  // A parsed file stands for the whole table: what it does not name has no key.
  ShortcutTable loaded;
  loaded.Clear();
  if (const tinyxml2::XMLElement* root = document.FirstChildElement("Shortcuts")) {
    // One walk over the siblings: indexing each entry anew would be quadratic
    // in a file with a huge number of entries.
    for (const auto* data = root->FirstChildElement("Data"); data; data = data->NextSiblingElement("Data")) {
      const std::string vkeyText = XmlGetAttr(data, "vkey");
      std::int32_t key = 0;
      if (!vkeyText.empty() && !TryStrToInt(vkeyText, key)) continue;
      loaded.SetByIdentifier(XmlGetAttr(data, "type"), static_cast<std::uint32_t>(key),
                             StringToBool(XmlGetAttr(data, "shift")));
    }
  }
  table.CopyFrom(&loaded);
  return true;
}

void LoadGlobalShortcuts(const std::string& path) {
  UnreadFileTable().reset();
  if (!LoadShortcuts(GlobalShortcuts(), path) && IsFileExists(path)) UnreadFileTable() = GlobalShortcuts();
}

bool SaveGlobalShortcuts(const std::string& path) {
  const ShortcutTable& table = GlobalShortcuts();
  if (const std::optional<ShortcutTable>& unread = UnreadFileTable()) {
    if (unread->vkey == table.vkey && unread->shift == table.shift) return true;
    if (IsFileExists(path) && !CopyFileReplacing(path, path + ".bad")) return false;
  }
  if (!SaveShortcuts(table, path)) return false;
  UnreadFileTable().reset();
  return true;
}

}  // namespace tesk
