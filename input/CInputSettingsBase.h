// CInputSettingsBase: the application settings the input controller reads
// beyond the view settings of the engine's settings seam. The settings
// object above (CMangaSystem) derives from it; the controller finds it on
// the document's settings object, and without it takes the defaults below.
// Window-message thread only.
#pragma once

#include <cstdint>

namespace tesk {

class CInputSettingsBase {
public:
  virtual ~CInputSettingsBase() = default;
  // 0: the selection pen adds to the selection; 1: it removes.
  virtual std::int32_t GetSelectPenMode() const = 0;
  // The brush outline follows the pointer: the first dab's rectangle is widened.
  virtual bool GetBrushSizeShow() const = 0;
  // The step in whole degrees of the view-rotation keys and buttons.
  virtual std::int32_t GetRotationStep() const { return 30; }
};

}  // namespace tesk
