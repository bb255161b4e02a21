#include "core/CString.h"
