// A program on the calculator's run-time that ends by the fault its first
// input character names, for the faults the dialogue cannot raise:
// a access violation, s stack overflow, z floating-point division by zero,
// b a breakpoint (255), p a privileged instruction (218); d integer
// division by zero where it faults (x86, s390x and m68k 200; 32-bit ARM a
// sent SIGFPE, 136; MIPS under qemu a trap, 255; aarch64, riscv64 and POWER
// give a result); on aarch64 also i, t and c, system instructions of EL0's
// space that trap all the same (218); g a second privileged instruction on
// 32-bit ARM, POWER (a system register), SPARC, m68k, PA-RISC (a system
// register) and s390x, k CACHE on MIPS (218); x on 32-bit ARM, MIPS, POWER,
// SPARC, m68k and s390x a privileged instruction that only the decoder tells
// from an unknown one, the emulator raising it as merely illegal (218: on
// SPARC and m68k qemu raises every privileged one so); on x86 also q the x87
// register stack overrun under the run's control word (207), and e, u and j
// a denormal operand, an underflow and a rounded result with that trap
// unmasked (206, 206, 207); on 32-bit x86 Windows n an index out of its
// bounds (201) and o an overflow trap (215); on Windows also h and r (below).
// `faultProbe --cases` prints the cases of this processor under Linux, each
// with the status it ends with ("p:218"), for tests/cross/replayUnderEmulator.sh.
#include <stdint.h>

#include "console/TextStream.h"
#include "extended/Extended.h"
#include "platform/platform.h"
#include "runtime/fpu.h"
#include "runtime/runtime.h"

#if defined(_WIN32)
#include <windows.h>

#include "platform/win32/outermostFrame.h"

// h: a code raised inside a function whose own frame handler takes it and
// lets the run go on; the run then ends normally, having written "handled".
constexpr DWORD handledCode = 0xE0001234;

extern "C" [[gnu::used]] EXCEPTION_DISPOSITION NTAPI resumeHandledCode(EXCEPTION_RECORD* record, void*, CONTEXT*, void*)
{
    bool ours = record->ExceptionCode == handledCode && (record->ExceptionFlags & EXCEPTION_UNWIND) == 0;
    return ours ? ExceptionContinueExecution : ExceptionContinueSearch;
}

extern "C" [[gnu::used]] void raiseHandledCode() { RaiseException(handledCode, 0, 0, nullptr); }

// r: a synthetic record of an x87 overflow whose address lies outside the
// program (0, as an emulator that keeps no FPU instruction pointer reports),
// handed to the outermost handler with a context whose instruction pointer is
// this function's first byte: the error line must locate it there.
extern "C" [[gnu::noinline, gnu::used]] void syntheticFaultSite()
{
    EXCEPTION_RECORD record{};
    record.ExceptionCode = EXCEPTION_FLT_OVERFLOW;
    CONTEXT context{};
#if defined(__x86_64__)
    context.Rip = reinterpret_cast<DWORD64>(&syntheticFaultSite);
#else
    context.Eip = reinterpret_cast<DWORD>(&syntheticFaultSite);
#endif
    onOutermostFault(&record, nullptr, &context, nullptr);
}

#if defined(__x86_64__)
// The handler in the function's unwind data; the nop keeps the return address
// out of the epilogue, where the dispatcher would call no handler.
asm(R"(
    .text
    .globl raiseInsideOwnHandler
    .def raiseInsideOwnHandler; .scl 2; .type 32; .endef
    .seh_proc raiseInsideOwnHandler
raiseInsideOwnHandler:
    subq $40, %rsp
    .seh_stackalloc 40
    .seh_handler resumeHandledCode, @except
    .seh_endprologue
    call raiseHandledCode
    nop
    addq $40, %rsp
    ret
    .seh_endproc
)");
extern "C" void raiseInsideOwnHandler();
#else
// The handler in a record of this frame, at the head of the chain at FS:[0].
[[gnu::noinline]] static void raiseInsideOwnHandler()
{
    EXCEPTION_REGISTRATION_RECORD record;
    asm volatile("movl %%fs:0, %0" : "=r"(record.Next));
    record.Handler = resumeHandledCode;
    asm volatile("movl %0, %%fs:0" : : "r"(&record) : "memory");
    raiseHandledCode();
    asm volatile("movl %0, %%fs:0" : : "r"(record.Next) : "memory");
}
#endif
#endif

// Beyond the common cases, each processor's own. Under qemu-mips the
// division check (teq, code 7) raises SIGTRAP, a breakpoint; on 32-bit ARM
// libgcc raises SIGFPE itself, a sent signal that ends the run by it with
// nothing written. qemu-sparc64 ends itself ("Unhandled trap", status 1) at
// ta 1, Linux's breakpoint there, at a division by zero and at an access to a
// restricted address space: SPARC has neither b nor d. On PA-RISC the
// division's millicode traps on its condition (FPE_CONDTRAP), no fault the
// run-time names: 255, located in the millicode.
#define commonCases "a:216 s:202 z:200 "
#if defined(__aarch64__)
constexpr char probeCases[] = commonCases "b:255 p:218 i:218 t:218 c:218";
#elif defined(__arm__)
constexpr char probeCases[] = commonCases "b:255 p:218 g:218 x:218 d:136";
#elif defined(__mips__)
constexpr char probeCases[] = commonCases "b:255 p:218 k:218 x:218 d:255";
#elif defined(__powerpc__)
constexpr char probeCases[] = commonCases "b:255 p:218 g:218 x:218";
#elif defined(__s390x__) || defined(__m68k__)
constexpr char probeCases[] = commonCases "b:255 p:218 g:218 x:218 d:200";
#elif defined(__sparc__)
constexpr char probeCases[] = commonCases "p:218 g:218 x:218";
#elif defined(__hppa__)
constexpr char probeCases[] = commonCases "b:255 p:218 g:218 d:255";
#else
constexpr char probeCases[] = commonCases "b:255 p:218";
#endif

// Deeper and deeper while the limit, never reached, allows.
[[gnu::noinline]] static int descend(int depth, const volatile int& limit)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth == limit)
        return 0;
    return descend(depth + 1, limit) + frame[0];
}

#if defined(__x86_64__) || defined(__i386__)
// The product of x and y on the x87 unit under the control word given, loaded
// on the unit itself: a run of the software Extended leaves the unit at reset.
[[gnu::noinline]] static void multiplyUnder(uint16_t word, long double x, long double y)
{
    asm volatile("fldcw %0" : : "m"(word) : "memory");
    volatile long double product = x * y;
    (void)product;
    asm volatile("fwait" : : : "memory");
}

volatile long double denormalOperand = 0x1p-16400L;
volatile long double tinyOperand = 0x1p-16000L;
// Rounded: three times it takes 66 bits.
volatile long double thirdOperand = 1 / 3.0L;
#endif

// Whether the first argument is --cases, read as the platform reads it.
static bool casesAsked(char** arguments)
{
    constexpr char option[] = "--cases";
    char first[sizeof option];
    if (firstArgument(arguments, first, sizeof first) != sizeof option - 1)
        return false;
    for (unsigned i = 0; i + 1 < sizeof option; ++i)
        if (first[i] != option[i])
            return false;
    return true;
}

int main(int, char** arguments)
{
    consoleProgram = true;
    startProgram();
    if (casesAsked(arguments)) {
        flushStatement(writeString(outputStream, probeCases, 0));
        checkIo();
        haltProgram(0);
    }
    volatile int zero = 0;
    switch (readChar(inputStream).ch) {
    case 'a': *reinterpret_cast<volatile int*>(static_cast<uintptr_t>(zero)) = 1; break;
    case 's': zero = descend(1, zero); break;
    case 'z': {
        Extended one = 1;
        Extended none = zero;
        one = one / none;
        waitFpu();
        zero = one > none;
        break;
    }
#if defined(__x86_64__) || defined(__i386__)
    case 'd': zero = 7 / zero; break;
    case 'b': asm volatile("int3"); break;
    case 'p': asm volatile("hlt"); break;
    // Linux reports a stack fault as an invalid operation and a denormal
    // operand as an underflow; Windows gives each a code of its own, which
    // Wine takes from the status word on 32-bit x86 (wine64 from Linux).
    case 'q':
        asm volatile("fldcw %0\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfwait"
                     :
                     : "m"(fpuControlWord)
                     : "memory");
        break;
    case 'e': multiplyUnder(fpuControlWord & ~0x02, denormalOperand, 2); break;
    case 'u': multiplyUnder(fpuControlWord & ~0x10, tinyOperand, tinyOperand); break;
    case 'j': multiplyUnder(fpuControlWord & ~0x20, thirdOperand, 3); break;
#if defined(_WIN32) && defined(__i386__)
    // bound and into, which 64-bit code does not have.
    case 'n': {
        static const int32_t bounds[2] = {1, 2};
        asm volatile("boundl %0, %1" : : "r"(zero), "m"(bounds));
        break;
    }
    case 'o': asm volatile("movl $0x7fffffff, %%eax\n\taddl $1, %%eax\n\tinto" : : : "eax", "cc"); break;
#endif
#elif defined(__aarch64__)
    case 'b': asm volatile("brk #0"); break;
    case 'p': asm volatile("msr sctlr_el1, xzr"); break;
    // The op1 = 3 system instructions that still trap at EL0 under Linux:
    // masking interrupts, the physical timer, the cycle counter.
    case 'i': asm volatile("msr daifset, #2"); break;
    case 't': asm volatile("mrs x0, cntp_ctl_el0" : : : "x0"); break;
    case 'c': asm volatile("mrs x0, pmccntr_el0" : : : "x0"); break;
#elif defined(__riscv)
    case 'b': asm volatile("ebreak"); break;
    case 'p': asm volatile("csrw sstatus, zero"); break;
#elif defined(__arm__)
    // No division instruction on these cores: libgcc's division by zero
    // raises SIGFPE itself, a sent signal.
    case 'd': zero = 7 / zero; break;
    case 'b': asm volatile("bkpt #0"); break;
    case 'p': asm volatile("mrc p15, 0, r0, c1, c0, 0" : : : "r0"); break;
    // The thread pointer as glibc reads it, and then a privileged one.
    case 'g': asm volatile("mrc p15, 0, r0, c13, c0, 3\n\tmrs r0, spsr" : : : "r0"); break;
    // vmrs r0, fpexc, a floating-point system register of PL1's (qemu:
    // ILL_ILLOPN), in the ARM set on armel, in Thumb-2 on armhf. Its word,
    // since the soft-float assembler takes no VFP instruction.
    case 'x': asm volatile(".inst 0xEEF80A10" : : : "r0"); break;
#elif defined(__mips__)
    // gcc checks the divisor with a trap instruction (teq, code 7).
    case 'd': zero = 7 / zero; break;
    case 'b': asm volatile("break"); break;
    case 'p': asm volatile("mfc0 $2, $12" : : : "$2"); break;
    case 'k': asm volatile("cache 0x14, 0($29)"); break;
    // In a branch's delay slot, reported at the branch.
    case 'x': asm volatile(".set push\n\t.set noreorder\n\tb 1f\n\tmfc0 $2, $12\n1:\n\t.set pop" : : : "$2"); break;
#elif defined(__powerpc__)
    case 'b': asm volatile("trap"); break;
    case 'p': asm volatile("mfmsr 3" : : : "r3"); break;
    // A register of the system's: SRR0.
    case 'g': asm volatile("mfspr 3, 26" : : : "r3"); break;
    // rfscv, which qemu does not implement: ILL_ILLOPC. Its word, since
    // the assembler's default processor lacks it.
    case 'x': asm volatile(".long 0x4C0000A4"); break;
#elif defined(__sparc__)
    case 'p': asm volatile("rdpr %%pstate, %%g1" : : : "g1"); break;
    case 'g': asm volatile("wrpr %%g0, 0, %%pil" : : : "memory"); break;
    // rdhpr %hpstate, %g1, a hyperprivileged register. Its word, since the
    // assembler's default processor lacks it.
    case 'x': asm volatile(".word 0x83480000" : : : "g1"); break;
#elif defined(__m68k__)
    case 'd': zero = 7 / zero; break;
    case 'b': asm volatile("trap #15"); break;
    // Not the status register's moves: qemu-m68k aborts on them.
    case 'p': asm volatile("reset"); break;
    case 'g': asm volatile("movec %%cacr, %%d0" : : : "d0"); break;
    // cinva %bc, the 68040's caches. Its halfword, since the assembler's
    // default processor, the 68020, lacks it.
    case 'x': asm volatile(".short 0xF4D8"); break;
#elif defined(__hppa__)
    case 'd': zero = 7 / zero; break;
    case 'b': asm volatile("break 4, 8"); break;
    case 'p': asm volatile("rsm 0, %%r0" : : : "memory"); break;
    // A control register of the system's: ILL_PRVREG.
    case 'g': asm volatile("mfctl %%cr24, %%r1" : : : "r1"); break;
#elif defined(__s390x__)
    case 'd': zero = 7 / zero; break;
    // The halfword 0001, Linux's breakpoint for a debugger: without one an
    // illegal instruction.
    case 'b': asm volatile(".short 0x0001"); break;
    case 'p': asm volatile("ssm 0(%%r15)" : : : "memory"); break;
    case 'g': asm volatile("stidp 0(%%r15)" : : : "memory"); break;
    case 'x': asm volatile("diag %%r0, %%r0, 0" : : : "memory"); break;
#endif
#if defined(_WIN32)
    case 'r': syntheticFaultSite(); break;
    case 'h':
        raiseInsideOwnHandler();
        flushStatement(writeString(outputStream, "handled", 0));
        checkIo();
        break;
#endif
    }
    haltProgram(0);
}
