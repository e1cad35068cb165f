// The stored powers of ten: each entry is the Extended nearest to its exact
// power (10^0 to 10^27 are exact). Written out as their stored fields, so
// that no compiler rounding stands between the constant and its bits, on any
// processor.
#include "console/powersOfTen.h"

// Supplies the factors from which scaleByPowerOfTen builds a power of ten, split by exponent as a
// + 32b + 512c. For e = 1000 that is 8 + 480 + 512, so it applies smallPowers[8], middlePowers[14]
// and largePowers[0]. The last two rows hold no 10^0, hence the index b - 1 or c - 1 and the
// skipped step when b or c is 0. Negative powers divide by the same entries. Initializers match by
// position alone, so a dropped or swapped line gives wrong powers without a compile error. The
// largest reach is 31 + 480 + 4608 = 5119, one below powerExponentLimit.
const PowerTable powersOfTen = {
    {
        extendedFromFields(0x8000000000000000, 0x3FFF),  // 10^0
        extendedFromFields(0xA000000000000000, 0x4002),  // 10^1
        extendedFromFields(0xC800000000000000, 0x4005),  // 10^2
        extendedFromFields(0xFA00000000000000, 0x4008),  // 10^3
        extendedFromFields(0x9C40000000000000, 0x400C),  // 10^4
        extendedFromFields(0xC350000000000000, 0x400F),  // 10^5
        extendedFromFields(0xF424000000000000, 0x4012),  // 10^6
        extendedFromFields(0x9896800000000000, 0x4016),  // 10^7
        extendedFromFields(0xBEBC200000000000, 0x4019),  // 10^8
        extendedFromFields(0xEE6B280000000000, 0x401C),  // 10^9
        extendedFromFields(0x9502F90000000000, 0x4020),  // 10^10
        extendedFromFields(0xBA43B74000000000, 0x4023),  // 10^11
        extendedFromFields(0xE8D4A51000000000, 0x4026),  // 10^12
        extendedFromFields(0x9184E72A00000000, 0x402A),  // 10^13
        extendedFromFields(0xB5E620F480000000, 0x402D),  // 10^14
        extendedFromFields(0xE35FA931A0000000, 0x4030),  // 10^15
        extendedFromFields(0x8E1BC9BF04000000, 0x4034),  // 10^16
        extendedFromFields(0xB1A2BC2EC5000000, 0x4037),  // 10^17
        extendedFromFields(0xDE0B6B3A76400000, 0x403A),  // 10^18
        extendedFromFields(0x8AC7230489E80000, 0x403E),  // 10^19
        extendedFromFields(0xAD78EBC5AC620000, 0x4041),  // 10^20
        extendedFromFields(0xD8D726B7177A8000, 0x4044),  // 10^21
        extendedFromFields(0x878678326EAC9000, 0x4048),  // 10^22
        extendedFromFields(0xA968163F0A57B400, 0x404B),  // 10^23
        extendedFromFields(0xD3C21BCECCEDA100, 0x404E),  // 10^24
        extendedFromFields(0x84595161401484A0, 0x4052),  // 10^25
        extendedFromFields(0xA56FA5B99019A5C8, 0x4055),  // 10^26
        extendedFromFields(0xCECB8F27F4200F3A, 0x4058),  // 10^27
        extendedFromFields(0x813F3978F8940984, 0x405C),  // 10^28
        extendedFromFields(0xA18F07D736B90BE5, 0x405F),  // 10^29
        extendedFromFields(0xC9F2C9CD04674EDF, 0x4062),  // 10^30
        extendedFromFields(0xFC6F7C4045812296, 0x4065),  // 10^31
    },
    {
        extendedFromFields(0x9DC5ADA82B70B59E, 0x4069),  // 10^32
        extendedFromFields(0xC2781F49FFCFA6D5, 0x40D3),  // 10^64
        extendedFromFields(0xEFB3AB16C59B14A3, 0x413D),  // 10^96
        extendedFromFields(0x93BA47C980E98CE0, 0x41A8),  // 10^128
        extendedFromFields(0xB616A12B7FE617AA, 0x4212),  // 10^160
        extendedFromFields(0xE070F78D3927556B, 0x427C),  // 10^192
        extendedFromFields(0x8A5296FFE33CC930, 0x42E7),  // 10^224
        extendedFromFields(0xAA7EEBFB9DF9DE8E, 0x4351),  // 10^256
        extendedFromFields(0xD226FC195C6A2F8C, 0x43BB),  // 10^288
        extendedFromFields(0x81842F29F2CCE376, 0x4426),  // 10^320
        extendedFromFields(0x9FA42700DB900AD2, 0x4490),  // 10^352
        extendedFromFields(0xC4C5E310AEF8AA17, 0x44FA),  // 10^384
        extendedFromFields(0xF28A9C07E9B09C59, 0x4564),  // 10^416
        extendedFromFields(0x957A4AE1EBF7F3D4, 0x45CF),  // 10^448
        extendedFromFields(0xB83ED8DC0795A262, 0x4639),  // 10^480
    },
    {
        extendedFromFields(0xE319A0AEA60E91C7, 0x46A3),  // 10^512
        extendedFromFields(0xC976758681750C17, 0x4D48),  // 10^1024
        extendedFromFields(0xB2B8353B3993A7E4, 0x53ED),  // 10^1536
        extendedFromFields(0x9E8B3B5DC53D5DE5, 0x5A92),  // 10^2048
        extendedFromFields(0x8CA554C020A1F0A6, 0x6137),  // 10^2560
        extendedFromFields(0xF9895D25D88B5A8B, 0x67DB),  // 10^3072
        extendedFromFields(0xDD5DC8A2BF27F3F8, 0x6E80),  // 10^3584
        extendedFromFields(0xC46052028A20979B, 0x7525),  // 10^4096
        extendedFromFields(0xAE3511626ED559F0, 0x7BCA),  // 10^4608
    },
};

// The sign bit is clear, the exponent field is all ones and the significand holds only its integer
// bit. Any further significand bit would make this a NaN, and without the integer bit the encoding
// would be unsupported. scaleByPowerOfTen returns it directly for e >= 5120, before the table is
// indexed, since c would be 10 there and largePowers ends at c = 9. A const at namespace scope is
// local to its file by default; the extern declarations in the included header are what let other
// files link to this one and to the table.
const Extended positiveInfinity = extendedFromFields(fieldIntegerBit, fieldSpecialExponent);
