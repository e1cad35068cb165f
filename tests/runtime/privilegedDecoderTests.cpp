// The privileged-instruction decoders of all three processors, held here on
// the host whatever it is: each table has instructions only the system may
// run and the program's own look-alikes (system calls, breakpoints,
// counters, hints and barriers).
#include <gtest/gtest.h>
#include <vector>

#include "platform/posix/privilegedCode.h"

namespace {

struct BytesCase {
    const char* name;
    std::vector<unsigned char> bytes;
    bool longMode, privileged;
};

// 48 0F 32 appears twice: in 64-bit code 48 is a prefix and rdmsr follows; in 32-bit code it is an
// instruction of its own, and the decoder must not look past it. After 0F 01 the next byte
// decides: 10 is lgdt, 00 is sgdt, and D0, with its top two bits set, is xgetbv. 0F alone and the
// fifteen prefixes end before an opcode is complete, so the answer has to be false.
const BytesCase x86Cases[] = {
    {"hlt", {0xF4}, false, true},
    {"in al, dx", {0xEC}, false, true},
    {"out 0x80, al", {0xE6, 0x80}, true, true},
    {"rdmsr", {0x0F, 0x32}, false, true},
    {"mov cr0, eax", {0x0F, 0x22, 0xC0}, false, true},
    {"lgdt [eax]", {0x0F, 0x01, 0x10}, false, true},
    {"rex.w rdmsr", {0x48, 0x0F, 0x32}, true, true},
    {"inc eax; rdmsr: the 32-bit inc is no prefix", {0x48, 0x0F, 0x32}, false, false},
    {"int 0x80", {0xCD, 0x80}, false, false},
    {"syscall", {0x0F, 0x05}, true, false},
    {"sysenter", {0x0F, 0x34}, false, false},
    {"int3", {0xCC}, true, false},
    {"rdtsc where allowed is still listed", {0x0F, 0x31}, true, true},
    {"pause", {0xF3, 0x90}, true, false},
    {"sgdt [eax]", {0x0F, 0x01, 0x00}, false, false},
    {"xgetbv", {0x0F, 0x01, 0xD0}, true, false},
    {"ud2", {0x0F, 0x0B}, true, false},
    {"0F alone", {0x0F}, true, false},
    {"only prefixes", std::vector<unsigned char>(15, 0x66), true, false},
};

// The word is the instruction's value, not its bytes in memory order: 0xD518101F is stored as 1F
// 10 18 D5.
struct WordCase {
    const char* name;
    uint32_t word;
    bool privileged;
};

// Small differences decide here. svc, hvc and smc differ in the lowest two bits: 1, 2 and 3. Bit
// 21 tells a register read from a write: 0xD53BD060 reads tpidrro_el0, which EL0 may do, and
// 0xD51BD060 writes it, which traps. Bits 16 to 18 hold op1, 0 for sctlr_el1 but 3 for both of the
// later groups, so op1 alone cannot settle those.
const WordCase aarch64Cases[] = {
    {"msr sctlr_el1, xzr", 0xD518101F, true},
    {"mrs x0, sctlr_el1", 0xD5381000, true},
    {"tlbi vmalle1", 0xD508871F, true},
    {"hvc #0", 0xD4000002, true},
    {"smc #0", 0xD4000003, true},
    {"eret", 0xD69F03E0, true},
    {"svc #0", 0xD4000001, false},
    {"brk #0", 0xD4200000, false},
    {"nop", 0xD503201F, false},
    {"yield", 0xD503203F, false},
    {"dmb ish", 0xD5033BBF, false},
    {"isb", 0xD5033FDF, false},
    {"mrs x0, tpidr_el0", 0xD53BD040, false},
    {"mrs x0, cntvct_el0", 0xD53BE040, false},
    {"dc zva, x0", 0xD50B7420, false},
    {"udf #0", 0x00000000, false},
    // op1 = 3 but trapping at EL0 as Linux sets it up (each checked under
    // qemu-aarch64, which raises SIGILL for exactly these).
    {"msr daifset, #2", 0xD50342DF, true},
    {"msr daifclr, #2", 0xD50342FF, true},
    {"mrs x0, daif", 0xD53B4220, true},
    {"msr daif, x0", 0xD51B4220, true},
    {"mrs x0, cntpct_el0", 0xD53BE020, true},
    {"mrs x0, cntp_tval_el0", 0xD53BE200, true},
    {"mrs x0, cntp_ctl_el0", 0xD53BE220, true},
    {"mrs x0, cntp_cval_el0", 0xD53BE240, true},
    {"msr cntp_ctl_el0, x0", 0xD51BE220, true},
    {"mrs x0, cntv_ctl_el0", 0xD53BE320, true},
    {"msr cntfrq_el0, x0", 0xD51BE000, true},
    {"mrs x0, pmcr_el0", 0xD53B9C00, true},
    {"msr pmcr_el0, x0", 0xD51B9C00, true},
    {"mrs x0, pmccntr_el0", 0xD53B9D00, true},
    {"msr pmuserenr_el0, x0", 0xD51B9E00, true},
    {"mrs x0, pmevcntr0_el0", 0xD53BE800, true},
    {"mrs x0, pmccfiltr_el0", 0xD53BEFE0, true},
    {"msr tpidrro_el0, x0", 0xD51BD060, true},
    // ... and what EL0 may run there.
    {"mrs x0, nzcv", 0xD53B4200, false},
    {"mrs x0, fpcr", 0xD53B4400, false},
    {"msr fpsr, x0", 0xD51B4420, false},
    {"mrs x0, ctr_el0", 0xD53B0020, false},
    {"mrs x0, dczid_el0", 0xD53B00E0, false},
    {"msr tpidr_el0, x0", 0xD51BD040, false},
    {"mrs x0, tpidrro_el0", 0xD53BD060, false},
    {"mrs x0, cntfrq_el0", 0xD53BE000, false},
    {"mrs x0, pmuserenr_el0", 0xD53B9E00, false},
    {"msr ssbs, #1 (a PSTATE field EL0 may set)", 0xD503413F, false},
};

// For a CSR access the top twelve bits are the register's number, and bits 8 and 9 of that number
// give the lowest privilege allowed: 0x100 (sstatus) gives 1, 0x300 (mstatus) gives 3, 0xC00
// (cycle) and 0x001 (fflags) give 0. ecall, ebreak, sret and mret share the low bits 0x73 and
// differ only in the top twelve.
const WordCase riscv64Cases[] = {
    {"csrw sstatus, zero", 0x10001073, true},
    {"csrr a0, mstatus", 0x30002573, true},
    {"sret", 0x10200073, true},
    {"mret", 0x30200073, true},
    {"wfi", 0x10500073, true},
    {"sfence.vma", 0x12000073, true},
    {"ecall", 0x00000073, false},
    {"ebreak", 0x00100073, false},
    {"rdcycle a0", 0xC0002573, false},
    {"rdtime a0", 0xC0102573, false},
    {"frflags a0", 0x00102573, false},
    {"fence (the pause hint's family)", 0x0100000F, false},
    {"addi zero, zero, 0 (nop)", 0x00000013, false},
};

TEST(PrivilegedDecoders, X86)
{
    // The length is the decoder's only bound on the bytes; nothing after them belongs to the case.
    for (const BytesCase& c : x86Cases)
        EXPECT_EQ(privilegedX86Code(c.bytes.data(), c.bytes.size(), c.longMode), c.privileged) << c.name;
}

TEST(PrivilegedDecoders, Aarch64)
{
    for (const WordCase& c : aarch64Cases)
        EXPECT_EQ(privilegedAarch64Word(c.word), c.privileged) << c.name;
}

TEST(PrivilegedDecoders, Riscv64)
{
    for (const WordCase& c : riscv64Cases)
        EXPECT_EQ(privilegedRiscv64Word(c.word), c.privileged) << c.name;
}

}  // namespace
