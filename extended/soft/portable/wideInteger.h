// Wide, the 128-bit unsigned integer of the software Extended, for compilers
// without one of their own (CMake chooses this folder or native/).
#pragma once

#include "extended/soft/portableWide.h"

using Wide = PortableWide;
