// Names a window from below the windows: the layer check must refuse it.
#include "core/CString.h"
#include "app/TMainForm.h"
