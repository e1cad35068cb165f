// The Extended type of the whole program. The build chooses its variant once,
// through the include path: the x87 unit's own registers, or the same format
// and behaviour in software.
#pragma once

#include "extended/ExtendedFields.h"
#include "extendedVariant.h"
