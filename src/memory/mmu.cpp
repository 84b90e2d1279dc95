#include "memory/mmu.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "memory/io_slots.h"
#include "utilities/hex.h"
#include "utilities/log.h"
#include "utilities/numbers.h"

namespace {

// Anonymous mappings: zero pages cost nothing until touched, which keeps the
// 256 MB page table out of the resident set.
template <typename T>
T* map_zeroed(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) {
    std::fprintf(stderr, "mmu: cannot reserve %zu bytes of guest memory\n", bytes);
    std::abort();
  }
  return static_cast<T*>(p);
}

// Fresh memory reads $FF. Rather than writing 80 MB of $FF at start-up, every
// chunk of a region maps one shared chunk of $FF bytes copy-on-write: a read
// of an untouched page costs nothing but a mapping, the first write gives the
// page its own copy, and unmapping drops the copies.
constexpr size_t kFillChunk = size_t{1} << 20;

int fill_file() {
  static const int fd = [] {
    int f = memfd_create("qv64-fresh-memory", MFD_CLOEXEC);
    if (f < 0) return -1;
    std::vector<uint8_t> ff(kFillChunk, 0xFF);
    if (ftruncate(f, static_cast<off_t>(kFillChunk)) != 0 ||
        write(f, ff.data(), ff.size()) != static_cast<ssize_t>(ff.size())) {
      close(f);
      return -1;
    }
    return f;
  }();
  return fd;
}

size_t filled_span(size_t bytes) { return (bytes + kFillChunk - 1) / kFillChunk * kFillChunk; }

// Lays fresh $FF pages over the whole of [p, p + filled_span(bytes)); false
// when the shared chunk is not to be had and the caller must write the bytes.
bool map_fresh(uint8_t* p, size_t bytes) {
  int fd = fill_file();
  if (fd < 0) return false;
  for (size_t at = 0; at < filled_span(bytes); at += kFillChunk) {
    if (mmap(p + at, kFillChunk, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED | MAP_NORESERVE, fd, 0) == MAP_FAILED) {
      std::fprintf(stderr, "mmu: cannot map fresh guest memory\n");
      std::abort();
    }
  }
  return true;
}

uint8_t* map_filled(size_t bytes) {
  auto* p = map_zeroed<uint8_t>(filled_span(bytes));
  if (!map_fresh(p, bytes)) std::memset(p, 0xFF, bytes);
  return p;
}

// Every byte back to $FF, the copies of written pages given back.
void refill(uint8_t* p, size_t bytes) {
  if (!map_fresh(p, bytes)) std::memset(p, 0xFF, bytes);
}

std::once_flag regions_once, terminal_once;

std::string grouped(uint64_t value) { return decimaltext(static_cast<int64_t>(value), -1, 0, true); }

uint8_t* region_base(int code) {
  switch (code) {
    case MMU_CPU: return cpu_memory;
    case MMU_TERMINAL: return t_memory;
    case MMU_ROM: return rom_memory;
  }
  return nullptr;
}

uint64_t region_limit(int code) { return code == MMU_CPU ? MMU_CPU_SIZE : 0x1000000; }

// Multi-byte reads and every write serve only stored memory. Codes 6 and 7
// reach the terminal and ROM regions through their two low bits; the two
// hardware windows (4 and 5) are refused rather than falling through to CPU
// memory, where the exception vectors live.
int stored_region(uint32_t entry) {
  int code = entry & 7;
  if (code == MMU_PAGETABLE || code == MMU_IO) return MMU_NONE;
  return code & 3;
}

int right_bit(bool write, bool supervisor) { return write ? (supervisor ? 6 : 4) : (supervisor ? 7 : 5); }

void set_route(mmu_Routes& routes, int s, int low, int code, bool write) {
  uint8_t* base = code ? region_base(code) : nullptr;
  bool allowed = base && (low >> right_bit(write, s != 0) & 1);
  routes.Base[s][low] = allowed ? base : nullptr;
  routes.Limit[s][low] = allowed ? region_limit(code) : 0;
}

// What mmu_SetWatching asked for; written while the cores are stopped.
bool watching_reads = false, watching_writes = false;

void rebuild_routes() {
  for (int s = 0; s < 2; ++s) {
    for (int low = 0; low < 256; ++low) {
      int byte_code = low & 7;
      int code = stored_region(static_cast<uint32_t>(low));
      int read_code = watching_reads ? 0 : code;
      set_route(mmu_ByteReadRoute, s, low, byte_code >= 1 && byte_code <= 3 && !watching_reads ? byte_code : 0, false);
      set_route(mmu_ReadRoute, s, low, read_code, false);
      set_route(mmu_WriteRoute, s, low, watching_writes ? 0 : code, true);
      set_route(mmu_FetchRoute, s, low, code == byte_code ? code : 0, false);
      set_route(mmu_BufferedReadRoute, s, low, code == byte_code ? read_code : 0, false);
    }
  }
  mmu_TranslationsChanged();
}

void tell_watcher(int64_t address, int size, bool write, uint64_t before, uint64_t after) {
  if (auto hook = mmu_WatchHook.load(std::memory_order_relaxed)) hook(address, size, write, before, after);
}

void ensure_regions() {
  std::call_once(regions_once, [] {
    cpu_memory = map_filled(MMU_CPU_SIZE);
    rom_memory = map_filled(MMU_ROM_SIZE);
    rebuild_routes();
  });
}

const char* read_name(int size) {
  switch (size) {
    case 1: return "mmu_GetByte";
    case 2: return "mmu_GetWord";
    case 4: return "mmu_GetLong";
  }
  return "mmu_GetExtended";
}

const char* write_name(int size) {
  switch (size) {
    case 1: return "mmu_SetByte";
    case 2: return "mmu_SetWord";
    case 4: return "mmu_SetLong";
  }
  return "mmu_SetExtended";
}

[[gnu::cold]] bool outside_virtual_range(const char* routine, int64_t address) {
  if (address >= 0 && address <= mmu_topVM) return false;
  logline(routine, "Address not in virtual address range ($" + hexstring(static_cast<uint64_t>(address), 16) + ")");
  return true;
}

struct Translation {
  uint32_t entry;
  uint64_t physical;
};

Translation translate(int64_t address) {
  uint32_t entry = mmu_PageEntry(static_cast<uint64_t>(address) >> mmu_PageBits);
  uint64_t physical = (static_cast<uint64_t>(address) & mmu_PageMask) | (static_cast<uint64_t>(entry >> 8) << mmu_PageBits);
  return {entry, physical};
}

// Resolves a stored-memory access to its first byte, or a negative result.
int64_t locate(uint32_t entry, uint64_t physical, int code, bool write, bool supervisor, int size, uint8_t*& where) {
  if (code < MMU_CPU || code > MMU_ROM) return -1;
  if (!(entry >> right_bit(write, supervisor) & 1)) return -2;
  if (code == MMU_TERMINAL) mmu_CreateTerminalMemory();
  if (physical + size > region_limit(code)) return -1;
  where = region_base(code) + physical;
  return 0;
}

// Cores may be translating through the entry while it changes.
void store_entry(uint64_t index, uint32_t entry) {
  std::atomic_ref<uint32_t>(mmu_PageTable[index]).store(entry, std::memory_order_relaxed);
}

uint32_t* create_page_table() { return map_zeroed<uint32_t>(MMU_PAGETABLE_ENTRIES * sizeof(uint32_t)); }

}  // namespace

uint8_t* cpu_memory = nullptr;
uint8_t* t_memory = nullptr;
uint8_t* rom_memory = nullptr;
uint32_t* mmu_PageTable = create_page_table();

int64_t mmu_PageBits = 16;
uint64_t mmu_PageMask = 0xFFFF;
int64_t mmu_topVM = (int64_t{0x1000000} << 16) - 1;
int64_t mmu_TMemoryStart = 0;
int64_t mmu_RomStart = 0;
int64_t mmu_MmuStart = 0;
int64_t mmu_IoStart = 0;

mmu_Routes mmu_ByteReadRoute;
mmu_Routes mmu_ReadRoute;
mmu_Routes mmu_WriteRoute;
mmu_Routes mmu_FetchRoute;
mmu_Routes mmu_BufferedReadRoute;

uint8_t* mmu_CreateTerminalMemory() {
  ensure_regions();
  std::call_once(terminal_once, [] {
    t_memory = map_filled(MMU_TERMINAL_SIZE);
    rebuild_routes();
  });
  return t_memory;
}

int64_t mmu_ReadSlow(int64_t address, bool supervisor, int size) {
  if (outside_virtual_range(read_name(size), address)) return -1;
  ensure_regions();
  auto [entry, physical] = translate(address);
  int code = entry & 7;
  if (size == 1 && (code == MMU_PAGETABLE || code == MMU_IO)) {
    if (!(entry >> right_bit(false, supervisor) & 1)) return -2;
    if (code == MMU_PAGETABLE) {
      if (physical >= MMU_PAGETABLE_WINDOW) return -1;
      return mmu_PageEntry(physical >> 2) >> (8 * (3 - (physical & 3))) & 0xFF;
    }
    if (physical >= MMU_IO_SIZE) return -1;
    return mmu_IoRead(physical);
  }
  uint8_t* where = nullptr;
  int64_t status = locate(entry, physical, size == 1 ? code : stored_region(entry), false, supervisor, size, where);
  if (status < 0) return status;
  const uint64_t value = mmu_detail::load_be(where, size);
  if (watching_reads) tell_watcher(address, size, false, value, value);
  return static_cast<int64_t>(value);
}

mmu_Extended mmu_GetExtendedSlow(int64_t address, bool supervisor) {
  int64_t status = 0;
  if (outside_virtual_range("mmu_GetExtended", address)) {
    status = -1;
  } else {
    ensure_regions();
    auto [entry, physical] = translate(address);
    uint8_t* where = nullptr;
    status = locate(entry, physical, stored_region(entry), false, supervisor, 8, where);
    if (status == 0) {
      const uint64_t value = mmu_detail::load_be(where, 8);
      if (watching_reads) tell_watcher(address, 8, false, value, value);
      return {value, 0};
    }
  }
  return {status == -1 ? ~uint64_t{0} : ~uint64_t{1}, status};
}

int64_t mmu_WriteSlow(int64_t address, uint64_t value, bool supervisor, int size) {
  if (outside_virtual_range(write_name(size), address)) return -1;
  ensure_regions();
  auto [entry, physical] = translate(address);
  uint8_t* where = nullptr;
  int64_t status = locate(entry, physical, stored_region(entry), true, supervisor, size, where);
  if (status < 0) return status;
  const uint64_t before = watching_writes ? mmu_detail::load_be(where, size) : 0;
  mmu_detail::store_be(where, value, size);
  if (watching_writes) tell_watcher(address, size, true, before, mmu_detail::load_be(where, size));
  return 0;
}

void mmu_SetWatching(bool reads, bool writes) {
  ensure_regions();
  if (reads == watching_reads && writes == watching_writes) return;
  watching_reads = reads;
  watching_writes = writes;
  rebuild_routes();
}

void mmu_SetPageEntry(uint64_t index, uint32_t entry) {
  store_entry(index, entry);
  mmu_TranslationsChanged();
}

bool mmu_Init(uint8_t cpu, int64_t pageBits) {
  if (pageBits < 8 || pageBits > 32) {
    logtext("mmu_Init", "Illegal page-size (" + std::to_string(pageBits) + " bit)");
    return false;
  }
  ensure_regions();
  mmu_PageBits = pageBits;
  mmu_PageMask = (uint64_t{1} << pageBits) - 1;
  mmu_topVM = static_cast<int64_t>((uint64_t{0x1000000} << pageBits) - 1);
  mmu_TranslationsChanged();
  // Written as one line although it is made of two pieces: a line is one write.
  logline("mmu_Init", "MMU-page-size:    " + std::to_string(pageBits) + " bit (" + grouped(uint64_t{1} << pageBits) +
                          " bytes), " + grouped(0x1000000) + " total pages = " +
                          grouped((uint64_t{0x1000000} << pageBits) >> 30) + " giga-bytes virtual memory");
  if (cpu < 6) {
    uint64_t pages = 0x1000000 >> pageBits;
    logline("mmu_Init", "Available Memory: " + std::to_string(pages) + " pages t_memory (" + std::to_string(pages) +
                            " pages initialized), CPU65QV24");
    logline("mmu_Init", "Terminal-Memory:  " + hexstring(0, 6) + "-" + hexstring(0xFFFFFF, 6));
    mmu_CreateTerminalMemory();
    for (uint64_t i = 0; i < pages; ++i) store_entry(i, static_cast<uint32_t>(i << 8 | 0xF2));
    mmu_TranslationsChanged();
    return true;
  }
  if (cpu > 6) {
    logtext("mmu_Init", "Illegal cpu (" + std::to_string(cpu) + ")");
    return false;
  }
  uint64_t pages = pageBits > 26 ? 0 : uint64_t{MMU_CPU_SIZE} >> pageBits;
  logline("mmu_Init", "Available Memory: " + grouped(pages) + " pages cpu_memory (256 pages initialized), CPU68QV64");
  logline("mmu_Init", "CPU-Memory:       " + hexstring(0, 10) + "-" + hexstring(MMU_CPU_SIZE - 1, 10));
  // Entry `pages` names a physical page just past CPU memory: accesses through
  // it fail the bound check, as intended.
  for (uint64_t i = 0; i <= pages; ++i) store_entry(i, static_cast<uint32_t>(i << 8 | 0xF1));
  mmu_TranslationsChanged();
  return true;
}

bool mmu_AllocateHardware(int64_t index, int64_t size, int64_t start) {
  static const char* const names[] = {"", "", "t_memory", "rom_memory", "mmu_memory", "io_memory"};
  static const uint32_t low_bytes[] = {0, 0, 0xF2, 0xF3, 0xC4, 0xC5};
  if (index < 2 || index > 5) {
    logtext("mmu_Init", "Illegal hardware index (" + std::to_string(index) + ")");
    return false;
  }
  if (start < 0x10000) {
    logtext("mmu_Init", "Start address must be greater than $FFFF ($" + hexstringmin(start) + ")");
    return false;
  }
  ensure_regions();
  if (index == MMU_TERMINAL) mmu_CreateTerminalMemory();
  int64_t* starts[] = {nullptr, nullptr, &mmu_TMemoryStart, &mmu_RomStart, &mmu_MmuStart, &mmu_IoStart};
  *starts[index] = start;

  uint64_t pages = size > 0 ? static_cast<uint64_t>(size) >> mmu_PageBits : 0;
  uint64_t first = static_cast<uint64_t>(start) >> mmu_PageBits;
  // The table has 2^24 usable entries; a mapping that would run past them (or
  // past the top of the virtual space) is refused instead of written beyond.
  if (first + pages > 0x1000000 || (pages && static_cast<int64_t>(((first + pages) << mmu_PageBits) - 1) > mmu_topVM)) {
    logline("mmu_AllocateHardware", std::string(names[index]) + " start = $" + hexstringmin(start) +
                                        ": " + std::to_string(pages) + " pages do not fit the page table");
    return false;
  }
  for (uint64_t i = 0; i < pages; ++i) {
    store_entry(first + i, static_cast<uint32_t>(i << 8 | low_bytes[index]));
    logline("mmu_AllocateHardware", std::string(names[index]) + " start = $" + hexstringmin(start) +
                                        ", Index #" + std::to_string(i) + ", page " + hexstring(first + i, 6) + "/" +
                                        std::to_string(pages) + " set with " + names[index] + ".");
  }
  mmu_TranslationsChanged();
  if (index == MMU_IO) mmu_InstallSlotHandlers();
  return true;
}

void mmu_Reset() {
  ensure_regions();
  refill(cpu_memory, MMU_CPU_SIZE);
  refill(rom_memory, MMU_ROM_SIZE);
  if (t_memory) refill(t_memory, MMU_TERMINAL_SIZE);
  // Give the page table's pages back to the kernel: they read as zero again.
  madvise(mmu_PageTable, MMU_PAGETABLE_ENTRIES * sizeof(uint32_t), MADV_DONTNEED);
  mmu_PageBits = 16;
  mmu_PageMask = 0xFFFF;
  mmu_topVM = (int64_t{0x1000000} << 16) - 1;
  mmu_TMemoryStart = mmu_RomStart = mmu_MmuStart = mmu_IoStart = 0;
  mmu_TranslationsChanged();
  mmu_ResetSlots();
}
