// What a fault signal tells: the exception code of the fault, and where the
// processor was when it raised it.
#pragma once

#include <signal.h>
#include <stdint.h>
#include <ucontext.h>

// The exception code of a signal the processor raised for an instruction of
// this process (si_code > 0).
uint32_t faultCode(int signal, const siginfo_t* info, const ucontext_t* context);

// Whether the instruction at pc is one that only the operating system may run.
// False when its bytes cannot be read. thumb: on ARM, the instruction is of
// the Thumb set (the CPSR's T bit); false elsewhere.
bool isPrivilegedInstruction(uintptr_t pc, bool thumb = false);

// The signal by which Linux reports such an instruction: on x86 a general
// protection fault (SIGSEGV, SI_KERNEL), elsewhere an illegal instruction.
#if defined(__x86_64__) || defined(__i386__)
constexpr int privilegeSignal = SIGSEGV;
#else
constexpr int privilegeSignal = SIGILL;
#endif

// The instruction running and the stack pointer, as the processor left them.
#if defined(__x86_64__)
inline uintptr_t instructionPointer(const ucontext_t* c)
{
    return static_cast<uintptr_t>(c->uc_mcontext.gregs[REG_RIP]);
}
inline uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.gregs[REG_RSP]); }
#elif defined(__i386__)
inline uintptr_t instructionPointer(const ucontext_t* c)
{
    return static_cast<uintptr_t>(c->uc_mcontext.gregs[REG_EIP]);
}
inline uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.gregs[REG_ESP]); }
#elif defined(__aarch64__)
inline uintptr_t instructionPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.pc); }
inline uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.sp); }
#elif defined(__riscv) && __riscv_xlen == 64
inline uintptr_t instructionPointer(const ucontext_t* c)
{
    return static_cast<uintptr_t>(c->uc_mcontext.__gregs[REG_PC]);
}
inline uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.__gregs[REG_SP]); }
#elif defined(__arm__)
inline uintptr_t instructionPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.arm_pc); }
inline uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.arm_sp); }
#elif defined(__mips__)
// The same names in the 32-bit layout (o32) as in the 64-bit one.
inline uintptr_t instructionPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.pc); }
inline uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.gregs[29]); }
#elif defined(__powerpc64__)
// gp_regs[32] is the next instruction address (PT_NIP of the kernel's
// ptrace layout, which sys/ucontext.h does not name); r1 is the stack.
inline uintptr_t instructionPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.gp_regs[32]); }
inline uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.gp_regs[1]); }
#elif defined(__powerpc__)
// 32-bit POWER: the context holds a pointer to its registers, in the same
// ptrace layout.
inline uintptr_t instructionPointer(const ucontext_t* c)
{
    return static_cast<uintptr_t>(c->uc_mcontext.uc_regs->gregs[32]);
}
inline uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.uc_regs->gregs[1]); }
#elif defined(__sparc__) && defined(__arch64__)
// Linux hands a SPARC handler no ucontext_t but a struct sigcontext (the
// siginfo's 128 bytes, then the registers). The stack pointer, %o6, is
// biased by 2047 bytes.
inline const sigcontext* sparcContext(const ucontext_t* c) { return reinterpret_cast<const sigcontext*>(c); }
inline uintptr_t instructionPointer(const ucontext_t* c)
{
    return static_cast<uintptr_t>(sparcContext(c)->sigc_regs.tpc);
}
inline uintptr_t stackPointer(const ucontext_t* c)
{
    return static_cast<uintptr_t>(sparcContext(c)->sigc_regs.u_regs[14] + 2047);
}
#elif defined(__m68k__)
inline uintptr_t instructionPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.gregs[R_PC]); }
inline uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.gregs[R_SP]); }
#elif defined(__hppa__)
// The front of the instruction address queue; its low two bits are the
// privilege level (3, the user's). r30 is the stack, which grows upward.
inline uintptr_t instructionPointer(const ucontext_t* c)
{
    return static_cast<uintptr_t>(c->uc_mcontext.sc_iaoq[0] & ~3ul);
}
inline uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.sc_gr[30]); }
#elif defined(__s390x__)
inline uintptr_t instructionPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.psw.addr); }
inline uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.gregs[15]); }
#else
#error "no fault context for this processor"
#endif

// Whether the faulting instruction is of ARM's Thumb set.
#if defined(__arm__)
inline bool thumbState(const ucontext_t* c) { return (c->uc_mcontext.arm_cpsr >> 5 & 1) != 0; }
#else
inline bool thumbState(const ucontext_t*) { return false; }
#endif

// The faulting instruction itself. On s390x the PSW of an illegal instruction
// or an arithmetic fault already points past it, and si_addr holds it. On
// m68k a division by zero leaves the PC past the division and si_addr at it;
// trap #15, Linux's breakpoint there, leaves both past its one halfword.
inline uintptr_t faultingInstruction(int signal, const siginfo_t* info, const ucontext_t* c)
{
#if defined(__s390x__)
    if (signal == SIGILL || signal == SIGFPE)
        return reinterpret_cast<uintptr_t>(info->si_addr);
#elif defined(__m68k__)
    if (signal == SIGFPE)
        return reinterpret_cast<uintptr_t>(info->si_addr);
    if (signal == SIGTRAP)
        return instructionPointer(c) - 2;
#else
    (void)signal;
    (void)info;
#endif
    return instructionPointer(c);
}
