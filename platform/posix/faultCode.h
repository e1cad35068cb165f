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
// False when its bytes cannot be read.
bool isPrivilegedInstruction(uintptr_t pc);

// The signal by which Linux reports such an instruction: on x86 a general
// protection fault (SIGSEGV, SI_KERNEL), on aarch64 and riscv64 an illegal
// instruction.
#if defined(__x86_64__) || defined(__i386__)
constexpr int privilegeSignal = SIGSEGV;
#else
constexpr int privilegeSignal = SIGILL;
#endif

// The faulting instruction and the stack pointer, as the processor left them.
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
#else
#error "no fault context for this processor"
#endif
