// The group labels read from and written to the label store.
#include "settings/GroupLabels.h"

#include "app/TMainForm.h"

namespace tesk {
namespace {

// Slot 0's key is "__" while its built-in name is "--".
constexpr std::array<const char*, 6> kKeys{"__", "A", "B", "C", "D", "E"};
// Runs in step with kKeys: one slot number picks the store key and the fallback name, so both
// tables need an entry for each slot of TGroupLabelSet.
constexpr std::array<const char*, 6> kDefaults{"--", "A", "B", "C", "D", "E"};

void LoadSet(const CConfigFile& store, const char* section, TGroupLabelSet& labels) {
  for (std::size_t slot = 0; slot < labels.size(); ++slot) {
    // The built-in name goes in first and GetStr's result is ignored, so a missing "C" entry gives
    // the label "C", not what the array held before.
    labels[slot] = kDefaults[slot];
    store.GetStr(section, kKeys[slot], &labels[slot]);
  }
}

void SaveSet(CConfigFile& store, const char* section, const TGroupLabelSet& labels) {
  for (std::size_t slot = 0; slot < labels.size(); ++slot) store.SetStr(section, kKeys[slot], labels[slot]);
}

}  // namespace

void LoadGroupLabels(const CConfigFile& store, TGroupLabelSet& brush, TGroupLabelSet& pattern,
                     TGroupLabelSet& palette) {
  LoadSet(store, "Brush", brush);
  LoadSet(store, "Pattern", pattern);
  LoadSet(store, "Palette", palette);
}

void LoadCollections(TMainForm& form) {
  // The three sets share one type, so swapped arguments would still compile and read labels from
  // the wrong section; SaveCollections must keep the same order.
  LoadGroupLabels(form.Labels, form.BrushLabels, form.PatternLabels, form.PaletteLabels);
}

void SaveGroupLabels(CConfigFile& store, const TGroupLabelSet& brush, const TGroupLabelSet& pattern,
                     const TGroupLabelSet& palette) {
  SaveSet(store, "Brush", brush);
  SaveSet(store, "Pattern", pattern);
  SaveSet(store, "Palette", palette);
}

void SaveCollections(TMainForm& form) {
  SaveGroupLabels(form.Labels, form.BrushLabels, form.PatternLabels, form.PaletteLabels);
}

}  // namespace tesk
