// The menu items and buttons that reach the layer geometry commands: the
// main window's document rotations, the document window's transform
// confirmation, and the layer window's rotations and flips.
#pragma once

namespace tesk {

class TFormLayer;
class TMainForm;

// The main window's and the document windows' seams filled with the commands.
void InstallGeometryCommands(TMainForm& mainForm);
// The layer window's Edit menu items bound to the commands on the active document.
void InstallLayerGeometryMenus(TFormLayer& window, TMainForm& mainForm);
// The free rotation item bound, once the rotation dialog is installed
// (CommandSeams().askRotationAngle); without it the item stays off.
void InstallFreeRotationMenu(TFormLayer& window, TMainForm& mainForm);

}  // namespace tesk
