// What the three effect-line dialogs share: the seed every preview and the
// result restart the random source from, the two preview speeds (a quick
// preview at each change, in one-pixel lines once a full one proved slow,
// and a full preview once the controls have been still for 800 ms), the
// preview drawn straight into the view's preview image of the current
// layer, and OK's drawing into a canvas-sized coverage that the engine's
// apply step paints in the foreground colour as one undo step.
// User-interface thread only.
#pragma once

#include "app/FilterFrame.h"
#include "image/NRECT.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

namespace tesk {

class CMangaEngine;
struct EffectLineGenerator;
class TControl;
class TLabel;
class TMainForm;
class TTrackBar;

// A generator's own draw over the area at the scale, its targets already set.
using TEffectLineDraw = std::function<void(NRECT& area, double scale)>;

class CEffectLineRun {
public:
  // A full preview slower than this turns the quick ones into line mode.
  static constexpr std::uint32_t kSlowFullMs = 150;

  // The clock of the change times and the drawing time; tests give their own.
  std::function<std::uint32_t()> clock;

  CEffectLineRun();
  // A command's start: a new seed, nothing previewed yet.
  void Begin();
  // The preview of the active document's current layer refreshed and the
  // lines drawn into it: generator g (filled from the controls) gets the
  // selection's mask, the layer offset, the visible canvas as clip and the
  // preview level's scale; quick previews use line mode after a slow full
  // one, full ones note their drawing time.
  void Preview(TMainForm& mainForm, EffectLineGenerator& g, const TEffectLineDraw& draw, bool quick);
  // OK: the lines at full size into a coverage image, painted onto the
  // current layer as one undo step under label; lines > 0 puts a 1-bit
  // layer's coverage through a halftone screen of that ruling. False when
  // nothing was recorded (no document, busy, a locked, hidden or vector
  // layer).
  bool Apply(TMainForm& mainForm, EffectLineGenerator& g, const TEffectLineDraw& draw, const std::string& label,
             int halftoneLines = 0);

  // A control moved: the full preview waits for quiet again.
  void Changed() { deferred_.Changed(clock()); }
  // A timer tick: whether the full preview of the controls' key is due.
  bool Due(bool visible, double key) { return deferred_.Due(clock(), visible, key); }
  // A full preview of key drawn at once.
  void Shown(double key) { deferred_.Previewed(key); }
  bool LineMode() const { return lastFullMs_ > kSlowFullMs; }

private:
  std::uint32_t seed_ = 0;
  std::uint32_t lastFullMs_ = 0;
  CDeferredFilterPreview deferred_{800};
};

// One number for a dialog's control values, to tell a changed set from the
// one last previewed.
double EffectLineKey(std::initializer_list<double> values);

// A bar's row: its caption label at (x, y), the bar, the value label.
void PlaceEffectLineBar(TLabel& caption, const char* text, TTrackBar& bar, int min, int max, TLabel& value, int x,
                        int y);

// Where a command's lines centre at first: the page's middle, or the middle
// of the selection's bounds when there is a selection.
void InitialEffectLineCentre(const CMangaEngine& engine, double& cx, double& cy);

// The wave amplitude and phase controls usable exactly while there are
// waves; a control already in that state is left alone.
void EnableWaveControls(bool waves, std::initializer_list<TControl*> controls);

// "16.50 px / 0.70 mm": the full width of a width bar's position at the
// resolution.
std::string EffectLineWidthText(int position, int dpi);

}  // namespace tesk
