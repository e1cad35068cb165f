// Wide, the 128-bit unsigned integer of the software Extended: the compiler's
// own where it has one (CMake chooses this folder or portable/).
#pragma once

using Wide = unsigned __int128;
