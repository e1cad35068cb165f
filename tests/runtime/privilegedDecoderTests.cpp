// The privileged-instruction decoders of every processor, held here on
// the host whatever it is: each table has instructions only the system may
// run and the program's own look-alikes (system calls, breakpoints,
// counters, hints and barriers).
#include <gtest/gtest.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "platform/posix/privilegedCode.h"

namespace {

// One x86 instruction as it lies in memory. Lengths vary, so the size of bytes is also the length
// handed to the decoder, and a case may stop short of a whole instruction.
struct BytesCase {
    const char* name;
    std::vector<unsigned char> bytes;
    // longMode selects 64-bit decoding, which changes the answer for the same bytes: 48 0F 32 is
    // rdmsr behind a REX prefix in 64-bit mode and privileged, but in 32-bit mode 48 is a whole
    // inc eax, and what follows it must not count.
    bool longMode, privileged;
};

// Behind 0F 00 and 0F 01 the instruction is chosen by bits 3 to 5 of the ModRM byte: 0x10 gives 2,
// lgdt, which is privileged, and 0x08 gives 1, sidt, which is not. With the top two bits set, the
// low three bits matter as well: D0 is xgetbv and D1 xsetbv, F8 is swapgs and FC clzero. An answer
// of true means that the system can forbid the instruction, not that it does, as the rdtsc row
// shows. The last row fills the longest x86 instruction, 15 bytes, with prefixes and has no opcode
// to judge.
const BytesCase x86Cases[] = {
    {"hlt", {0xF4}, false, true},
    {"in al, dx", {0xEC}, false, true},
    {"out 0x80, al", {0xE6, 0x80}, true, true},
    {"rdmsr", {0x0F, 0x32}, false, true},
    {"mov cr0, eax", {0x0F, 0x22, 0xC0}, false, true},
    {"lgdt [eax]", {0x0F, 0x01, 0x10}, false, true},
    {"rex.w rdmsr", {0x48, 0x0F, 0x32}, true, true},
    {"inc eax; rdmsr: the 32-bit inc is no prefix", {0x48, 0x0F, 0x32}, false, false},
    // Each end of the one-byte ranges, beside an ordinary neighbour.
    {"insd", {0x6D}, false, true},
    {"outsd", {0x6F}, false, true},
    {"imul eax, eax, 1", {0x6B, 0xC0, 0x01}, false, false},
    {"jo .", {0x70, 0xFE}, false, false},
    {"in al, 0x80", {0xE4, 0x80}, false, true},
    {"out 0x80, eax", {0xE7, 0x80}, false, true},
    {"jrcxz .", {0xE3, 0xFE}, true, false},
    {"call .", {0xE8, 0xFB, 0xFF, 0xFF, 0xFF}, true, false},
    {"out dx, eax", {0xEF}, false, true},
    {"jmp .", {0xEB, 0xFE}, false, false},
    {"cmc", {0xF5}, false, false},
    {"cli", {0xFA}, false, true},
    {"sti", {0xFB}, false, true},
    {"stc", {0xF9}, false, false},
    {"cld", {0xFC}, false, false},
    // ... and of those behind 0F, where a neighbour may be no instruction.
    {"clts", {0x0F, 0x06}, true, true},
    {"sysret", {0x0F, 0x07}, true, true},
    {"invd", {0x0F, 0x08}, true, true},
    {"wbinvd", {0x0F, 0x09}, true, true},
    {"0F 0A (no instruction: illegal)", {0x0F, 0x0A}, true, false},
    {"mov rax, cr0", {0x0F, 0x20, 0xC0}, true, true},
    {"mov rax, dr0", {0x0F, 0x21, 0xC0}, true, true},
    {"mov dr0, rax", {0x0F, 0x23, 0xC0}, true, true},
    {"nop dword [rax]", {0x0F, 0x1F, 0x00}, true, false},
    {"0F 24 (the 486's mov from a test register: illegal)", {0x0F, 0x24, 0xC0}, true, false},
    {"wrmsr", {0x0F, 0x30}, true, true},
    {"rdpmc", {0x0F, 0x33}, true, true},
    {"comiss xmm0, xmm0", {0x0F, 0x2F, 0xC0}, true, false},
    {"sysexit", {0x0F, 0x35}, false, true},
    {"0F 36 (no instruction: illegal)", {0x0F, 0x36}, false, false},
    // The groups 0F 00 and 0F 01 by their ModRM byte.
    {"lldt ax", {0x0F, 0x00, 0xD0}, false, true},
    {"ltr ax", {0x0F, 0x00, 0xD8}, false, true},
    {"sldt eax", {0x0F, 0x00, 0xC0}, false, false},
    {"str eax", {0x0F, 0x00, 0xC8}, false, false},
    {"verr ax", {0x0F, 0x00, 0xE0}, false, false},
    {"lidt [eax]", {0x0F, 0x01, 0x18}, false, true},
    {"lmsw [eax]", {0x0F, 0x01, 0x30}, false, true},
    {"invlpg [eax]", {0x0F, 0x01, 0x38}, false, true},
    {"sidt [eax]", {0x0F, 0x01, 0x08}, false, false},
    {"smsw [eax]", {0x0F, 0x01, 0x20}, false, false},
    {"lmsw ax", {0x0F, 0x01, 0xF0}, false, true},
    {"xsetbv", {0x0F, 0x01, 0xD1}, true, true},
    {"swapgs", {0x0F, 0x01, 0xF8}, true, true},
    {"rdtscp where forbidden", {0x0F, 0x01, 0xF9}, true, true},
    {"clzero (reg 7 beside swapgs, the program's own)", {0x0F, 0x01, 0xFC}, true, false},
    // Every prefix before a privileged instruction.
    {"es outsb", {0x26, 0x6E}, false, true},
    {"cs outsb", {0x2E, 0x6E}, false, true},
    {"ss outsb", {0x36, 0x6E}, false, true},
    {"ds outsb", {0x3E, 0x6E}, false, true},
    {"fs outsb", {0x64, 0x6E}, true, true},
    {"gs outsb", {0x65, 0x6E}, true, true},
    {"in ax, dx", {0x66, 0xED}, true, true},
    {"addr32 insb", {0x67, 0x6C}, true, true},
    {"lock mov cr0, eax (AMD's mov to cr8)", {0xF0, 0x0F, 0x22, 0xC0}, false, true},
    {"repnz insb", {0xF2, 0x6C}, true, true},
    {"mov cr0, r8 (rex.b)", {0x41, 0x0F, 0x22, 0xC0}, true, true},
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
    {"0F 01 cut short", {0x0F, 0x01}, false, false},
    {"rex.w 0F 00 cut short", {0x48, 0x0F, 0x00}, true, false},
    {"only prefixes", std::vector<unsigned char>(15, 0x66), true, false},
};

// One instruction given as a number, for the decoders that take a word. The byte order in memory
// plays no part here; wordBytesCases covers that step.
struct WordCase {
    const char* name;
    // The Thumb rows hold two halfwords, the first in the upper 16 bits; the m68k rows use just
    // the lower 16 bits.
    uint32_t word;
    bool privileged;
};

// In the system register moves bit 21 is set for a read, bits 16 to 18 are op1, 12 to 15 CRn, 8 to
// 11 CRm and 5 to 7 op2. 0xD53BD060 reads op1 3, CRn 13, CRm 0, op2 3, which is tpidrro_el0, and a
// program may do that; 0xD51BD060 differs in bit 21 alone, writes it, and is privileged. So op1 =
// 3 does not settle the answer: register and direction both count. For svc, hvc and smc the low
// two bits decide: 1, 2 and 3, of which 1 is the program's.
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
    {"mrs x0, cntpctss_el0", 0xD53BE0A0, true},
    {"msr cntfrq_el0, x0", 0xD51BE000, true},
    {"mrs x0, pmcr_el0", 0xD53B9C00, true},
    {"msr pmcr_el0, x0", 0xD51B9C00, true},
    {"mrs x0, pmccntr_el0", 0xD53B9D00, true},
    {"msr pmuserenr_el0, x0", 0xD51B9E00, true},
    {"mrs x0, pmovsset_el0 (CRm 14 but for PMUSERENR)", 0xD53B9E60, true},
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
    {"mrs x0, cntvctss_el0", 0xD53BE0C0, false},
    {"mrs x0, pmuserenr_el0", 0xD53B9E00, false},
    {"msr ssbs, #1 (a PSTATE field EL0 may set)", 0xD503413F, false},
    // The flag manipulations of op1 = 0, CRn = 4 are EL0's own: undefined
    // on a core without them, never privileged.
    {"cfinv", 0xD500401F, false},
    {"xaflag", 0xD500403F, false},
    {"axflag", 0xD500405F, false},
    {"msr pan, #1 (op1 = 0, EL1's)", 0xD500419F, true},
    {"msr uao, #1 (op2 3, beside axflag)", 0xD500417F, true},
    {"msr allint, #1 (op1 1, EL1's)", 0xD501411F, true},
    // The activity monitors, CRn 13 with CRm 2-7 and 12-15, trap at EL0 as
    // the performance monitors do.
    {"mrs x0, amcr_el0", 0xD53BD200, true},
    {"msr amcntenset0_el0, x0", 0xD51BD2A0, true},
    {"mrs x0, amevcntr00_el0", 0xD53BD400, true},
    {"mrs x0, amevtyper00_el0", 0xD53BD600, true},
    {"mrs x0, amevtyper07_el0", 0xD53BD7E0, true},
    {"mrs x0, amevcntr10_el0", 0xD53BDC00, true},
    {"mrs x0, amevtyper115_el0", 0xD53BDFE0, true},
    // Beside them, registers of op1 = 3 that no processor has (objdump names
    // none): undefined, an illegal instruction rather than a privileged one.
    {"mrs x0, s3_3_c9_c11_0", 0xD53B9B00, false},
    {"mrs x0, s3_3_c9_c15_0", 0xD53B9F00, false},
    {"mrs x0, s3_3_c13_c1_0", 0xD53BD100, false},
    {"mrs x0, s3_3_c13_c8_0", 0xD53BD800, false},
    {"mrs x0, s3_3_c13_c11_0", 0xD53BDB00, false},
    {"mrs x0, s3_3_c4_c3_1 (beside daif)", 0xD53B4320, false},
};

// In mrc and mcr bits 21 to 23 are opc1, bit 20 is set for a read, bits 16 to 19 are CRn, 8 to 11
// the coprocessor, 5 to 7 opc2 and 0 to 3 CRm. 0xEE1D0F70 is thus a read of c13, c0, 3 on
// coprocessor 15, the thread pointer, and allowed; 0xEE0D0F70 is the write and privileged. The
// upper four bits are the condition: any but 1111 leaves the meaning as it is, so vmrsne is
// expected like vmrs, while 0xFE110F10 is another instruction. Bit 22 tells spsr (0xE14F0000) from
// apsr (0xE10F0000).
const WordCase armCases[] = {
    {"mrc p15, 0, r0, c1, c0, 0 (SCTLR)", 0xEE110F10, true},
    {"mcr p15, 0, r0, c1, c0, 0", 0xEE010F10, true},
    {"mcr p15, 0, r0, c13, c0, 3 (TPIDRURO is read only)", 0xEE0D0F70, true},
    {"mrc p15, 1, r0, c9, c0, 2 (L2CTLR)", 0xEE390F50, true},
    {"mrrc p15, 0, r0, r1, c14 (CNTPCT)", 0xEC510F0E, true},
    {"mrs r0, spsr", 0xE14F0000, true},
    {"mrs r1, spsr", 0xE14F1000, true},
    {"msr spsr_fc, r0", 0xE169F000, true},
    {"msr spsr_f, #0", 0xE368F000, true},
    {"mrs r0, r8_usr (banked)", 0xE1000200, true},
    {"hvc #0", 0xE1400070, true},
    {"smc #0", 0xE1600070, true},
    {"eret", 0xE160006E, true},
    // The system's registers beside the program's: by opc1, by their CRm
    // in c7 and in the 64-bit transfers, and each register or immediate
    // field of the other encodings.
    {"mcr p15, 4, r0, c13, c0, 2 (HTPIDR, beside TPIDRURW)", 0xEE8D0F50, true},
    {"mrc p15, 1, r0, c13, c0, 2 (opc1 1: none of the program's)", 0xEE3D0F50, true},
    {"mcr p15, 0, r0, c7, c5, 0 (ICIALLU, beside CP15ISB)", 0xEE070F15, true},
    {"mcr p15, 0, r0, c7, c10, 1 (DCCMVAC, beside CP15DMB)", 0xEE070F3A, true},
    {"mrrc p15, 0, r0, r1, c15 (CPUMERRSR)", 0xEC510F0F, true},
    {"mcrr p15, 1, r0, r1, c14 (CNTVCT is read only)", 0xEC410F1E, true},
    {"mrrc p15, 1, r0, r1, c15 (L2MERRSR, beside CNTVCT)", 0xEC510F1F, true},
    {"msr spsr_fc, r1", 0xE169F001, true},
    {"msr spsr_c, #1", 0xE361F001, true},
    {"mrs r0, elr_hyp (banked, M set)", 0xE10E0300, true},
    {"msr r8_usr, r0 (banked)", 0xE120F200, true},
    {"msr r8_usr, r1", 0xE120F201, true},
    {"hvc #1", 0xE1400071, true},
    {"smc #1", 0xE1600071, true},
    {"mrc p15, 0, r0, c13, c0, 1 (CONTEXTIDR)", 0xEE1D0F30, true},
    {"mrc p15, 0, r0, c7, c4, 0 (PAR, a read of c7)", 0xEE170F14, true},
    {"mrc p15, 0, r0, c9, c14, 1 (PMINTENSET)", 0xEE190F3E, true},
    {"mrc p15, 0, r0, c14, c1, 0 (CNTKCTL)", 0xEE1E0F11, true},
    {"mcr p15, 0, r0, c14, c0, 0 (CNTFRQ is PL1's to write)", 0xEE0E0F10, true},
    {"mrc p15, 0, r0, c13, c0, 3 (glibc's thread pointer)", 0xEE1D0F70, false},
    {"mrc p15, 0, r0, c13, c0, 2 (TPIDRURW)", 0xEE1D0F50, false},
    {"mcr p15, 0, r0, c13, c0, 2", 0xEE0D0F50, false},
    {"mcr p15, 0, r0, c7, c10, 5 (CP15DMB)", 0xEE070FBA, false},
    {"mcr p15, 0, r0, c7, c10, 4 (CP15DSB)", 0xEE070F9A, false},
    {"mcr p15, 0, r0, c7, c5, 4 (CP15ISB)", 0xEE070F95, false},
    {"mrc p15, 0, r0, c14, c0, 0 (CNTFRQ)", 0xEE1E0F10, false},
    {"mrrc p15, 1, r0, r1, c14 (CNTVCT)", 0xEC510F1E, false},
    {"mrs r0, apsr", 0xE10F0000, false},
    {"msr apsr_nzcvq, r0", 0xE128F000, false},
    {"vmrs r0, fpscr", 0xEEF10A10, false},
    {"svc #0", 0xEF000000, false},
    {"bkpt #0", 0xE1200070, false},
    {"nop", 0xE320F000, false},
    {"udf #0", 0xE7F000F0, false},
    {"mrc2 p15 (condition 1111)", 0xFE110F10, false},
    // The floating-point system registers but FPSCR are PL1's (qemu raises
    // them as ILL_ILLOPN), and a program may read PMUSERENR.
    {"vmrs r0, fpexc", 0xEEF80A10, true},
    {"vmsr fpexc, r0", 0xEEE80A10, true},
    {"vmrs r0, mvfr0", 0xEEF70A10, true},
    {"vmrs r0, mvfr1", 0xEEF60A10, true},
    {"vmrs r0, fpsid", 0xEEF00A10, true},
    {"vmrsne r0, fpexc (any condition)", 0x1EF80A10, true},
    {"vmrs APSR_nzcv, fpscr", 0xEEF1FA10, false},
    {"vmsr fpscr, r0", 0xEEE10A10, false},
    {"vmov s0, r0 (coprocessor 10, opc1 000)", 0xEE000A10, false},
    {"mrc p15, 0, r0, c9, c14, 0 (PMUSERENR)", 0xEE190F1E, false},
    {"mcr p15, 0, r0, c9, c14, 0 (PMUSERENR is PL1's to write)", 0xEE090F1E, true},
    {"mrc p15, 0, r0, c9, c12, 0 (PMCR)", 0xEE190F1C, true},
    {"mrc p15, 0, r0, c9, c13, 0 (PMCCNTR)", 0xEE190F1D, true},
};

// The first halfword in the upper 16 bits.
const WordCase thumbCases[] = {
    {"mrc p15, 0, r0, c1, c0, 0 (SCTLR)", 0xEE110F10, true},
    {"mrrc p15, 0, r0, r1, c14 (CNTPCT)", 0xEC510F0E, true},
    {"mrs r0, spsr", 0xF3FF8000, true},
    {"msr spsr_fc, r0", 0xF3908900, true},
    {"mrs r0, r8_usr (banked)", 0xF3E08020, true},
    {"eret", 0xF3DE8F00, true},
    {"subs pc, lr, #4", 0xF3DE8F04, true},
    {"hvc #0", 0xF7E08000, true},
    {"smc #0", 0xF7F08000, true},
    {"mrs r1, spsr", 0xF3FF8100, true},
    {"mrs r0, elr_hyp (banked, M set)", 0xF3EE8030, true},
    {"msr r8_usr, r0 (banked)", 0xF3808020, true},
    {"msr elr_hyp, r0", 0xF3808E30, true},
    {"hvc #1", 0xF7E08001, true},
    {"subs pc, lr, #1", 0xF3DE8F01, true},
    {"mrc p15, 0, r0, c13, c0, 3 (glibc's thread pointer)", 0xEE1D0F70, false},
    {"mrrc p15, 1, r0, r1, c14 (CNTVCT)", 0xEC510F1E, false},
    {"mrs r0, apsr", 0xF3EF8000, false},
    {"msr apsr_nzcvq, r0", 0xF3808800, false},
    {"dmb ish", 0xF3BF8F5B, false},
    {"nop.w", 0xF3AF8000, false},
    {"svc #0; nop (16-bit)", 0xDF00BF00, false},
    {"bkpt #0; nop (16-bit)", 0xBE00BF00, false},
    {"cpsid i (a no-op for a program)", 0xB672BF00, false},
    {"vmrs r0, fpexc", 0xEEF80A10, true},
    {"vmsr fpexc, r0", 0xEEE80A10, true},
    {"vmrs r0, mvfr0", 0xEEF70A10, true},
    {"vmrs r0, mvfr1", 0xEEF60A10, true},
    {"vmrs r0, fpsid", 0xEEF00A10, true},
    {"vmrs r0, fpscr", 0xEEF10A10, false},
    {"vmsr fpscr, r0", 0xEEE10A10, false},
    {"mrc p15, 0, r0, c9, c14, 0 (PMUSERENR)", 0xEE190F1E, false},
    {"mrc p15, 0, r0, c9, c12, 0 (PMCR)", 0xEE190F1C, true},
};

// MIPS32 and MIPS64 alike.
const WordCase mipsCases[] = {
    {"mfc0 $2, $12 (Status)", 0x40026000, true},
    {"mtc0 $2, $12", 0x40826000, true},
    {"dmfc0 $2, $14 (EPC)", 0x40227000, true},
    {"eret", 0x42000018, true},
    {"di", 0x41606000, true},
    {"tlbwi", 0x42000002, true},
    {"wait", 0x42000020, true},
    {"cache 0x14, 0($4)", 0xBC940000, true},
    {"syscall", 0x0000000C, false},
    {"break", 0x0000000D, false},
    {"teq $2, $0, 7 (gcc's division check)", 0x004001F4, false},
    {"rdhwr $3, $29 (the thread pointer)", 0x7C03E83B, false},
    {"sync", 0x0000000F, false},
    {"mfc1 $2, $f0", 0x44020000, false},
    {"pref 0, 0($4)", 0xCC800000, false},
    {"nop", 0x00000000, false},
};

// The words at the faulting address, where a fault in a branch's delay slot
// is reported at the branch (under qemu as on the processor); each is held
// in both byte orders.
struct MipsCodeCase {
    const char* name;
    // The first word is the one at the reported address; the second counts only when the first is
    // a branch, as it then lies in the delay slot. One word means that nothing after it could be
    // read.
    std::vector<uint32_t> words;
    bool privileged;
};

// The top six bits are the opcode, and three opcodes need a second field to tell a branch. Opcode
// 0 looks at the low six bits: 8 and 9 are jr and jalr, 0x34 is the trap teq. Opcode 1 looks at
// bits 16 to 20: 17 is bal, 8 the trap tgei. Coprocessor 1 looks at bits 21 to 25: 8, 9 and 10 are
// branches, 0 is mfc1. The rows with false and a privileged second word guard this: after a plain
// instruction that word would have faulted at its own address, so it must not be blamed here.
const MipsCodeCase mipsCodeCases[] = {
    {"mfc0 $2, $12", {0x40026000}, true},
    {"mfc0 $2, $12; nop", {0x40026000, 0x00000000}, true},
    {"b 1f; mfc0 $2, $12 in its slot", {0x10000001, 0x40026000}, true},
    {"bal 1f; mfc0 $2, $12", {0x04110001, 0x40026000}, true},
    {"beqzl $0, 1f; mfc0 $2, $12", {0x50000001, 0x40026000}, true},
    {"bnez $2, 1f; cache 0x14, 0($4)", {0x14400001, 0xBC940000}, true},
    {"bgezal $2, 1f; mtc0 $2, $12", {0x04510001, 0x40826000}, true},
    {"j 0; eret", {0x08000000, 0x42000018}, true},
    {"jal 0; di", {0x0C000000, 0x41606000}, true},
    {"jr $3; mfc0 $2, $12", {0x00600008, 0x40026000}, true},
    {"jalr $25; mfc0 $2, $12", {0x0320F809, 0x40026000}, true},
    {"bc1t 1f; mfc0 $2, $12", {0x45010001, 0x40026000}, true},
    {"bgtz $2, 1f; mfc0 $2, $12", {0x1C40000D, 0x40026000}, true},
    {"bgtzl $2, 1f; mfc0 $2, $12", {0x5C40000B, 0x40026000}, true},
    {"blez $2, 1f; mfc0 $2, $12", {0x18400007, 0x40026000}, true},
    {"bnel $2, $0, 1f; mfc0 $2, $12", {0x54400005, 0x40026000}, true},
    {"blezl $2, 1f; mfc0 $2, $12", {0x58400003, 0x40026000}, true},
    {"jalx 0; mfc0 $2, $12", {0x74000000, 0x40026000}, true},
    {"bc2t 1f; mfc0 $2, $12", {0x49010007, 0x40026000}, true},
    {"bc1any2t $fcc0, 1f; mfc0 $2, $12 (MIPS-3D)", {0x45210005, 0x40026000}, true},
    {"bc1any4t $fcc0, 1f; mfc0 $2, $12 (MIPS-3D)", {0x45410003, 0x40026000}, true},
    {"mfc1 $2, $f0; mfc0 $2, $12 (coprocessor 1, no branch)", {0x44020000, 0x40026000}, false},
    {"mfc2 $2, $0; mfc0 $2, $12 (coprocessor 2, no branch)", {0x48020000, 0x40026000}, false},
    {"b 1f; nop", {0x10000001, 0x00000000}, false},
    {"jr $31; daddiu $sp, $sp, 48", {0x03E00008, 0x67BD0030}, false},
    {"b 1f, its slot unreadable", {0x10000001}, false},
    {"nop; mfc0 $2, $12 (no slot)", {0x00000000, 0x40026000}, false},
    {"teq $3, $0, 7; mfc0 $2, $12 (a trap has no slot)", {0x006001F4, 0x40026000}, false},
    {"tgei $2, 0; mfc0 $2, $12 (REGIMM, no branch)", {0x04480000, 0x40026000}, false},
    {"syscall; mfc0 $2, $12", {0x0000000C, 0x40026000}, false},
    {"nothing read", {}, false},
};

// The top six bits are 31 or 19 for the privileged rows, and bits 1 to 10 hold the extended
// opcode: 0x7C0002E4 gives 370, tlbia, and the mftb at 0x7C6C42E6 gives 371, its harmless
// neighbour. In mfspr and mtspr the register number is stored with its five-bit halves swapped:
// 0x7C7042A6 has 16 in bits 16 to 20 and 8 in bits 11 to 15, so it names 8 · 32 + 16 = 272, SPRG0.
// A register is the system's when the 0x10 bit of its number is set: 26 (SRR0) and 272 have it, 8
// (the link register) and 815 do not.
const WordCase powerCases[] = {
    {"mfmsr r3", 0x7C6000A6, true},
    {"mtmsr r3", 0x7C600124, true},
    {"mtmsrd r3", 0x7C600164, true},
    {"rfid", 0x4C000024, true},
    {"hrfid", 0x4C000224, true},
    {"mfspr r3, SRR0", 0x7C7A02A6, true},
    {"mtspr SRR0, r3", 0x7C7A03A6, true},
    {"mfspr r3, SPRG0", 0x7C7042A6, true},
    {"tlbie r3", 0x7C001A64, true},
    {"tlbiel r3", 0x7C001A24, true},
    {"tlbsync", 0x7C00046C, true},
    {"slbie r3", 0x7C001B64, true},
    {"slbia", 0x7C0003E4, true},
    {"slbmte r3, r2", 0x7C601324, true},
    // What qemu does not implement, raised as ILL_ILLOPC: the word alone
    // tells these.
    {"rfscv", 0x4C0000A4, true},
    {"urfid", 0x4C000264, true},
    {"tlbia", 0x7C0002E4, true},
    {"doze", 0x4C000324, true},
    {"nap", 0x4C000364, true},
    {"sleep", 0x4C0003A4, true},
    {"rvwinkle", 0x4C0003E4, true},
    // ... and what it raises as ILL_PRVOPC.
    {"rfi", 0x4C000064, true},
    {"stop", 0x4C0002E4, true},
    {"slbmfev r3, r2", 0x7C6016A6, true},
    {"slbmfee r3, r2", 0x7C601726, true},
    {"slbsync", 0x7C0002A4, true},
    {"msgsnd r3", 0x7C00199C, true},
    {"msgclr r3", 0x7C0019DC, true},
    {"msgsndp r3", 0x7C00191C, true},
    {"msgclrp r3", 0x7C00195C, true},
    {"mtsr 0, r3", 0x7C6001A4, true},
    {"mfsr r3, 0", 0x7C6004A6, true},
    {"mtsrin r3, r2", 0x7C6011E4, true},
    {"mfsrin r3, r2", 0x7C601526, true},
    {"rfebb 1 (the return from an event-based branch)", 0x4C000924, false},
    {"mftb r3 (beside tlbia's 370)", 0x7C6C42E6, false},
    {"mflr r3", 0x7C6802A6, false},
    {"mfctr r3", 0x7C6902A6, false},
    {"mfxer r3", 0x7C6102A6, false},
    {"mftar r3 (SPR 815: only its 0x10 bit tells)", 0x7C6FCAA6, false},
    {"mtlr r0", 0x7C0803A6, false},
    {"mftb r3", 0x7C6C42A6, false},
    {"mfcr r3", 0x7C600026, false},
    {"sc", 0x44000002, false},
    {"trap", 0x7FE00008, false},
    {"isync", 0x4C00012C, false},
    {"sync", 0x7C0004AC, false},
    {"nop", 0x60000000, false},
};

// SPARC V9, as the cross assembler encodes each (-Av9v).
const WordCase sparcCases[] = {
    {"rdpr %pstate, %g1", 0x83518000, true},
    {"rdpr %tick, %g1", 0x83510000, true},
    {"wrpr %g0, 0, %pil", 0x91902000, true},
    {"done", 0x81F00000, true},
    {"retry", 0x83F00000, true},
    {"saved", 0x81880000, true},
    {"restored", 0x83880000, true},
    {"rdhpr %hpstate, %g1", 0x83480000, true},
    {"wrhpr %g0, 0, %hpstate", 0x81982000, true},
    {"rd %pcr, %g1", 0x83440000, true},
    {"rd %softint, %g1", 0x83458000, true},
    {"rd %tick_cmpr, %g1", 0x8345C000, true},
    {"rd %stick_cmpr, %g1", 0x83464000, true},
    {"wr %g0, 0, %pcr", 0xA1802000, true},
    {"wr %g0, 0, %softint", 0xAD802000, true},
    {"wr %g0, 0, %tick_cmpr", 0xAF802000, true},
    {"lda [%sp] #ASI_N, %g1 (a restricted space)", 0xC2838080, true},
    {"ldxa [%sp] #ASI_PHYS_USE_EC, %g1", 0xC2DB8280, true},
    {"stxa %g1, [%sp] #ASI_PHYS_USE_EC", 0xC2F38280, true},
    {"casa [%sp] #ASI_N, %g1, %g2", 0xC5E38081, true},
    {"ldtwa [%sp] #ASI_NUCLEUS_QUAD_LDD, %g2", 0xC49B8480, true},
    {"lda [%sp] #ASI_AIUP, %f0", 0xC1838200, true},
    {"prefetcha [%sp] #ASI_N, #n_reads", 0xC1EB8080, true},
    // Each other load, store, swap and compare of an alternate space, and
    // the last restricted space.
    {"lduba [%sp] #ASI_N, %g1", 0xC28B8080, true},
    {"lduha [%sp] #ASI_N, %g1", 0xC2938080, true},
    {"sta %g1, [%sp] #ASI_N", 0xC2A38080, true},
    {"stba %g1, [%sp] #ASI_N", 0xC2AB8080, true},
    {"stha %g1, [%sp] #ASI_N", 0xC2B38080, true},
    {"sttwa %g2, [%sp] #ASI_N", 0xC4BB8080, true},
    {"ldswa [%sp] #ASI_N, %g1", 0xC2C38080, true},
    {"ldsba [%sp] #ASI_N, %g1", 0xC2CB8080, true},
    {"ldsha [%sp] #ASI_N, %g1", 0xC2D38080, true},
    {"ldstuba [%sp] #ASI_N, %g1", 0xC2EB8080, true},
    {"swapa [%sp] #ASI_N, %g1", 0xC2FB8080, true},
    {"ldqa [%sp] #ASI_N, %f0", 0xC1938080, true},
    {"ldda [%sp] #ASI_N, %f0", 0xC19B8080, true},
    {"sta %f0, [%sp] #ASI_N", 0xC1A38080, true},
    {"stqa %f0, [%sp] #ASI_N", 0xC1B38080, true},
    {"stda %f0, [%sp] #ASI_N", 0xC1BB8080, true},
    {"casxa [%sp] #ASI_N, %g1, %g2", 0xC5F38081, true},
    {"lda [%sp] #ASI_INTR_R, %g1 (0x7f)", 0xC2838FE0, true},
    // ... and the writes of the system's other ancillary state registers.
    {"wr %g0, 0, %softint_set", 0xA9802000, true},
    {"wr %g0, 0, %softint_clear", 0xAB802000, true},
    {"wr %g0, 0, %stick", 0xB1802000, true},
    {"wr %g0, 0, %stick_cmpr", 0xB3802000, true},
    {"lda [%sp] #ASI_P, %g1 (an unrestricted space)", 0xC2839000, false},
    {"lda [%sp] %asi, %g1 (the space in %asi)", 0xC283A000, false},
    {"ldda [%sp] #ASI_BLK_P, %f0", 0xC19B9E00, false},
    {"casx [%sp], %g1, %g2 (casxa of ASI_P)", 0xC5F39001, false},
    {"rd %y, %g1", 0x83400000, false},
    {"rd %ccr, %g1", 0x83408000, false},
    {"rd %asi, %g1", 0x8340C000, false},
    {"rd %tick, %g1", 0x83410000, false},
    {"rd %pc, %g1", 0x83414000, false},
    {"rd %fprs, %g1", 0x83418000, false},
    {"rd %pic, %g1", 0x83444000, false},
    {"rd %gsr, %g1", 0x8344C000, false},
    {"rd %stick, %g1", 0x83460000, false},
    {"wr %g0, %y", 0x81802000, false},
    {"wr %g0, 0, %asi", 0x87802000, false},
    {"wr %g0, 0, %fprs", 0x8D802000, false},
    {"membar #Sync", 0x8143E040, false},
    {"stbar", 0x8143C000, false},
    {"flushw", 0x81580000, false},
    {"ta 1 (the breakpoint)", 0x91D02001, false},
    {"ta 0x6d (the system call)", 0x91D0206D, false},
    {"illtrap 0", 0x00000000, false},
    {"flush [%sp]", 0x81DB8000, false},
    {"save %sp, -192, %sp", 0x9DE3BF40, false},
    {"stx %g1, [%sp + 0x7ff] (op 3, no alternate space)", 0xC273A7FF, false},
    {"wr %g0, 0, %pic", 0xA3802000, false},
    {"wr %g0, 0, %gsr", 0xA7802000, false},
    {"wr %g0, %asr26 (the read-only CFR: illegal)", 0xB5802000, false},
    {"swap [%sp], %g1 (no alternate space)", 0xC27B8000, false},
    {"ldx [%sp], %g1 (i = 0, no alternate space)", 0xC25B8000, false},
    {"ld [%sp], %f0", 0xC1038000, false},
};

// m68k, the first halfword as the cross assembler encodes it (-m68040);
// each is held alone and before its extension word.
const WordCase m68kCases[] = {
    {"move.w %d0, %sr", 0x46C0, true},
    {"move.w %sr, %d0", 0x40C0, true},
    {"ori.w #0x700, %sr", 0x007C, true},
    {"andi.w #0xf8ff, %sr", 0x027C, true},
    {"eori.w #0, %sr", 0x0A7C, true},
    {"reset", 0x4E70, true},
    {"stop #0x2000", 0x4E72, true},
    {"rte", 0x4E73, true},
    {"move.l %a0, %usp", 0x4E60, true},
    {"move.l %usp, %a0", 0x4E68, true},
    {"movec %cacr, %d0", 0x4E7A, true},
    {"movec %d0, %vbr", 0x4E7B, true},
    {"moves.l (%a0), %d0", 0x0E90, true},
    {"moves.b %d0, (%a1)", 0x0E11, true},
    {"fsave -(%sp)", 0xF327, true},
    {"frestore (%sp)+", 0xF35F, true},
    {"pmove %tc, (%a0) (68030)", 0xF010, true},
    {"cinva %bc", 0xF4D8, true},
    {"cpusha %bc", 0xF4F8, true},
    {"pflusha (68040)", 0xF518, true},
    {"pflush (%a0)", 0xF508, true},
    {"ptestr (%a0)", 0xF568, true},
    {"plpaw (%a0) (68060)", 0xF588, true},
    // The same with another register in the effective address.
    {"move.w %d1, %sr", 0x46C1, true},
    {"move.w %sr, %d1", 0x40C1, true},
    {"move.l %a1, %usp", 0x4E61, true},
    {"pmove %tc, (%a1) (68030)", 0xF011, true},
    {"pflush (%a1)", 0xF509, true},
    {"trap #0 (the system call)", 0x4E40, false},
    {"trap #15 (the breakpoint)", 0x4E4F, false},
    {"trapv", 0x4E76, false},
    {"bkpt #0", 0x4848, false},
    {"illegal", 0x4AFC, false},
    {"rtd #4", 0x4E74, false},
    {"rtr", 0x4E77, false},
    {"rts", 0x4E75, false},
    {"nop", 0x4E71, false},
    {"move.w %ccr, %d0", 0x42C0, false},
    {"move.w %d0, %ccr", 0x44C0, false},
    {"ori.b #1, %ccr", 0x003C, false},
    {"andi.b #0xfe, %ccr", 0x023C, false},
    {"ori.w #1, %d0", 0x0040, false},
    {"divsl.l %d0, %d1", 0x4C40, false},
    {"fmove.l %fpcr, %d0", 0xF200, false},
    {"move16 (%a0)+, (%a1)+", 0xF620, false},
    {"cas.l %d0, %d1, (%a0) (moves' size 11)", 0x0ED0, false},
    {"cas.l %d0, %d1, (%a1)", 0x0ED1, false},
};

struct S390xCase {
    const char* name;
    // The bytes that could be read, which may be fewer than the instruction has. The first byte's
    // top two bits give its real length: 00 means two bytes, 01 and 10 four, 11 six.
    std::vector<unsigned char> bytes;
    bool privileged;
};

// Where the opcode ends depends on the first byte. 80 or 83 is complete in itself; B2, B9 and E5
// are completed by the second byte; E3 and EB by the sixth, so EB with 2F at the end is lctlg and
// with 04 the ordinary lmg. The rows cut short expect false even where the opcode is there to see:
// B2 B2 names lpswe, but two of its four bytes are absent.
const S390xCase s390xCases[] = {
    {"ssm 0(%r1)", {0x80, 0x00, 0x10, 0x00}, true},
    {"lpsw 0(%r1)", {0x82, 0x00, 0x10, 0x00}, true},
    {"lpswe 0(%r1)", {0xB2, 0xB2, 0x10, 0x00}, true},
    {"stidp 0(%r1)", {0xB2, 0x02, 0x10, 0x00}, true},
    {"ptlb", {0xB2, 0x0D, 0x00, 0x00}, true},
    {"sske %r1, %r2", {0xB2, 0x2B, 0x00, 0x12}, true},
    {"stfl 0", {0xB2, 0xB1, 0x00, 0x00}, true},
    {"sigp %r1, %r2, 0", {0xAE, 0x12, 0x00, 0x00}, true},
    {"lctlg %c0, %c0, 0(%r1)", {0xEB, 0x00, 0x10, 0x00, 0x00, 0x2F}, true},
    {"stctg %c0, %c0, 0(%r1)", {0xEB, 0x00, 0x10, 0x00, 0x00, 0x25}, true},
    // Each raised by qemu as ILL_ILLOPC, as an unknown instruction is.
    {"diag %r0, %r0, 0", {0x83, 0x00, 0x00, 0x00}, true},
    {"stsi 0(%r1)", {0xB2, 0x7D, 0x10, 0x00}, true},
    {"servc %r1, %r2", {0xB2, 0x20, 0x00, 0x12}, true},
    {"tprot 0(%r1), 0(%r1)", {0xE5, 0x01, 0x10, 0x00, 0x10, 0x00}, true},
    {"lrag %r2, 0(%r1)", {0xE3, 0x20, 0x10, 0x00, 0x00, 0x03}, true},
    {"lray %r2, 0(%r1)", {0xE3, 0x20, 0x10, 0x00, 0x00, 0x13}, true},
    {"stura %r2, %r1", {0xB2, 0x46, 0x00, 0x21}, true},
    {"lura %r2, %r1", {0xB2, 0x4B, 0x00, 0x21}, true},
    {"csp %r2, %r1", {0xB2, 0x50, 0x00, 0x21}, true},
    {"lurag %r2, %r1", {0xB9, 0x05, 0x00, 0x21}, true},
    {"sturg %r2, %r1", {0xB9, 0x25, 0x00, 0x21}, true},
    {"cspg %r2, %r1", {0xB9, 0x8A, 0x00, 0x21}, true},
    {"idte %r2, %r0, %r1", {0xB9, 0x8E, 0x00, 0x21}, true},
    {"lptea %r2, %r0, %r1, 0", {0xB9, 0xAA, 0x00, 0x21}, true},
    {"pfmf %r2, %r1", {0xB9, 0xAF, 0x00, 0x21}, true},
    {"rrbe %r2, %r1", {0xB2, 0x2A, 0x00, 0x21}, true},
    {"tb %r2, %r1", {0xB2, 0x2C, 0x00, 0x21}, true},
    {"stcrw 0(%r1)", {0xB2, 0x39, 0x10, 0x00}, true},
    {"csch", {0xB2, 0x30, 0x00, 0x00}, true},
    {"schm", {0xB2, 0x3C, 0x00, 0x00}, true},
    {"trace %r0, %r0, 0(%r1)", {0x99, 0x00, 0x10, 0x00}, true},
    {"epar %r2 (semiprivileged)", {0xB2, 0x26, 0x00, 0x20}, true},
    {"sac 0 (semiprivileged)", {0xB2, 0x19, 0x00, 0x00}, true},
    {"ipk (semiprivileged)", {0xB2, 0x0B, 0x00, 0x00}, true},
    {"lasp 0(%r1), 0(%r1)", {0xE5, 0x00, 0x10, 0x00, 0x10, 0x00}, true},
    // Each other opcode of the lists, as the cross assembler encodes it.
    {"stnsm 0(%r1), 0", {0xAC, 0x00, 0x10, 0x00}, true},
    {"stosm 0(%r1), 0", {0xAD, 0x00, 0x10, 0x00}, true},
    {"lra %r2, 0(%r1)", {0xB1, 0x20, 0x10, 0x00}, true},
    {"stctl %c0, %c0, 0(%r1)", {0xB6, 0x00, 0x10, 0x00}, true},
    {"lctl %c0, %c0, 0(%r1)", {0xB7, 0x00, 0x10, 0x00}, true},
    {"sck 0(%r1)", {0xB2, 0x04, 0x10, 0x00}, true},
    {"sckc 0(%r1)", {0xB2, 0x06, 0x10, 0x00}, true},
    {"stckc 0(%r1)", {0xB2, 0x07, 0x10, 0x00}, true},
    {"spt 0(%r1)", {0xB2, 0x08, 0x10, 0x00}, true},
    {"stpt 0(%r1)", {0xB2, 0x09, 0x10, 0x00}, true},
    {"spx 0(%r1)", {0xB2, 0x10, 0x10, 0x00}, true},
    {"stpx 0(%r1)", {0xB2, 0x11, 0x10, 0x00}, true},
    {"stap 0(%r1)", {0xB2, 0x12, 0x10, 0x00}, true},
    {"sie 0(%r1)", {0xB2, 0x14, 0x10, 0x00}, true},
    {"ipte %r2, %r1", {0xB2, 0x21, 0x00, 0x21}, true},
    {"iske %r2, %r1", {0xB2, 0x29, 0x00, 0x21}, true},
    {"pgin %r2, %r1", {0xB2, 0x2E, 0x00, 0x21}, true},
    {"pgout %r2, %r1", {0xB2, 0x2F, 0x00, 0x21}, true},
    {"hsch", {0xB2, 0x31, 0x00, 0x00}, true},
    {"msch 0(%r1)", {0xB2, 0x32, 0x10, 0x00}, true},
    {"ssch 0(%r1)", {0xB2, 0x33, 0x10, 0x00}, true},
    {"stsch 0(%r1)", {0xB2, 0x34, 0x10, 0x00}, true},
    {"tsch 0(%r1)", {0xB2, 0x35, 0x10, 0x00}, true},
    {"tpi 0(%r1)", {0xB2, 0x36, 0x10, 0x00}, true},
    {"sal", {0xB2, 0x37, 0x00, 0x00}, true},
    {"rsch", {0xB2, 0x38, 0x00, 0x00}, true},
    {"stcps 0(%r1)", {0xB2, 0x3A, 0x10, 0x00}, true},
    {"rchp", {0xB2, 0x3B, 0x00, 0x00}, true},
    {"palb", {0xB2, 0x48, 0x00, 0x00}, true},
    {"xsch", {0xB2, 0x76, 0x00, 0x00}, true},
    {"rp 0(%r1)", {0xB2, 0x77, 0x10, 0x00}, true},
    {"crdte %r2, %r4, %r1", {0xB9, 0x8F, 0x40, 0x21}, true},
    {"esea %r2", {0xB9, 0x9D, 0x00, 0x20}, true},
    {"ptf %r2", {0xB9, 0xA2, 0x00, 0x20}, true},
    {"rrbm %r2, %r1", {0xB9, 0xAE, 0x00, 0x21}, true},
    {"strag 0(%r1), 0(%r2)", {0xE5, 0x02, 0x10, 0x00, 0x20, 0x00}, true},
    {"ipm %r2", {0xB2, 0x22, 0x00, 0x20}, false},
    {"ear %r2, %a0", {0xB2, 0x4F, 0x00, 0x20}, false},
    {"cksm %r2, %r2", {0xB2, 0x41, 0x00, 0x22}, false},
    {"lgr %r1, %r2", {0xB9, 0x04, 0x00, 0x12}, false},
    {"dsgfr %r4, %r1", {0xB9, 0x1D, 0x00, 0x41}, false},
    {"ly %r2, 0(%r1) (E3 but for 03 and 13)", {0xE3, 0x20, 0x10, 0x00, 0x00, 0x58}, false},
    {"lrag cut short", {0xE3, 0x20, 0x10, 0x00}, false},
    {"tprot cut short", {0xE5, 0x01, 0x10, 0x00}, false},
    {"diag cut short", {0x83, 0x00}, false},
    {"svc 0", {0x0A, 0x00}, false},
    {"br %r14", {0x07, 0xFE}, false},
    {"the breakpoint halfword 0001", {0x00, 0x01}, false},
    {"stck 0(%r1)", {0xB2, 0x05, 0x10, 0x00}, false},
    {"stfle 0(%r1)", {0xB2, 0xB0, 0x10, 0x00}, false},
    {"epsw %r1, %r2", {0xB9, 0x8D, 0x00, 0x12}, false},
    {"lg %r1, 0(%r2)", {0xE3, 0x10, 0x20, 0x00, 0x00, 0x04}, false},
    {"lmg %r6, %r15, 48(%r15)", {0xEB, 0x6F, 0xF0, 0x30, 0x00, 0x04}, false},
    {"lpswe cut short", {0xB2, 0xB2}, false},
    {"lctlg cut short", {0xEB, 0x00, 0x10, 0x00}, false},
    {"nothing read", {}, false},
};

// All the privileged rows have 0x73 in the low seven bits, and so do ecall and rdcycle. Where bits
// 12 to 14 are not zero the word accesses the register numbered in bits 20 to 31, and bits 8 and 9
// of that number give the least privilege needed: 0x100 (sstatus) has 1, 0x600 (hstatus) 2, 0x300
// (mstatus) 3 and 0xC00 (cycle) 0. Testing bit 8 alone would miss hstatus. Where bits 12 to 14 are
// zero the upper bits choose the instruction: 0 is ecall, 1 ebreak, 0x102 sret.
const WordCase riscv64Cases[] = {
    {"csrw sstatus, zero", 0x10001073, true},
    {"csrr a0, mstatus", 0x30002573, true},
    {"sret", 0x10200073, true},
    {"mret", 0x30200073, true},
    {"wfi", 0x10500073, true},
    {"csrwi sstatus, 1", 0x1000D073, true},
    {"csrrc a0, sstatus, zero", 0x10003573, true},
    {"csrr a0, hstatus (the hypervisor's, bit 8 clear)", 0x60002573, true},
    {"sfence.vma", 0x12000073, true},
    {"ecall", 0x00000073, false},
    {"ebreak", 0x00100073, false},
    {"rdcycle a0", 0xC0002573, false},
    {"rdtime a0", 0xC0102573, false},
    {"frflags a0", 0x00102573, false},
    {"fence (the pause hint's family)", 0x0100000F, false},
    {"addi zero, zero, 0 (nop)", 0x00000013, false},
};

// The word each processor's decoder is given, from its bytes in memory:
// little-endian on aarch64, riscv64, ARM, mipsel and ppc64el, big-endian on
// mips, powerpc, ppc64 and sparc64.
struct WordBytesCase {
    // Exactly four bytes, the lowest address first; instructionWord is given no length.
    std::vector<unsigned char> bytes;
    // The byte order of the processor under test, not of the host.
    bool bigEndian;
    uint32_t word;
};

// The first four rows are two instructions seen in both orders. FF 00 00 80 gives 0x800000FF or
// 0xFF000080, so a swapped order cannot pass. It also puts a byte with its top bit set in the
// lowest place each time, where widening it as a signed char would fill the bits above.
const WordBytesCase wordBytesCases[] = {
    {{0xA6, 0x00, 0x60, 0x7C}, false, 0x7C6000A6}, {{0x7C, 0x60, 0x00, 0xA6}, true, 0x7C6000A6},
    {{0x00, 0x60, 0x02, 0x40}, false, 0x40026000}, {{0x40, 0x02, 0x60, 0x00}, true, 0x40026000},
    {{0x83, 0x48, 0x00, 0x00}, true, 0x83480000},  {{0xFF, 0x00, 0x00, 0x80}, false, 0x800000FF},
    {{0xFF, 0x00, 0x00, 0x80}, true, 0xFF000080},
};

// Bytes put at the very end of a readable page whose next page cannot be
// read: a decoder that reads a byte past the length it is given faults.
class GuardedBytes {
public:
    // Maps two pages in one piece and takes all access away from the second, so that the boundary
    // lies at area + page.
    GuardedBytes()
        : page(sysconf(_SC_PAGESIZE)), area(static_cast<unsigned char*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE,
                                                                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)))
    {
        // The order matters: mprotect must not run on an address that mmap failed to give. Without
        // the guard page the tests would prove nothing about reads past the end, so the program
        // stops.
        if (area == MAP_FAILED || mprotect(area + page, page, PROT_NONE) != 0)
            abort();
    }
    // Releases both pages, the protected one included; pointers returned by at() end with the
    // object.
    ~GuardedBytes() { munmap(area, 2 * page); }
    // Places the bytes so that the last one is the last of the readable page: with a page of 4096,
    // the two bytes E6 80 go to offsets 4094 and 4095. Each call writes over the same place, so a
    // returned pointer serves until the next call. The bytes must fit in one page.
    const unsigned char* at(const std::vector<unsigned char>& bytes)
    {
        unsigned char* start = area + page - bytes.size();
        // An empty vector's data() may be null, which memcpy must not be given even for a length
        // of zero.
        if (!bytes.empty())
            memcpy(start, bytes.data(), bytes.size());
        // For no bytes at all this is the start of the protected page, so that a decoder reading
        // even one byte faults.
        return start;
    }

private:
    // Declared before area because members are initialized in the order of their declaration, and
    // the mapping's size is computed from page.
    size_t page;
    unsigned char* area;
};

// Covers the step from memory to number by itself; the tests that follow for the word decoders
// start from the number.
TEST(PrivilegedDecoders, InstructionWord)
{
    for (const WordBytesCase& c : wordBytesCases)
        EXPECT_EQ(instructionWord(c.bytes.data(), c.bigEndian), c.word)
            << std::hex << c.word << (c.bigEndian ? ", big-endian" : ", little-endian");
}

// Each case is moved against the guard page, so the length passed is also all that can be read.
// That gives the cut-short rows their force: for a lone 0F, looking at the second opcode byte
// would end the test program instead of returning a wrong answer.
TEST(PrivilegedDecoders, X86)
{
    GuardedBytes guarded;
    for (const BytesCase& c : x86Cases)
        EXPECT_EQ(privilegedX86Code(guarded.at(c.bytes), c.bytes.size(), c.longMode), c.privileged) << c.name;
}

// The decoder takes a number and reads no memory, so it needs no guarded bytes and can run on any
// host.
TEST(PrivilegedDecoders, Aarch64)
{
    for (const WordCase& c : aarch64Cases)
        EXPECT_EQ(privilegedAarch64Word(c.word), c.privileged) << c.name;
}

// The table holds 32-bit instructions, each a whole word.
TEST(PrivilegedDecoders, Riscv64)
{
    for (const WordCase& c : riscv64Cases)
        EXPECT_EQ(privilegedRiscv64Word(c.word), c.privileged) << c.name;
}

// The words are in ARM state; the Thumb encodings of the same instructions have a decoder and a
// table of their own.
TEST(PrivilegedDecoders, Arm)
{
    for (const WordCase& c : armCases)
        EXPECT_EQ(privilegedArmWord(c.word), c.privileged) << c.name;
}

// The first halfword tells the length: its top five bits are 11101, 11110 or 11111 for a 32-bit
// instruction. 0xDF00 starts with 11011, so svc is complete in 16 bits and the nop after it must
// not be read as its second half. The coprocessor rows have the same words as in the ARM table,
// where their leading 1110 is the condition that holds in any case.
TEST(PrivilegedDecoders, Thumb)
{
    for (const WordCase& c : thumbCases)
        EXPECT_EQ(privilegedThumbWord(c.word), c.privileged) << c.name;
}

// Takes one word without regard to delay slots. The privileged rows have one of two opcodes in the
// top six bits: 0x10, coprocessor 0, as in 0x40026000, or 0x2F, cache, as in 0xBC940000. The
// floating-point move mfc1 at 0x44020000 is next to the first, with 0x11.
TEST(PrivilegedDecoders, Mips)
{
    for (const WordCase& c : mipsCases)
        EXPECT_EQ(privilegedMipsWord(c.word), c.privileged) << c.name;
}

// Works on bytes instead of a word, since the decoder may have to look at the instruction after
// the one reported, and must first know that it was read.
TEST(PrivilegedDecoders, MipsDelaySlot)
{
    GuardedBytes guarded;
    // MIPS processors run in either byte order, and the host's own order must not matter, so each
    // case is laid out both ways.
    for (bool bigEndian : {false, true})
        for (const MipsCodeCase& c : mipsCodeCases) {
            std::vector<unsigned char> bytes;
            // Writes the word's bytes in the order asked for. 0x40026000 becomes 40 02 60 00 with
            // shifts of 24, 16, 8 and 0, and 00 60 02 40 with 0, 8, 16 and 24.
            for (uint32_t word : c.words)
                for (int i = 0; i < 4; ++i)
                    bytes.push_back(static_cast<unsigned char>(word >> (bigEndian ? 24 - 8 * i : 8 * i)));
            // The size is 0, 4 or 8. With 4 the delay slot would lie in the protected page, so a
            // decoder that fetches it without checking the length faults on the row whose slot is
            // unreadable.
            EXPECT_EQ(privilegedMipsCode(guarded.at(bytes), bytes.size(), bigEndian), c.privileged)
                << c.name << (bigEndian ? ", big-endian" : ", little-endian");
        }
}

// The decoder sees the word alone, not how the fault was reported, so the rows that qemu raises
// with different signal codes are held to the same answer.
TEST(PrivilegedDecoders, Power)
{
    for (const WordCase& c : powerCases)
        EXPECT_EQ(privilegedPowerWord(c.word), c.privileged) << c.name;
}

// For loads and stores of an alternate space bits 5 to 12 name the space when bit 13 is clear, and
// those below 0x80 are the system's: 0xC2838080 names 4 and is privileged, 0xC2839000 names 0x80
// and is not. With bit 13 set the space is in the %asi register, which the word cannot show, and
// the answer is false. For the ancillary registers the number is in bits 14 to 18 of a read but in
// bits 25 to 29 of a write: 16 (%pcr) is privileged, 17 (%pic) is not.
TEST(PrivilegedDecoders, Sparc)
{
    for (const WordCase& c : sparcCases)
        EXPECT_EQ(privilegedSparcWord(c.word), c.privileged) << c.name;
}

// The first halfword is enough to decide. In 0x0E90 bits 6 and 7 are a size, 2, and the word is
// moves; in 0x0ED0 they are 3, which makes it the ordinary cas. In the same way 0x007C, of word
// size, changes the status register, and 0x003C, of byte size, only the condition codes.
TEST(PrivilegedDecoders, M68k)
{
    for (const WordCase& c : m68kCases) {
        // m68k is big-endian, so the upper byte comes first: 0x46C0 becomes 46 C0. The upper half
        // of the table's word is zero and is dropped.
        const unsigned char alone[] = {static_cast<unsigned char>(c.word >> 8), static_cast<unsigned char>(c.word)};
        // The same instruction with a second halfword behind it; more bytes must not change the
        // answer.
        const unsigned char extended[] = {alone[0], alone[1], 0x08, 0x01};
        EXPECT_EQ(privilegedM68kCode(alone, sizeof alone), c.privileged) << c.name;
        EXPECT_EQ(privilegedM68kCode(extended, sizeof extended), c.privileged) << c.name << ", extended";
        // One byte is half an opcode, so even the privileged rows must give false.
        EXPECT_FALSE(privilegedM68kCode(alone, 1)) << c.name << ", cut short";
    }
}

// Instructions have two, four or six bytes, and the guard page stands directly after those given.
// For the lrag cut to four bytes, a decoder that went straight to the sixth byte for the rest of
// the opcode would fault; it has to compare the length first. The empty case checks the same for
// the very first byte.
TEST(PrivilegedDecoders, S390x)
{
    GuardedBytes guarded;
    for (const S390xCase& c : s390xCases)
        EXPECT_EQ(privilegedS390xCode(guarded.at(c.bytes), c.bytes.size()), c.privileged) << c.name;
}

}  // namespace
