// Whether an instruction is one that only the operating system may run, told
// from its bytes, for each processor this program runs on under Linux. Pure
// functions of the bytes, built on every processor, so that the host's tests
// hold the tables of all three.
#pragma once

#include <stddef.h>
#include <stdint.h>

// x86: the bytes at the faulting address, at most 15 (the longest
// instruction); in 64-bit mode 40-4F are REX prefixes, else inc and dec.
constexpr size_t longestX86Instruction = 15;
bool privilegedX86Code(const unsigned char* code, size_t length, bool longMode);

// aarch64 and riscv64: one little-endian 32-bit word (a compressed riscv64
// instruction is never privileged).
bool privilegedAarch64Word(uint32_t word);
bool privilegedRiscv64Word(uint32_t word);
