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
inline uintptr_t instructionPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.gregs[REG_RIP]); }
inline uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.gregs[REG_RSP]); }
#elif defined(__i386__)
inline uintptr_t instructionPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.gregs[REG_EIP]); }
inline uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.gregs[REG_ESP]); }
#elif defined(__aarch64__)
inline uintptr_t instructionPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.pc); }
inline uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.sp); }
#elif defined(__riscv) && __riscv_xlen == 64
inline uintptr_t instructionPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.__gregs[REG_PC]); }
inline uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.__gregs[REG_SP]); }
#elif defined(__arm__)
inline uintptr_t instructionPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.arm_pc); }
inline uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.arm_sp); }
#elif defined(__mips__) && _MIPS_SIM == _ABI64
inline uintptr_t instructionPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.pc); }
inline uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.gregs[29]); }
#elif defined(__powerpc64__)
// gp_regs[32] is the next instruction address (PT_NIP of the kernel's
// ptrace layout, which sys/ucontext.h does not name); r1 is the stack.
inline uintptr_t instructionPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.gp_regs[32]); }
inline uintptr_t stackPointer(const ucontext_t* c) { return static_cast<uintptr_t>(c->uc_mcontext.gp_regs[1]); }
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
// or an arithmetic fault already points past it, and si_addr holds it.
inline uintptr_t faultingInstruction(int signal, const siginfo_t* info, const ucontext_t* c)
{
#if defined(__s390x__)
    if (signal == SIGILL || signal == SIGFPE)
        return reinterpret_cast<uintptr_t>(info->si_addr);
#else
    (void)signal;
    (void)info;
#endif
    return instructionPointer(c);
}
