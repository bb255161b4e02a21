// What the layer window's project menus allow when they open: the project
// menu's page-number settings and view ticks, and the page menu's items for
// the current page. The window applies these (an item without its command
// stays off); tests check them alone.
#pragma once

namespace tesk {

class CMangaViewProject;

struct TManageMenuState {
  bool exportOption = false;  // the page-number style
  bool close = false;
  int thumbSize = 0;          // the size item to tick
  bool previewChecked = false;
};
TManageMenuState ManageMenuRules(const CMangaViewProject& project, bool progressVisible);

struct TPageMenuState {
  bool valid = false;  // false without a current page: nothing changes
  bool nombre = false, nombreDisable = false, nombreDisableChecked = false;
  bool positionEnabled[5] = {};  // default, then positions 0 .. 3
  bool positionChecked[5] = {};
  bool create = false, clear = false;
  bool spread = false, spreadChecked = false;
  bool remove = false;
  bool adjust = false;
};
TPageMenuState PageMenuRules(const CMangaViewProject& project);

}  // namespace tesk
