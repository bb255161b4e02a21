// The editable box of halftone rulings that the layer property, layer
// halftone and binarisation dialogs share, and the check their OK makes of
// it: what is typed is read by ParseHalftoneLine (panels/LayerCommands.h).
// User-interface thread only.
#pragma once

#include <string>

namespace tesk {

class TComboBox;
class TForm;

// The box made editable (typed texts neither added nor completed) with the
// rulings 80 down to 10 lines, showing text.
void MakeRulingBox(TComboBox& box, const std::string& text);
// True, with a warning over dialog saying why and the box focused, when the
// box holds no usable ruling.
bool RefuseRuling(TForm& dialog, TComboBox& box);

}  // namespace tesk
