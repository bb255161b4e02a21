// The paper group both project dialogs show: width and height with their
// units, the preset list, the resolution and the first layer's kind, with
// the size-with-unit edit that alone knows their pixels. A preset sets cm
// and its texts; typing a size or choosing a resolution from the list
// clears the preset; a unit change rewrites its edit only. The controls
// belong to the dialog. User-interface thread only.
#pragma once

#include "platform_qt/CUnitSizeEdit.h"

#include <string>

namespace tesk {

class TComboBox;
class TEdit;
struct TProjectFields;

class CPaperFields {
public:
  // Fills the lists (the first presetCount paper presets), binds the size
  // edit and wires every control's change.
  void Bind(TEdit& width, TComboBox& unitX, TEdit& height, TComboBox& unitY, TComboBox& type, TComboBox& dpi,
            TComboBox& layer, int presetCount);

  // Both units cm and the preset's texts (a preset outside the table:
  // "10.0" and "10.0") into the size edit and the edits.
  void ShowPreset(int index);
  // The paper part of the fields shown, the size edit set from them at
  // their resolution.
  void Load(const TProjectFields& fields);
  // The paper part of the fields as the controls show it.
  void Read(TProjectFields& fields) const;

  // The controls' handlers: a preset chosen, a key in a size edit, a unit
  // or a resolution chosen from its list.
  void TypeSelect();
  void SizeTyped(bool width);
  void UnitChanged(bool width);
  void DpiSelect();

  CUnitSizeEdit SizeEdit;

private:
  void SetPaperSize(const std::string& width, const std::string& height);
  template <typename F>
  void Quietly(F change);

  TEdit* width_ = nullptr;
  TEdit* height_ = nullptr;
  TComboBox* unitX_ = nullptr;
  TComboBox* unitY_ = nullptr;
  TComboBox* type_ = nullptr;
  TComboBox* dpi_ = nullptr;
  TComboBox* layer_ = nullptr;
  bool quiet_ = false;  // controls written by the group itself
};

}  // namespace tesk
