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

// aarch64, riscv64, MIPS and POWER: one 32-bit word, little-endian in
// memory on the Linux systems built for (a compressed riscv64 instruction is
// never privileged).
bool privilegedAarch64Word(uint32_t word);
bool privilegedRiscv64Word(uint32_t word);
bool privilegedMips64Word(uint32_t word);
bool privilegedPowerWord(uint32_t word);

// MIPS: the bytes at the faulting address, little-endian, at most two words:
// the instruction there, or the one in its delay slot where it is a branch.
constexpr size_t longestMips64Code = 8;
bool privilegedMips64Code(const unsigned char* code, size_t length);

// 32-bit ARM: a little-endian word of the ARM set, or a 32-bit Thumb-2
// instruction as its first halfword (little-endian) in the upper 16 bits.
bool privilegedArmWord(uint32_t word);
bool privilegedThumbWord(uint32_t word);

// s390x: the bytes at the faulting address, big-endian, at most 6.
constexpr size_t longestS390xInstruction = 6;
bool privilegedS390xCode(const unsigned char* code, size_t length);
