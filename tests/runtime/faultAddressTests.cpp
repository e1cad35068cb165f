// Where a Windows fault is located: the address Windows reports when it lies
// inside the program's image, from its first byte to its last; otherwise the
// faulting thread's instruction pointer from its context.
#include <gtest/gtest.h>

#include "platform/win32/faultAddress.h"

namespace {

constexpr uintptr_t imageStart = 0x140000000;
constexpr uintptr_t imageSize = 0x5000;
constexpr uintptr_t context = 0x140001234;

struct AddressCase {
    const char* name;
    uintptr_t reported, located;
};

const AddressCase addressCases[] = {
    {"0, as qemu's TCG reports an x87 fault", 0, context},
    {"just below the image", imageStart - 1, context},
    {"at the image's first byte", imageStart, imageStart},
    {"inside the image", imageStart + 0x1A2B, imageStart + 0x1A2B},
    {"at the image's last byte", imageStart + imageSize - 1, imageStart + imageSize - 1},
    {"at the image's end", imageStart + imageSize, context},
    {"above the image", imageStart + 0x100000, context},
    {"in a system library far above", 0x7FFB12345678, context},
    {"the highest address", UINTPTR_MAX, context},
};

TEST(FaultAddress, Edges)
{
    for (const AddressCase& c : addressCases)
        EXPECT_EQ(faultAddress(c.reported, context, imageStart, imageSize), c.located) << c.name;
}

// A 32-bit program's image at the default base, and one at the top of the
// address space, whose end wraps around to 0.
TEST(FaultAddress, ImagePlacement)
{
    EXPECT_EQ(faultAddress(0x00401000, 7, 0x00400000, 0x3000), 0x00401000u);
    EXPECT_EQ(faultAddress(0x003FFFFF, 7, 0x00400000, 0x3000), 7u);
    EXPECT_EQ(faultAddress(0x00403000, 7, 0x00400000, 0x3000), 7u);
    constexpr uintptr_t top = UINTPTR_MAX - 0xFFF;
    EXPECT_EQ(faultAddress(UINTPTR_MAX, 7, top, 0x1000), UINTPTR_MAX);
    EXPECT_EQ(faultAddress(0, 7, top, 0x1000), 7u);
    EXPECT_EQ(faultAddress(top - 1, 7, top, 0x1000), 7u);
}

// An empty image holds no address.
TEST(FaultAddress, EmptyImage) { EXPECT_EQ(faultAddress(imageStart, context, imageStart, 0), context); }

}  // namespace
