// Actions that share a key and Shift flag cannot both run from it: the
// preferences dialog lists each such pair and keeps its OK button off until
// none is left.
#pragma once

#include <string>
#include <vector>

namespace tesk {

// Appends one line per conflicting pair of the global table, ordered by the
// lower action index, then the higher: the key text, " / ", the higher
// action's name, ", ", the lower action's name. Lines already in the list
// stay in front.
void ReportShortcutConflicts(std::vector<std::string>* lines);

}  // namespace tesk
