// The press seams and the commands' services filled with the real work.
#include "app/ProgramCommands.h"

#include "commands/CommandServices.h"
#include "commands/SelectionFills.h"
#include "commands/ShapeSelection.h"
#include "fill/FloodFill.h"
#include "fill/MaskAntialias.h"
#include "fill/MaskMorphology.h"
#include "input/PressSeams.h"

namespace tesk {
namespace {

// A tolerance of 1 admits only distance 0 (a differing pixel is at least 1
// away), so the tolerance fills give the exact-value regions.
constexpr int kExactTolerance = 1;

// Replaces only the fill and mask entries and leaves the rest of services as they came. The
// lambdas capture nothing, so they stay valid after this call.
void InstallRegionFills(TCommandServices& services) {
  services.floodFillComposite = [](CMangaEngine& engine, CImageTile8& mask, int x, int y, std::uint8_t value,
                                   int tolerance, bool withSelection, ProgressCallback progress) {
    // The services offer no counterpart for the argument before progress, so every fill here
    // passes nullptr for it.
    return FloodFillComposite(engine, mask, x, y, value, tolerance, withSelection, nullptr, progress);
  };
  services.floodFill32 = [](const CImageTile32& image, CImageTile8& mask, int x, int y, std::uint8_t value,
                            int tolerance, ProgressCallback progress) {
    return FloodFill32(image, mask, x, y, value, tolerance, nullptr, progress);
  };
  // The exact fills take no tolerance from their caller; it is fixed here for the 8-bit, 1-bit and
  // 32-bit images alike.
  services.floodFillExact8 = [](const CImageTile8& image, CImageTile8& mask, int x, int y, std::uint8_t value,
                                ProgressCallback progress) {
    return FloodFill8(image, mask, x, y, value, kExactTolerance, nullptr, progress);
  };
  services.floodFillExact1 = [](const CImageTile1& image, CImageTile8& mask, int x, int y, std::uint8_t value,
                                ProgressCallback progress) {
    return FloodFill1(image, mask, x, y, value, kExactTolerance, nullptr, progress);
  };
  // The same FloodFill32 that floodFill32 uses, so the two differ in nothing but the tolerance.
  services.floodFillExact32 = [](const CImageTile32& image, CImageTile8& mask, int x, int y, std::uint8_t value,
                                 ProgressCallback progress) {
    return FloodFill32(image, mask, x, y, value, kExactTolerance, nullptr, progress);
  };
  services.growMask8 = [](CImageTile8& mask, int n, ProgressCallback progress) {
    return GrowMask8(mask, n, progress);
  };
  services.shrinkMask8 = [](CImageTile8& mask, int n, ProgressCallback progress) {
    return ShrinkMask8(mask, n, progress);
  };
  // The only one of these services without a progress callback; it is limited to the given area
  // instead.
  services.antialiasMask8 = [](CImageTile8& mask, const NRECT& area) { return AntialiasMask8(mask, area); };
}

}  // namespace

// Reads each table, changes some entries and sets it again, so entries filled earlier by others
// survive. Anything that sets a whole fresh table afterwards would drop the ones made here.
void InstallProgramCommands() {
  TPressCommands press = PressCommands();
  press.selectAuto = [](CMangaEvent& event, platform::TWindowHandle window, int x, int y, int mode, int extend,
                        ProgressCallback progress) {
    SelectAuto(event, window, x, y, mode, extend, progress);
    // The press command has to return a number, and this one gives 0 whatever the selection came
    // to.
    return 0u;
  };
  press.buildColorRangeMask = [](CMangaEvent& event, platform::TWindowHandle window, int x, int y,
                                 ProgressCallback progress) { BuildColorRangeMask(event, window, x, y, progress); };
  // Until this call the changes exist only in the local table, which is moved from and not to be
  // used afterwards.
  SetPressCommands(std::move(press));
  TCommandServices services = CommandServices();
  InstallRegionFills(services);
  SetCommandServices(std::move(services));
}

}  // namespace tesk
