// CSnapData: one snap preset. The engine holds the document's snap list by
// value, so the record is declared in engine/; the snapping code includes it
// from here.
#pragma once

#include "engine/CSnapData.h"
