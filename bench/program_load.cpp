// Loading big program files: the peak resident memory and the time of
// cpu_LoadBinary for a BinHex-style file and a raw file, each load in a fresh
// process of its own so that one cannot inherit the other's peak.
//
//   program_load [BinHex MB] [raw MB] [folder]   (defaults 143, 100 and the
//                                                 system's temporary folder)
//
// Prints per file its size, the peak before the load (guest memory set up),
// the peak during the load, their difference and the seconds taken.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "memory/mmu.h"
#include "monitor/program_files.h"
#include "utilities/log.h"

namespace {

// Peak resident memory of this process so far, in KiB.
long peak_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

uint8_t pattern(int64_t k) { return uint8_t(k * 7 + k / 251); }

// The BinHex file is made by the writer from guest memory, in a process of its own.
int make_binhex(const char* path, int64_t length) {
  mmu_Init(6, 16);
  for (int64_t k = 0; k < length; ++k) mmu_SetByte(0x1000 + k, pattern(k), true);
  return cpu_SaveBinHex(path, 0x1000, length, "68QV64", 6).empty() ? 1 : 0;
}

int load(const char* path) {
  mmu_Init(6, 16);
  long before = peak_kib();
  auto start = std::chrono::steady_clock::now();
  cpu_LoadResult r = cpu_LoadBinary(path, -1, 6);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  long peak = peak_kib();
  std::printf("  peak before %7.1f MB, during the load %7.1f MB, difference %7.1f MB, %.2f s%s\n", before / 1024.0,
              peak / 1024.0, (peak - before) / 1024.0, seconds, r.Name.empty() ? " (load failed)" : "");
  return r.Name.empty() ? 1 : 0;
}

int run_self(const std::vector<std::string>& args) {
  std::fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv("/proc/self/exe", argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  log_silence();
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--make-binhex" && argc == 4) return make_binhex(argv[2], std::atoll(argv[3]));
  if (mode == "--load" && argc == 3) return load(argv[2]);

  double binhex_mb = argc > 1 ? std::atof(argv[1]) : 143;
  double raw_mb = argc > 2 ? std::atof(argv[2]) : 100;
  std::filesystem::path folder = argc > 3 ? argv[3] : std::filesystem::temp_directory_path().string();
  folder /= "program_load_" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  std::string binhex = (folder / "big.obj").string(), raw = (folder / "big.bin").string();

  // 58 characters of text carry 16 bytes.
  int64_t length = int64_t(binhex_mb * 1e6 / 58) * 16;
  if (run_self({argv[0], "--make-binhex", binhex, std::to_string(length)}) != 0) {
    std::fprintf(stderr, "program_load: could not write %s\n", binhex.c_str());
    return 1;
  }
  {
    std::ofstream out(raw, std::ios::binary);
    std::vector<char> piece(1 << 20);
    int64_t size = int64_t(raw_mb * 1e6), k = 0;
    while (k < size) {
      size_t n = size_t(std::min<int64_t>(int64_t(piece.size()), size - k));
      for (size_t i = 0; i < n; ++i) piece[i] = char(pattern(k + int64_t(i)));
      out.write(piece.data(), std::streamsize(n));
      k += int64_t(n);
    }
  }
  int failures = 0;
  for (const std::string& file : {binhex, raw}) {
    std::printf("%s: %.1f MB\n", file.c_str(), double(std::filesystem::file_size(file)) / 1e6);
    failures += run_self({argv[0], "--load", file});
  }
  std::filesystem::remove_all(folder);
  return failures == 0 ? 0 : 1;
}
