// The stored powers of ten: each entry is the Extended nearest to its exact
// power (10^0 to 10^27 are exact). Written out as hexadecimal significands so
// that no compiler rounding stands between the constant and its bits.
#include "console/powersOfTen.h"

const PowerTable powersOfTen = {
    {
        0x1P+0L,  // 10^0
        0xAP+0L,  // 10^1
        0x64P+0L,  // 10^2
        0x3E8P+0L,  // 10^3
        0x2710P+0L,  // 10^4
        0x186A0P+0L,  // 10^5
        0xF4240P+0L,  // 10^6
        0x989680P+0L,  // 10^7
        0x5F5E100P+0L,  // 10^8
        0x3B9ACA00P+0L,  // 10^9
        0x2540BE400P+0L,  // 10^10
        0x174876E800P+0L,  // 10^11
        0xE8D4A51000P+0L,  // 10^12
        0x9184E72A000P+0L,  // 10^13
        0x5AF3107A4000P+0L,  // 10^14
        0x38D7EA4C68000P+0L,  // 10^15
        0x2386F26FC10000P+0L,  // 10^16
        0x16345785D8A0000P+0L,  // 10^17
        0xDE0B6B3A7640000P+0L,  // 10^18
        0x8AC7230489E80000P+0L,  // 10^19
        0xAD78EBC5AC620000P+3L,  // 10^20
        0xD8D726B7177A8000P+6L,  // 10^21
        0x878678326EAC9000P+10L,  // 10^22
        0xA968163F0A57B400P+13L,  // 10^23
        0xD3C21BCECCEDA100P+16L,  // 10^24
        0x84595161401484A0P+20L,  // 10^25
        0xA56FA5B99019A5C8P+23L,  // 10^26
        0xCECB8F27F4200F3AP+26L,  // 10^27
        0x813F3978F8940984P+30L,  // 10^28
        0xA18F07D736B90BE5P+33L,  // 10^29
        0xC9F2C9CD04674EDFP+36L,  // 10^30
        0xFC6F7C4045812296P+39L,  // 10^31
    },
    {
        0x9DC5ADA82B70B59EP+43L,  // 10^32
        0xC2781F49FFCFA6D5P+149L,  // 10^64
        0xEFB3AB16C59B14A3P+255L,  // 10^96
        0x93BA47C980E98CE0P+362L,  // 10^128
        0xB616A12B7FE617AAP+468L,  // 10^160
        0xE070F78D3927556BP+574L,  // 10^192
        0x8A5296FFE33CC930P+681L,  // 10^224
        0xAA7EEBFB9DF9DE8EP+787L,  // 10^256
        0xD226FC195C6A2F8CP+893L,  // 10^288
        0x81842F29F2CCE376P+1000L,  // 10^320
        0x9FA42700DB900AD2P+1106L,  // 10^352
        0xC4C5E310AEF8AA17P+1212L,  // 10^384
        0xF28A9C07E9B09C59P+1318L,  // 10^416
        0x957A4AE1EBF7F3D4P+1425L,  // 10^448
        0xB83ED8DC0795A262P+1531L,  // 10^480
    },
    {
        0xE319A0AEA60E91C7P+1637L,  // 10^512
        0xC976758681750C17P+3338L,  // 10^1024
        0xB2B8353B3993A7E4P+5039L,  // 10^1536
        0x9E8B3B5DC53D5DE5P+6740L,  // 10^2048
        0x8CA554C020A1F0A6P+8441L,  // 10^2560
        0xF9895D25D88B5A8BP+10141L,  // 10^3072
        0xDD5DC8A2BF27F3F8P+11842L,  // 10^3584
        0xC46052028A20979BP+13543L,  // 10^4096
        0xAE3511626ED559F0P+15244L,  // 10^4608
    },};

const Extended positiveInfinity = __builtin_infl();
