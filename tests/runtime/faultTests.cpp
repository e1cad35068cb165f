// Processor faults in a child that has started the run-time: each ends the
// run with its error line on standard output after the text written before.
#include <gtest/gtest.h>
#include <regex>
#include <signal.h>
#include <stdio.h>
#include <sys/mman.h>

#include "extended/Extended.h"
#include "platform/faults.h"
#include "runtime/fpu.h"
#include "runtime/runtime.h"
#include "support/extendedBridge.h"
#include "support/processes.h"

namespace {

// Operands the compiler cannot see through, so every operation runs.
Extended opaque(Extended x)
{
    // The empty asm claims to read and rewrite x in memory, so the compiler can neither fold the
    // operation at compile time nor assume its operands.
    asm volatile("" : "+m"(x));
    return x;
}

volatile double stored;
// The pointer itself is volatile, so the compiler has to load it and cannot treat the store as a
// known null write.
int* volatile nowhere = nullptr;

void storeOverflow()
{
    // 1e4000 fits an Extended but not a double, whose largest value is about 1.8e308, so the
    // overflow arises in the narrowing store. The x87 reports an unmasked exception at the next
    // waiting instruction, hence waitFpu before the function returns.
    stored = static_cast<double>(opaque(toExtended(1e4000L)));
    waitFpu();
}

void infinityTimesZero()
{
    keepValue(opaque(toExtended(__builtin_infl())) * opaque(0));
    waitFpu();
}

void divideByZero()
{
    keepValue(opaque(1) / opaque(0));
    waitFpu();
}

void writeThroughNull() { *nowhere = 1; }

volatile bool keepGoing = true;

// The addition after the call keeps it from becoming a jump, the volatile frame costs at least 512
// bytes a level, and the volatile keepGoing hides from the compiler that the recursion has no end.
[[gnu::noinline]] int recurse(int depth)
{
    volatile char frame[512];
    frame[depth % 512] = static_cast<char>(depth);
    return keepGoing ? recurse(depth + 1) + frame[0] : depth;
}

void runawayRecursion() { recurse(0); }

// An instruction only the operating system may run, and a breakpoint.
#if defined(__x86_64__) || defined(__i386__)
void privilegedInstruction() { asm volatile("hlt"); }
void breakpoint() { asm volatile("int3"); }
#elif defined(__aarch64__)
void privilegedInstruction() { asm volatile("msr sctlr_el1, xzr"); }
void breakpoint() { asm volatile("brk #0"); }
#endif

#if defined(__x86_64__)
// idiv by a zero the compiler cannot see, written as the instruction: the
// same division in C++ is undefined, and the sanitizers would report it.
void integerDivideByZero()
{
    int32_t low = 7, high = 0, divisor = 0;
    asm volatile("idivl %2" : "+a"(low), "+d"(high) : "r"(divisor));
}

// The x87 unit under a control word of its own, loaded on the unit itself:
// the software Extended's run leaves the unit at its reset word.
void loadUnitControlWord(uint16_t word) { asm volatile("fldcw %0" : : "m"(word) : "memory"); }

// The unit's register stack overrun and read empty under the run's control
// word (invalid operation unmasked): Linux reports a stack fault as an
// invalid operation (FPE_FLTINV), the status word's SF bit aside.
void x87StackOverflow()
{
    loadUnitControlWord(fpuControlWord);
    asm volatile("fld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfwait" : : : "memory");
}

void x87StackUnderflow()
{
    loadUnitControlWord(fpuControlWord);
    asm volatile("fadd %%st(0), %%st\n\tfwait" : : : "memory");
}

// The run masks denormal operands, underflow and a rounded result; a program
// that unmasks one gets its trap by the same path, signal, exception code and
// number. Linux reports a denormal operand as an underflow (FPE_FLTUND).
volatile long double unitResult;
volatile long double denormalOperand = 0x1p-16400L;
volatile long double tinyOperand = 0x1p-16000L;
volatile long double three = 3;

void unmaskedDenormal()
{
    loadUnitControlWord(fpuControlWord & ~0x02);
    unitResult = denormalOperand * 2;
    waitFpu();
}

void unmaskedUnderflow()
{
    loadUnitControlWord(fpuControlWord & ~0x10);
    unitResult = tinyOperand * tinyOperand;
    waitFpu();
}

void unmaskedInexact()
{
    loadUnitControlWord(fpuControlWord & ~0x20);
    unitResult = 1 / three;
    waitFpu();
}
#endif

#if defined(__x86_64__)
// ud2, an instruction no x86 processor defines: illegal, not privileged.
void undefinedInstruction() { asm volatile("ud2"); }
#endif

// A read of a mapped page that lies past the end of its file: SIGBUS, which
// has no code of its own.
volatile char mappedByte;

void readPastMappedFile()
{
    FILE* file = tmpfile();
    auto page = static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fileno(file), 0));
    mappedByte = page[0];
}

// A general protection fault like the privileged instruction's, from an
// ordinary store: still an access violation.
#if defined(__x86_64__)
void nonCanonicalStore() { *reinterpret_cast<volatile int*>(0x8000000000000000) = 1; }
#endif

struct FaultCase {
    const char* name;
    void (*fault)();
    int number;
    // GoogleTest finds this by argument-dependent lookup and prints the name in place of raw
    // bytes.
    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class ProcessorFault : public testing::TestWithParam<FaultCase> {};

TEST_P(ProcessorFault, EndsWithItsRunTimeError)
{
    void (*fault)() = GetParam().fault;
    ProcessResult result = runChild({}, [fault] {
        startAsCalculator();
        outputStatement("SK ");
        fault();
        _exit(99);
    });
    const std::regex expected("SK Runtime error " + std::to_string(GetParam().number) + " at [0-9A-F]{8}\r\n");
    EXPECT_TRUE(std::regex_match(result.output, expected)) << result.output;
    EXPECT_EQ(result.exitStatus, GetParam().number);
    EXPECT_EQ(result.errors, "");
}

INSTANTIATE_TEST_SUITE_P(Faults, ProcessorFault,
                         testing::Values(FaultCase{"storeOverflow", storeOverflow, 205},
                                         FaultCase{"infinityTimesZero", infinityTimesZero, 207},
                                         FaultCase{"divideByZero", divideByZero, 200},
                                         FaultCase{"writeThroughNull", writeThroughNull, 216},
                                         FaultCase{"runawayRecursion", runawayRecursion, 202},
                                         FaultCase{"privilegedInstruction", privilegedInstruction, 218},
#if defined(__x86_64__)
                                         FaultCase{"nonCanonicalStore", nonCanonicalStore, 216},
                                         FaultCase{"integerDivideByZero", integerDivideByZero, 200},
                                         FaultCase{"x87StackOverflow", x87StackOverflow, 207},
                                         FaultCase{"x87StackUnderflow", x87StackUnderflow, 207},
                                         FaultCase{"unmaskedDenormal", unmaskedDenormal, 206},
                                         FaultCase{"unmaskedUnderflow", unmaskedUnderflow, 206},
                                         FaultCase{"unmaskedInexact", unmaskedInexact, 207},
                                         FaultCase{"undefinedInstruction", undefinedInstruction, 255},
#endif
                                         FaultCase{"readPastMappedFile", readPastMappedFile, 255},
                                         FaultCase{"breakpoint", breakpoint, 255}),
                         [](const testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

// Once the handler is removed, as the run ends, a fault takes its default
// course: the process ends by its signal, nothing written. A breakpoint
// reports the instruction after its own, so it is raised once more.
struct DefaultCourseCase {
    const char* name;
    void (*fault)();
    int signal;
    friend void PrintTo(const DefaultCourseCase& c, std::ostream* os) { *os << c.name; }
};

class RemovedFaultHandler : public testing::TestWithParam<DefaultCourseCase> {};

TEST_P(RemovedFaultHandler, FaultTakesItsDefaultCourse)
{
    void (*fault)() = GetParam().fault;
    ProcessResult result = runChild({}, [fault] {
        // The signals' own actions first, as a process starts with them: the
        // sanitizers' handlers would otherwise be the course they take.
        for (int faultSignal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP})
            signal(faultSignal, SIG_DFL);
        startAsCalculator();
        removeFaultHandler();
        fault();
        _exit(99);
    });
    EXPECT_EQ(result.signal, GetParam().signal) << result.output;
    EXPECT_EQ(result.output, "");
    EXPECT_FALSE(result.timedOut);
}

INSTANTIATE_TEST_SUITE_P(Faults, RemovedFaultHandler,
                         testing::Values(DefaultCourseCase{"writeThroughNull", writeThroughNull, SIGSEGV},
                                         DefaultCourseCase{"divideByZero", divideByZero, SIGFPE},
#if defined(__x86_64__)
                                         DefaultCourseCase{"undefinedInstruction", undefinedInstruction, SIGILL},
#endif
                                         DefaultCourseCase{"readPastMappedFile", readPastMappedFile, SIGBUS},
                                         DefaultCourseCase{"breakpoint", breakpoint, SIGTRAP}),
                         [](const testing::TestParamInfo<DefaultCourseCase>& info) { return info.param.name; });

// 0x1332 ends in the mask bits 110010: denormal, underflow and precision are masked, while invalid
// operation, zero divide and overflow trap, as the floating-point faults above need.
TEST(StartProgram, LoadsTheControlWord)
{
    ProcessResult result = runChild({}, [] {
        startProgram();
        report(std::to_string(storeControlWord() & ~0x40));
    });
    EXPECT_EQ(result.errors, "4914\n") << "0x1332; reserved bit 6 always reads back as set";
}

}  // namespace
