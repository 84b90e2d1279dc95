// Program files: raw binary images and the BinHex-style text object format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct cpu_LoadResult {
  std::string Name;  // the file name; empty on failure
  int64_t Start = -1;
  int64_t End = -1;  // the last byte stored
  std::string Cpu;   // from a BinHex header; empty for raw files
  int64_t Lost = 0;  // bytes of the file that found no memory to go to
};

// Files are loaded in pieces of this size, so a load needs little more memory
// than the guest bytes it stores.
inline constexpr size_t cpu_LoadPieceSize = size_t(1) << 20;

// Loads a file at address (-1: a BinHex file's own start, $1000 for a raw file).
cpu_LoadResult cpu_LoadBinary(const std::string& path, int64_t address, uint8_t cpu);
// The same for the bytes of a file already read (name is the file's name).
cpu_LoadResult cpu_LoadProgramBytes(const std::string& name, const std::vector<uint8_t>& bytes, int64_t address);
// Writes length bytes from start as a raw file; the file name, or empty when
// nothing was written, with the reason in why when asked for.
std::string cpu_SaveBinary(const std::string& path, int64_t start, int64_t length, uint8_t cpu,
                           std::string* why = nullptr);
// Writes them as a BinHex-style object file; the result as for cpu_SaveBinary.
std::string cpu_SaveBinHex(const std::string& path, int64_t start, int64_t length, const std::string& cpuName,
                           uint8_t cpu, std::string* why = nullptr);
