// CMangaControl: the drawing state shared by every document: foreground and
// background colours, the brush the next stroke uses, the stroke being drawn,
// the eraser and stamp brushes and the tool-option window's values. Made by
// the main window at start-up; window-message thread only.
#pragma once

#include "brush/CBrushInfo.h"
#include "brush/CBrushStroke.h"
#include "engine/CMangaEngine.h"
#include "image/CImageTile.h"

#include <cstdint>
#include <functional>

namespace tesk {

class CMangaLayer;
struct TMangaToolState;

// The tool-option window writes the options below on each tick of its update
// timer and whenever it refreshes its panel; the input controller, the edit
// commands and the fills read them directly.
class CMangaControl final : public CLayerRemovalListener {
public:
  // Brush slot current and given to the stroke, eraser minR 0.0, stamp size
  // 30.0, black on white, every option at its initial value.
  CMangaControl();
  ~CMangaControl();
  // The current brush and the stroke point into the object itself.
  CMangaControl(const CMangaControl&) = delete;
  CMangaControl& operator=(const CMangaControl&) = delete;

  // The brush window points it at the chosen brush of its list (not owned).
  void SetCurrentBrush(CBrushInfo* brush) { currentBrush_ = brush; }
  CBrushInfo* GetCurrentBrush() const { return currentBrush_; }

  std::uint32_t GetForeColor() const { return foreColor_; }
  std::uint32_t GetBackColor() const { return backColor; }
  // Stored with its alpha byte forced to 255: the foreground is always opaque.
  void SetForeColor(std::uint32_t argb) { foreColor_ = argb | 0xFF000000u; }
  void SwapColors();
  void ResetColors();
  // The colours on 8-bit and 1-bit layers (GetInkValue, IsDarkColour).
  std::uint8_t GetForeGray() const;
  std::uint8_t GetBackGray() const;
  std::uint8_t GetForeBit() const { return IsDarkColour(foreColor_) ? 1 : 0; }

  // Conversions of the tool-option window's percentages: opacity percent x
  // 255 x 0.01 rounded half away from zero (kept in 0 .. 255), corner rates
  // percent x 0.01.
  void SetFillAlphaPercent(int percent);
  void SetFillRoundPercent(int percent) { fillRoundRate = percent * 0.01; }
  void SetSelectRoundPercent(int percent) { selectRoundRate = percent * 0.01; }
  // The eraser's pressure and soft-edge check boxes; the stamp brush's soft
  // edge follows the stamp type (set stampType first).
  void ApplyBrushOptions(bool erasePressureSize, bool erasePressureTrans, bool eraseFade);

  // With the stamp chosen (group 0, sub-tool 2) in pattern mode (1): clears
  // the three sources, points the one of the active layer's depth at its
  // image and returns true (the caller redraws the stamp preview). Otherwise
  // nothing changes and the result is false. The sources let go by themselves
  // when the engine destroys that layer.
  bool UpdateStampSource(const TMangaToolState& tool, CMangaLayer* activeLayer);
  void ClearStampSource();
  CImageTile32* GetStampSource32() const { return stampSource32_; }
  CImageTile8* GetStampSource8() const { return stampSource8_; }
  CImageTile1* GetStampSource1() const { return stampSource1_; }

  void LayerRemoving(const CMangaLayer& layer) override;

private:
  CBrushInfo* currentBrush_ = nullptr;

public:
  CBrushStroke stroke;   // drawn with the current brush
  CBrushInfo brushSlot;  // used until the brush window chooses a brush
  CBrushInfo eraserBrush;
  CBrushInfo stampBrush;

private:
  std::uint32_t foreColor_ = 0xFF000000u;

public:
  // No setter but SwapColors and ResetColors: the palette window writes it.
  std::uint32_t backColor = 0xFFFFFFFFu;

  bool brushAA = true;
  bool brushPress = true;
  bool brushDither = false;
  bool eraseDither = false;
  int brushBezier = 1;  // curve smoothing: 1 when ticked, else 0
  int brushRedraw = 0;  // drawing correction 0 .. 3: smoothing passes at the end of a stroke
  int brushBuffer = 0;  // latency correction 0 .. 20: the stroke's smoothing window
  bool mouseCoordinates = false;  // tablet: use the mouse's coordinates ("MouseCoordinates")
  int dotSize = 1;                // pixels
  int stampMode = 0;              // 0 copy, 1 pattern
  // The pattern stamp's images, of the pattern made current in the pattern
  // library (filled by the brush window; any may be null): false, all null,
  // while there is none. The input controller asks at each stamp stroke.
  std::function<bool(const CImage32*& p32, const CImage8*& p8, const CImage1*& p1)> stampPatterns;
  int stampType = 0;              // 0 solid, 1 smooth, 2 dithered

private:
  // The active layer's image taken as stamp source; at most one is set.
  CImageTile32* stampSource32_ = nullptr;
  CImageTile8* stampSource8_ = nullptr;
  CImageTile1* stampSource1_ = nullptr;
  const CMangaLayer* stampLayer_ = nullptr;  // whose image they point into

public:
  bool spoitIgnore = true;   // the eyedropper ignores the layer colour
  bool spoitDraft = false;   // the eyedropper ignores draft layers
  bool fillAA = false;
  bool fillCenter = false;
  double fillWidth = 10.0;   // line width
  int fillAlpha = 255;       // 0 .. 255
  bool fillOddEven = false;
  bool fillAspect = false;
  bool fillRound = false;
  double fillRoundRate = 1.0;
  bool bucketAA = false;
  int bucketType = 0;        // reference: 0 the composite, 1 the active layer
  int bucketThreshold = 1;
  int bucketExtend = 0;      // pixels
  bool bucketProtect = true;
  std::uint8_t gradType = 0;  // 0 linear, 1 circular, 2 circular 2
  std::uint8_t gradWrap = 0;  // 0 clamp, 1 repeat, 2 mirror
  std::uint8_t gradFill = 1;  // 0 foreground to background, 1 foreground only
  bool selectAA = true;
  bool selectCenter = false;
  int wandType = 0;          // reference: 0 the composite, 1 the active layer
  int wandThreshold = 1;
  int wandExtend = 0;        // pixels
  bool wandRef = true;       // the wand also reads the selection
  bool wandAA = false;
  bool selectOddEven = false;
  bool selectAspect = false;
  bool selectRound = false;
  double selectRoundRate = 1.0;
  int colorRange = 1;
  bool selectPenAA = true;
};

}  // namespace tesk
