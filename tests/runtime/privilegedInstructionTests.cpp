// Telling an instruction only the operating system may run from the bytes at
// the faulting address, without ever faulting on them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "platform/posix/faultCode.h"

namespace {

struct CodeCase {
    const char* name;
    std::vector<unsigned char> bytes;
    bool privileged;
};

#if defined(__x86_64__) || defined(__i386__)
// An opcode behind count segment overrides (cs).
std::vector<unsigned char> prefixed(size_t count, unsigned char opcode)
{
    std::vector<unsigned char> bytes(count, 0x2E);
    bytes.push_back(opcode);
    return bytes;
}

const CodeCase codeCases[] = {
    {"hlt", {0xF4}, true},
    {"cli", {0xFA}, true},
    {"in al, dx", {0xEC}, true},
    {"out 0x80, al", {0xE6, 0x80}, true},
    {"rep insb", {0xF3, 0x6C}, true},
    {"rdmsr", {0x0F, 0x32}, true},
    {"mov cr0, eax", {0x0F, 0x22, 0xC0}, true},
    {"lgdt [eax]", {0x0F, 0x01, 0x10}, true},
    {"ltr ax", {0x0F, 0x00, 0xD8}, true},
    {"cs: hlt", {0x2E, 0xF4}, true},
    {"nop", {0x90}, false},
    {"pause", {0xF3, 0x90}, false},
    {"mov [eax], 1", {0xC7, 0x00, 0x01, 0x00, 0x00, 0x00}, false},
    {"xgetbv", {0x0F, 0x01, 0xD0}, false},
    {"sgdt [eax]", {0x0F, 0x01, 0x00}, false},
    {"sldt ax", {0x0F, 0x00, 0xC0}, false},
    {"ud2", {0x0F, 0x0B}, false},
    {"only prefixes", std::vector<unsigned char>(15, 0x66), false},
    // The longest instruction, 15 bytes, is read whole; past it the bytes are
    // no instruction (the processor raises a general protection fault).
    {"hlt behind 14 prefixes", prefixed(14, 0xF4), true},
    {"hlt behind 15 prefixes", prefixed(15, 0xF4), false},
#if defined(__x86_64__)
    {"rex.w rdmsr", {0x48, 0x0F, 0x32}, true},
#endif
};
#elif defined(__aarch64__)
const CodeCase codeCases[] = {
    {"msr sctlr_el1, xzr", {0x1F, 0x10, 0x18, 0xD5}, true},
    {"mrs x0, sctlr_el1", {0x00, 0x10, 0x38, 0xD5}, true},
    {"hvc #0", {0x02, 0x00, 0x00, 0xD4}, true},
    {"eret", {0xE0, 0x03, 0x9F, 0xD6}, true},
    {"svc #0", {0x01, 0x00, 0x00, 0xD4}, false},
    {"udf #0", {0x00, 0x00, 0x00, 0x00}, false},
};
#endif

// Each case at the very end of a readable page whose next page cannot be read,
// so that a byte read past the instruction would be noticed.
TEST(PrivilegedInstruction, ToldByItsBytes)
{
    long page = sysconf(_SC_PAGESIZE);
    auto area = static_cast<unsigned char*>(
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(area, MAP_FAILED);
    ASSERT_EQ(mprotect(area + page, page, PROT_NONE), 0);
    for (const CodeCase& c : codeCases) {
        unsigned char* at = area + page - c.bytes.size();
        memcpy(at, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(isPrivilegedInstruction(reinterpret_cast<uintptr_t>(at)), c.privileged) << c.name;
    }
    EXPECT_FALSE(isPrivilegedInstruction(reinterpret_cast<uintptr_t>(area + page))) << "unreadable";
    EXPECT_FALSE(isPrivilegedInstruction(0)) << "unmapped";
    munmap(area, 2 * page);
}

// The lowest descriptor free, which is the one the next open takes.
int lowestFreeDescriptor()
{
    int descriptor = dup(0);
    close(descriptor);
    return descriptor;
}

// Each case across the boundary of two readable pages, at every split: the
// bytes of the second page are read after those of the first.
TEST(PrivilegedInstruction, ReadAcrossAPageBoundary)
{
    long page = sysconf(_SC_PAGESIZE);
    auto area = static_cast<unsigned char*>(
        mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(area, MAP_FAILED);
    ASSERT_EQ(mprotect(area + 2 * page, page, PROT_NONE), 0);
    for (const CodeCase& c : codeCases)
        for (size_t split = 1; split < c.bytes.size(); ++split) {
            memset(area, 0, 2 * page);
            unsigned char* at = area + page - split;
            memcpy(at, c.bytes.data(), c.bytes.size());
            EXPECT_EQ(isPrivilegedInstruction(reinterpret_cast<uintptr_t>(at)), c.privileged)
                << c.name << ", " << split << " bytes on the first page";
        }
    munmap(area, 3 * page);
}

// The descriptors open, of the first thousand.
std::vector<int> openDescriptors()
{
    std::vector<int> open;
    for (int descriptor = 0; descriptor < 1024; ++descriptor)
        if (fcntl(descriptor, F_GETFD) != -1)
            open.push_back(descriptor);
    return open;
}

// The first case's bytes at the head of a buffer as long as any instruction,
// since the bytes are read for the longest one whatever the first is.
uintptr_t firstCaseCode()
{
    static unsigned char code[16];
    memcpy(code, codeCases[0].bytes.data(), codeCases[0].bytes.size());
    return reinterpret_cast<uintptr_t>(code);
}

// The bytes are read through a pipe whose two ends are closed again, whatever
// is read.
TEST(PrivilegedInstruction, LeavesNoDescriptorOpen)
{
    std::vector<int> before = openDescriptors();
    isPrivilegedInstruction(firstCaseCode());
    isPrivilegedInstruction(0);
    EXPECT_EQ(openDescriptors(), before);
}

// With no descriptor left for the pipe nothing is read, and nothing is
// called privileged (the first case is).
TEST(PrivilegedInstruction, NoDescriptorForThePipe)
{
    ASSERT_TRUE(codeCases[0].privileged);
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit none = saved;
    none.rlim_cur = static_cast<rlim_t>(lowestFreeDescriptor());
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    bool privileged = isPrivilegedInstruction(firstCaseCode());
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_FALSE(privileged);
}

}  // namespace
