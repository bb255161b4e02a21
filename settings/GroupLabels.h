// The user's names of the six brush, pattern and palette groups, kept in
// label.xml: sections "Brush", "Pattern" and "Palette", each with the string
// entries "__" and "A" to "E" for slots 0 to 5.
#pragma once

#include "core/CConfigFile.h"

#include <array>
#include <string>

namespace tesk {

class TMainForm;

using TGroupLabelSet = std::array<std::string, 6>;

// Every label its built-in name ("--", "A" .. "E"), then each string entry of
// the store taken as it is, an empty one included; an entry of another type
// counts as missing.
void LoadGroupLabels(const CConfigFile& store, TGroupLabelSet& brush, TGroupLabelSet& pattern,
                     TGroupLabelSet& palette);

// The main window's labels from its label store.
void LoadCollections(TMainForm& form);

// Every label as a string entry, slots in order.
void SaveGroupLabels(CConfigFile& store, const TGroupLabelSet& brush, const TGroupLabelSet& pattern,
                     const TGroupLabelSet& palette);

// The main window's labels into its label store.
void SaveCollections(TMainForm& form);

}  // namespace tesk
