// The tool options as the option window holds them, without the window: the
// values of its controls, their defaults and ranges, the settings of section
// "ControlWindow" (loaded with every stored value held to its range, saved
// in a fixed order), their copy into the shared drawing state, the panel each
// tool shows and which controls each tool offers. User-interface thread only.
#pragma once

#include "engine/TMangaToolState.h"

#include <cstdint>
#include <functional>

namespace tesk {

class CBrushInfo;
class CConfigFile;
class CMangaControl;

inline constexpr const char* kToolOptionSection = "ControlWindow";

// Ranges of the spin buttons and lists.
inline constexpr int kThresholdMin = 1;
inline constexpr int kThresholdMax = 255;
inline constexpr int kExtendMax = 32;
inline constexpr int kDotMin = 1;
inline constexpr int kDotMax = 3;
inline constexpr int kCorrectionMax = 3;
inline constexpr int kBufferCount = 21;  // items "0" .. "20"
inline constexpr int kRoundRateMax = 100;
inline constexpr int kRoundRateStep = 5;
inline constexpr int kDensityMin = 1;    // the density box; the bar reaches 0
inline constexpr int kDensityMax = 100;
// A line width is whole pixels from 1 when the spin steps it; a stored width
// beyond a canvas side would only make the line tools allocate for nothing.
inline constexpr int kLineWidthMax = 32760;

// What the controls show. The fields without a key start from these values
// at every run.
struct TToolOptionValues {
  bool brushAA = true;
  bool brushPressure = true;    // not stored
  bool brushDither = false;     // not stored
  bool eraseDither = false;     // not stored
  bool brushBezier = true;
  int brushCorrection = 0;      // 0 .. 3
  int brushDot = 1;             // 1 .. 3 pixels
  int brushBuffer = 0;          // list index 0 .. 20
  int stampMode = 1;            // 0 copy, 1 pattern
  int stampType = 1;            // 0 solid, 1 smooth, 2 dithered
  bool spoitIgnoreColor = false;
  bool spoitIgnoreDraft = true;
  bool erasePressureSize = true;
  bool erasePressureTrans = false;
  bool eraseSoftEdge = false;
  bool fillAA = true;
  int bucketType = 0;           // 0 the composite, 1 the active layer
  int bucketThreshold = 16;     // 1 .. 255
  int bucketExtend = 0;         // 0 .. 32 pixels
  bool bucketAA = false;
  bool bucketProtect = true;
  bool fillRound = false;       // not stored
  int fillRoundPercent = 100;   // not stored, 0 .. 100
  double fillWidth = 15.0;      // pixels, not rounded
  bool fillOddEven = false;
  bool fillAspect = false;      // not stored
  bool fillCenter = false;      // not stored
  int gradType = 0;             // 0 linear, 1 circle, 2 circle 2
  int gradWrap = 0;             // 0 clamp, 1 repeat, 2 mirror
  int gradFill = 0;             // 0 foreground to background, 1 foreground only
  bool selectAA = true;
  int wandType = 0;
  int wandThreshold = 16;
  int wandExtend = 0;
  bool wandRef = true;
  bool wandAA = false;
  bool selectPenAA = true;
  bool selectOddEven = false;
  bool selectAspect = false;    // not stored
  bool selectCenter = false;    // not stored
  int rangeThreshold = 8;       // 1 .. 255
  bool selectRound = false;     // not stored
  int selectRoundPercent = 100; // not stored
};

// Item counts of the lists.
inline constexpr int kReferenceItems = 2;
inline constexpr int kGradTypeItems = 3;
inline constexpr int kGradWrapItems = 3;
inline constexpr int kGradFillItems = 2;
inline constexpr int kStampTypeItems = 3;
inline constexpr int kStampModeItems = 2;

// Each key present in the section replaces its value, held to the range of
// its control: spin values clamped, a list index outside its list and a
// value that is not finite ignored. The eraser keys go to eraser directly:
// "EraserR" into size and default size (within the brush's size limits),
// "EraserMinR" and "EraserAlpha" within 0 .. 1.
void LoadToolOptions(const CConfigFile& config, TToolOptionValues& values, CBrushInfo& eraser);
// Every key, present or not, in the save order; "FillWidth" is the width
// truncated to whole pixels.
void SaveToolOptions(CConfigFile& config, const TToolOptionValues& values, const CBrushInfo& eraser, int left,
                     int top, bool visible);

// Copies the values into the drawing state in the window's order; stampStep
// (when set) runs after the stamp type, where the stamp's pattern is taken.
// The density is not among them: its handlers write it at once.
void ApplyToolOptions(const TToolOptionValues& values, CMangaControl& control,
                      const std::function<void()>& stampStep = {});

// The density conversions: the bar's value (0 .. 100) and the box's percent.
int DensityBarAlpha(double value);
int DensityBoxAlpha(int percent);

// The 14 option panels, in the order the window makes them.
enum class TOptionPanel : std::uint8_t {
  Brush, Erase, Dot, Stamp, Fill, Bucket, Grad, Path, Select, Wand, Range, Spoit, SelectPen, None
};
inline constexpr int kOptionPanelCount = 14;
inline constexpr int kOptionPanelWidth = 185;
inline constexpr int kToolStripHeight = 32;  // the tool's icon and name above the panel
int OptionPanelHeight(TOptionPanel panel);
TOptionPanel ChooseOptionPanel(const TMangaToolState& tool);

// Which controls the current tool offers. Each group of rules applies only
// to its tool group; the window leaves the other groups' controls as they are.
struct TOptionEnables {
  bool brushRules = false;  // the brush (group 0, sub-tool 0)
  bool redraw = false;      // the redraw bar and its labels
  bool brushDither = false;
  bool shapeRules = false;  // group 1
  bool fillWidth = false;
  bool fillRound = false;
  bool fillAspectCenter = false;
  bool fillAA = false;
  bool fillOddEven = false;
  bool selectRules = false; // group 4
  bool selectOddEven = false;
  bool selectAspectCenter = false;
  bool selectRound = false;
  bool selectAA = false;
  bool wandRef = false;
};
// brushKind: the current brush's kind; fillRound and selectRound as the
// drawing state holds them; wandType the reference list's index.
TOptionEnables ComputeOptionEnables(const TMangaToolState& tool, std::uint8_t brushKind, bool fillRound,
                                    bool selectRound, int wandType);

}  // namespace tesk
