// What every filter dialog shares: the live preview on the active document's
// canvas, the command that opens a dialog over it, and the apply that changes
// the current layer with one undo record. A filter hands over its kernels by
// depth; a depth without a kernel is a layer kind the filter does not take.
// The same kernel runs on the preview image and on the layer, so the preview
// shows what OK does. User-interface thread only.
#pragma once

#include "image/CImageTile.h"
#include "image/ImageTypes.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tesk {

class CMangaLayer;
class TForm;
class TMainForm;

struct TFilterKernels {
  std::function<void(const TFilterArea&, CImageTile32&)> run32;
  std::function<void(const TFilterArea&, CImageTile8&)> run8;
  std::function<void(const TFilterArea&, CImageTile1&)> run1;
  // OK on a layer the filter does not take still flashes the progress window
  // (the filters of one depth), or shows nothing.
  bool progressWhenRefused = true;
  // The preview works only on the visible part of the selection's tiles
  // (the costly kernels); otherwise on the whole preview rectangle.
  bool previewSelectedPart = false;
};

// Whether the filter has a kernel for the layer's depth (null: no).
bool FilterTakesLayer(const TFilterKernels& kernels, const CMangaLayer* layer);

// The scale of the level the active document previews at (1, 0.5 ...):
// what a kernel's sizes in layer pixels are multiplied by on the preview.
// 1 without an active document.
double FilterPreviewScale(TMainForm& mainForm);

// The preview refreshed at once: a fresh unfiltered copy, the kernel of the
// layer's depth over the visible part at the preview level, the canvas
// redrawn. Nothing without an active document.
void RefreshFilterPreview(TMainForm& mainForm, const TFilterKernels& kernels);

// OK's work: the kernel on the current layer's image of its depth over the
// filter area (the selection weighting it), recorded as one undo step under
// label. The busy state is held meanwhile, so that the progress window's
// message loop starts no other command. False when nothing changed.
bool ApplyLayerFilter(TMainForm& mainForm, const std::string& label, const TFilterKernels& kernels);

// A filter command: the preview begun, prepare, the dialog shown modally;
// on OK apply and the layer list and navigator refreshed; then the preview
// ended, the canvas drawn from the layer again and the keys held meanwhile
// forgotten. Nothing without an active document or while busy.
void ExecuteFilter(TMainForm& mainForm, TForm& dialog, const std::function<void()>& prepare,
                   const std::function<void()>& apply);

// The deferred refresh of the costly filters: a change only notes the time;
// a timer's tick asks Due, which is true (and remembers the value) once the
// controls have been still for more than the quiet period (500 ms unless
// given) and the value differs from the one last previewed. Times are the
// millisecond clock's. A dialog with two values that decide its preview
// passes both.
class CDeferredFilterPreview {
public:
  explicit CDeferredFilterPreview(std::uint32_t quietMs = 500) : quietMs_(quietMs) {}
  void Changed(std::uint32_t now);
  bool Due(std::uint32_t now, bool previewOn, double value, double second = 0.0);
  // A preview shown outside the timer (the dialog's first one).
  void Previewed(double value, double second = 0.0);
  // The next due tick previews whatever the value (a dialog opened again).
  void Forget() { shown_ = false; }

private:
  std::uint32_t quietMs_;
  std::uint32_t changedAt_ = 0;
  double value_ = 0.0;
  double second_ = 0.0;
  bool shown_ = false;
};

}  // namespace tesk
