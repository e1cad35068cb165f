// Whether an instruction is one that only the operating system may run, told
// from its bytes, for each processor this program runs on under Linux. Pure
// functions of the bytes, built on every processor, so that the host's tests
// hold the tables of every one.
#pragma once

#include <stddef.h>
#include <stdint.h>

// x86: the bytes at the faulting address, at most 15 (the longest
// instruction); in 64-bit mode 40-4F are REX prefixes, else inc and dec.
constexpr size_t longestX86Instruction = 15;
bool privilegedX86Code(const unsigned char* code, size_t length, bool longMode);

// The 32-bit word of an instruction from its four bytes in memory, in the
// processor's byte order.
uint32_t instructionWord(const unsigned char* code, bool bigEndian);

// aarch64, riscv64, MIPS, POWER and SPARC: one 32-bit word (a compressed
// riscv64 instruction is never privileged).
bool privilegedAarch64Word(uint32_t word);
bool privilegedRiscv64Word(uint32_t word);
bool privilegedMipsWord(uint32_t word);
bool privilegedPowerWord(uint32_t word);
bool privilegedSparcWord(uint32_t word);

// MIPS: the bytes at the faulting address, at most two words: the
// instruction there, or the one in its delay slot where it is a branch.
constexpr size_t longestMipsCode = 8;
bool privilegedMipsCode(const unsigned char* code, size_t length, bool bigEndian);

// 32-bit ARM: a little-endian word of the ARM set, or a 32-bit Thumb-2
// instruction as its first halfword (little-endian) in the upper 16 bits.
bool privilegedArmWord(uint32_t word);
bool privilegedThumbWord(uint32_t word);

// s390x: the bytes at the faulting address, big-endian, at most 6.
constexpr size_t longestS390xInstruction = 6;
bool privilegedS390xCode(const unsigned char* code, size_t length);

// m68k: the bytes at the faulting address, big-endian; the first halfword
// names every privileged instruction.
constexpr size_t longestM68kCode = 2;
bool privilegedM68kCode(const unsigned char* code, size_t length);
