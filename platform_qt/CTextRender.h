// The line text renderer has no Qt in it: it lives with the images it draws
// into, so that the engine draws text too.
#pragma once

#include "image/CTextRender.h"
