// Core 0's two run loops on the same random guest program: the reference
// loop that decodes every instruction each time, and the loop that runs
// from the decode cache. Both record the
// registers and a hash of the bytes at $1000 to $10FF after every instruction,
// every exception taken and the first megabyte at the end. A difference
// aborts, unless a second reference run differs from the first as well (the
// program read something no run puts back).
//
// Both runs start from the very same machine. Only the first megabyte is
// mapped (the fresh machine's memory: a page beyond it is unmapped), so that
// nothing a run writes outlives it; the memory-manager instructions run
// through a wrapper that notes them, and after a run that ran one the page
// table and its geometry are put back as they were and the memory beyond
// the first megabyte is cleared.
//
// Input: 32 bytes for R0 to R7 (four bytes each), then the guest code at
// $1000. R8 to RD point into the code and its page, so that stores often
// change code that already ran; the clock and random instructions read a
// fixed source.
#include <chrono>
#include <cstdio>
#include <utility>
#include <cstdlib>
#include <cstring>

#include "cpu/clock_source.h"
#include "cpu/core0.h"
#include "cpu/cpu.h"
#include "cpu/decode_cache.h"
#include "cpu/opcode_map.h"
#include "fuzz_machine.h"
#include "memory/memory_state.h"
#include "memory/mmu.h"

namespace {

constexpr int64_t kCode = 0x1000;
constexpr int64_t kPage = 0x1000;  // the bytes whose hash is taken after every instruction
constexpr int64_t kPageBytes = 0x100;
constexpr int64_t kHandler = 0x9000;
constexpr int kSteps = 1000;
constexpr int kExceptions = 256;
constexpr size_t kMemory = 1 << 20;
// How far past the first megabyte an access that starts inside it reaches.
constexpr size_t kSpill = 256;
constexpr int kBudgetMs = 50;

struct Step {
  int64_t Registers[CPU68_REGISTERS];
  uint64_t Page;
};

struct Exception {
  int64_t Number, Core, Address;
};

struct Trace {
  bool Timed;  // the watchdog may have stopped the run inside an instruction
  int Steps;
  int64_t Count;  // a run at full speed: the instructions it ran
  int Exceptions;
  Step Step[kSteps];
  Exception Exception[kExceptions];
  uint8_t Memory[kMemory];
};

Trace* trace(int which) {
  static Trace* t[3] = {new Trace, new Trace, new Trace};
  return t[which];
}

// The page table's usable entries and geometry as the machine was made,
// and the memory-manager handlers the wrappers call.
constexpr size_t kEntries = 0x1000000;
struct Geometry {
  int64_t PageBits, PageMask, TopVM, TMemoryStart, RomStart, MmuStart, IoStart;
};
uint32_t* saved_table = nullptr;
Geometry saved_geometry;
bool table_touched = false;
cpu68_Handler manager_handlers[CPU68_COMMANDS];

Geometry geometry() {
  return {mmu_PageBits, static_cast<int64_t>(mmu_PageMask), mmu_topVM, mmu_TMemoryStart, mmu_RomStart, mmu_MmuStart,
          mmu_IoStart};
}

template <int Command>
void noted_manager() {
  table_touched = true;
  manager_handlers[Command]();
}

template <int... Commands>
void wrap_managers(std::integer_sequence<int, Commands...>) {
  ((cpu68_Opcode(0x100 + Commands).Family == cpu68_Family::MemoryManager
        ? (manager_handlers[0x100 + Commands] = cpu68_HandlerTable[0][0x100 + Commands],
           cpu68_HandlerTable[0][0x100 + Commands] = noted_manager<0x100 + Commands>)
        : nullptr),
   ...);
}

void clear_beyond_first_megabyte() {
  std::memset(cpu_memory + kMemory, 0, MMU_CPU_SIZE - kMemory);
  if (t_memory != nullptr) std::memset(t_memory, 0xFF, MMU_TERMINAL_SIZE);
}

void restore_table() {
  if (saved_table == nullptr) {
    for (uint64_t page = kMemory >> mmu_PageBits; page <= (MMU_CPU_SIZE >> mmu_PageBits); ++page)
      mmu_SetPageEntry(page, 0);
    clear_beyond_first_megabyte();
    saved_table = new uint32_t[kEntries];
    std::memcpy(saved_table, mmu_PageTable, kEntries * sizeof(uint32_t));
    saved_geometry = geometry();
  }
  if (!table_touched) return;
  table_touched = false;
  std::memcpy(mmu_PageTable, saved_table, kEntries * sizeof(uint32_t));
  mmu_PageBits = saved_geometry.PageBits;
  mmu_PageMask = static_cast<uint64_t>(saved_geometry.PageMask);
  mmu_topVM = saved_geometry.TopVM;
  mmu_TMemoryStart = saved_geometry.TMemoryStart;
  mmu_RomStart = saved_geometry.RomStart;
  mmu_MmuStart = saved_geometry.MmuStart;
  mmu_IoStart = saved_geometry.IoStart;
  mmu_TranslationsChanged();
  clear_beyond_first_megabyte();
}

Trace* recording = nullptr;

// RUN_LOOPS_WHOLE_MEMORY set: the hash after every instruction takes the
// whole first megabyte (slow; for finding where a difference began).
const bool whole_memory = std::getenv("RUN_LOOPS_WHOLE_MEMORY") != nullptr;

uint64_t hash_page() {
  uint64_t h = 14695981039346656037ull;
  const uint8_t* p = whole_memory ? cpu_memory : cpu_memory + kPage;
  const int64_t bytes = whole_memory ? static_cast<int64_t>(kMemory) : kPageBytes;
  for (int64_t k = 0; k < bytes; k += 8) {
    uint64_t w;
    std::memcpy(&w, p + k, 8);
    h = (h ^ w) * 1099511628211ull;
  }
  return h;
}

void after_instruction() {
  Trace& t = *recording;
  if (t.Steps < kSteps) {
    Step& s = t.Step[t.Steps++];
    for (int i = 0; i < CPU68_REGISTERS; ++i) s.Registers[i] = cpu68_GetRegister(0, i);
    s.Page = hash_page();
  }
  if (t.Steps >= kSteps) cpu68_StopCore(0);
}

void on_exception(int64_t number, int core, int64_t address) {
  Trace& t = *recording;
  if (t.Exceptions < kExceptions) t.Exception[t.Exceptions++] = {number, core, address};
}

int64_t fixed_time = 0;
uint64_t fixed_random = 0;
constexpr cpu68_ClockSource kFixedSource{
    [] { return fixed_time += 1000; },
    [] { return cpu68_LocalTime{2000, 1, 1, 7, 12, 0, 0}; },
    [] { return fixed_random = fixed_random * 6364136223846793005ull + 1442695040888963407ull; },
    [](uint32_t seed) { fixed_random = seed; },
};

// most > 0: a run of the cache at full speed (no hook after each
// instruction, so whole blocks and blocks that loop on themselves) of at
// most that many instructions, whose end alone is recorded as its one step.
void run(bool cached, Trace& t, int most = 0) {
  recording = &t;
  t.Steps = 0;
  t.Exceptions = 0;
  fixed_time = 0;
  fixed_random = 0;
  cpu68_SetDecodeCache(cached);
  cpu68_ExceptionHook.store(on_exception);
  if (most == 0) {
    cpu68_DebugHook.store(after_instruction);
    cpu68_PendingBits.fetch_or(CPU68_PENDING_DEBUG);
  }
  const auto start = std::chrono::steady_clock::now();
  fuzz_Arm(whole_memory ? 100 * kBudgetMs : kBudgetMs);
  if (most == 0) {
    cpu68_Run(0);
  } else {
    t.Count = cpu68_RunFor(most);
    for (int i = 0; i < CPU68_REGISTERS; ++i) t.Step[0].Registers[i] = cpu68_GetRegister(0, i);
    t.Step[0].Page = hash_page();
    t.Steps = 1;
  }
  fuzz_Disarm();
  t.Timed = !whole_memory && std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(kBudgetMs / 2);
  cpu68_PendingBits.fetch_and(static_cast<uint8_t>(~CPU68_PENDING_DEBUG));
  cpu68_DebugHook.store(nullptr);
  cpu68_ExceptionHook.store(nullptr);
  cpu68_SetDecodeCache(true);
  std::memcpy(t.Memory, cpu_memory, kMemory);
}

// Where two runs first differ, or null when they agree. A stop by the
// watchdog lands anywhere, even inside a block instruction: such runs are
// not compared.
const char* first_difference(const Trace& a, const Trace& b, int& step, int& element) {
  step = 0;
  element = -1;
  if (a.Timed || b.Timed) return nullptr;
  const int steps = a.Steps < b.Steps ? a.Steps : b.Steps;
  for (step = 0; step < steps; ++step) {
    for (element = 0; element < CPU68_REGISTERS; ++element)
      if (a.Step[step].Registers[element] != b.Step[step].Registers[element]) return "registers";
    element = -1;
    if (a.Step[step].Page != b.Step[step].Page) return "the bytes at $1000";
  }
  step = steps - 1;
  if (a.Steps != b.Steps) return "instruction counts";
  const int exceptions = a.Exceptions < b.Exceptions ? a.Exceptions : b.Exceptions;
  for (int n = 0; n < exceptions; ++n)
    if (std::memcmp(&a.Exception[n], &b.Exception[n], sizeof(Exception)) != 0) return "exceptions";
  if (a.Exceptions != b.Exceptions) return "exception counts";
  if (std::memcmp(a.Memory, b.Memory, kMemory) != 0) return "memory";
  return nullptr;
}

// Where a run at full speed ends apart from the reference's last step.
const char* end_difference(const Trace& reference, const Trace& whole, int& element) {
  element = -1;
  if (reference.Timed || whole.Timed || reference.Steps == 0) return nullptr;
  if (whole.Count != reference.Steps) return "instruction counts (at full speed)";
  const Step& last = reference.Step[reference.Steps - 1];
  for (element = 0; element < CPU68_REGISTERS; ++element)
    if (last.Registers[element] != whole.Step[0].Registers[element]) return "registers at the end (at full speed)";
  element = -1;
  if (last.Page != whole.Step[0].Page) return "the bytes at $1000 at the end (at full speed)";
  if (reference.Exceptions != whole.Exceptions ||
      std::memcmp(reference.Exception, whole.Exception, sizeof(Exception) * reference.Exceptions) != 0)
    return "exceptions (at full speed)";
  if (std::memcmp(reference.Memory, whole.Memory, kMemory) != 0) return "memory (at full speed)";
  return nullptr;
}

// The machine of one run: fresh registers and memory, the input's code and
// registers.
void prepare(const uint8_t* data, size_t size) {
  fuzz_FreshMachine(false);
  restore_table();
  // An access translates its first byte only and takes the rest from the
  // bytes that follow physically, so a word at $FFFFF writes $100000 although
  // that page is not mapped: those bytes start every run the same.
  std::memset(cpu_memory + kMemory, 0, kSpill);
  wrap_managers(std::make_integer_sequence<int, 0x100>{});
  cpu68_SetClockSource(kFixedSource);
  for (int64_t v = CPU68_VECTOR_INTERRUPTS; v < 0x10000; v += 8) mmu_SetExtended(v, kHandler, true);
  mmu_SetByte(kHandler, 0x01, true);  // STOP
  mmu_SetByte(kHandler + 1, 0x02, true);
  for (size_t k = 32; k < size; ++k) mmu_SetByte(kCode + int64_t(k - 32), data[k], true);
  for (int r = 0; r < 8; ++r) {
    uint32_t v;
    std::memcpy(&v, data + 4 * r, 4);
    cpu68_SetRegister(0, r, v);
  }
  for (int r = 8; r < 14; ++r) cpu68_SetRegister(0, r, kCode + 8 * (r - 8));
  cpu68_SetRegister(0, REG_SP, 0x8000);
  cpu68_SetRegister(0, REG_SSP, 0x8000);
  cpu68_SetRegister(0, REG_USP, 0x7000);
  cpu68_SetRegister(0, REG_PC, kCode);
  cpu68_SetRegister(0, REG_SR, SR_S);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 32 || size > 0x7000 + 32) return -1;
  int step, element;
  const auto run_on = [&](bool cached, Trace& t, int most = 0) {
    prepare(data, size);
    run(cached, t, most);
  };
  run_on(false, *trace(0));
  run_on(true, *trace(1));
  const char* what = first_difference(*trace(0), *trace(1), step, element);
  if (what == nullptr) {
    // The cache again at full speed, as far as the reference went.
    run_on(true, *trace(1), trace(0)->Steps);
    what = end_difference(*trace(0), *trace(1), element);
    step = trace(0)->Steps - 1;
    if (what != nullptr) {
      // (Reported with the reference's last step and the full-speed end.)
      const Step end = trace(1)->Step[0];
      trace(1)->Step[step] = end;
    }
  }
  // A program whose reference runs differ from each other reads something
  // that no run puts back (a device, the time): not a difference of the loops.
  if (what != nullptr) {
    run_on(false, *trace(2));
    int ignored_step, ignored_element;
    if (first_difference(*trace(0), *trace(2), ignored_step, ignored_element) != nullptr) what = nullptr;
  }
  restore_table();
  cpu68_ResetClockSource();
  cpu68_ResetTables();
  cpu68_InitCore0Table();
  if (what == nullptr) return 0;
  const Step& s = trace(0)->Step[step < 0 ? 0 : step];
  std::fprintf(stderr, "run_loops: %s differ after instruction %d (at $%llx)", what, step + 1,
               static_cast<unsigned long long>(s.Registers[REG_INSTRUCTION]));
  if (element >= 0)
    std::fprintf(stderr, ": element %d is $%llx, not $%llx", element,
                 static_cast<unsigned long long>(trace(1)->Step[step].Registers[element]),
                 static_cast<unsigned long long>(s.Registers[element]));
  std::fprintf(stderr, "\n");
  for (size_t k = 0; k < kMemory; ++k)
    if (trace(0)->Memory[k] != trace(1)->Memory[k]) {
      std::fprintf(stderr, "run_loops: the first megabyte first differs at $%zx: $%02x, not $%02x\n", k,
                   trace(1)->Memory[k], trace(0)->Memory[k]);
      break;
    }
  std::abort();
}
