// Commands 128..158: the guest file system. Parameters come from the block at
// $00 (64-bit pointers p0, p8, p16 and single bytes; FSDelete alone takes a
// 32-bit pointer at $00), answers go to guest
// memory, the buffer at $200 or the flags; the services set FSErrorCode.
#include <algorithm>

#include "coprocessor/commands.h"
#include "coprocessor/services.h"
#include "cpu/registers.h"
#include "filesystem/dialog_services.h"
#include "filesystem/guest_strings.h"
#include "filesystem/services.h"
#include "memory/mmu.h"

namespace {

constexpr int64_t kBuffer = 0x200;
constexpr uint8_t kCpuType = 6;

int64_t p(int64_t address) { return f_GetPointer(address); }
// A 32-bit pointer: the long at address, 0 when it cannot be read.
int64_t p32(int64_t address) { return std::max<int64_t>(mmu_GetLong(address, true), 0); }
uint8_t b(int64_t address) {
  int64_t v = mmu_GetByte(address, true);
  return v < 0 ? 0 : uint8_t(v);
}

// A Boolean pair as one result: bit 0 done, bit 1 end of file.
int64_t pair(FSResult r) { return (r.Ok ? 1 : 0) | (r.Eof ? 2 : 0); }

// N and Z cleared; Z set when the service returned true.
void flags_boolean(int core, int64_t result) { cop_SetFlags(core, SR_N | SR_Z, result != 0 ? SR_Z : int64_t{0}); }
// N, Z and V cleared; Z set when done, V at the end of the file.
void flags_pair(int core, int64_t result) {
  cop_SetFlags(core, SR_N | SR_Z | SR_V, ((result & 1) ? SR_Z : int64_t{0}) | ((result & 2) ? SR_V : int64_t{0}));
}

int64_t get_error(int) {
  int64_t code = FSErrorCode.load(std::memory_order_relaxed);
  f_PutByte(0, uint8_t(code));
  return code == 0;
}
int64_t get_prefix(int) { return FSGetPrefix(p(0)); }
int64_t set_prefix(int) {
  FSSetPrefix(p(0));
  return 1;
}
int64_t cat_load(int) { return FSCatLoad(p(0)); }
int64_t cat_to_buf(int) { return FSCatToBuf(); }
int64_t cat_info(int) { return FSCatInfo(p(0), b(8), kBuffer); }
int64_t open_dialog(int) { return FSOpenDialog(p(0), p(8), kBuffer, b(16), b(17)); }
int64_t save_dialog(int) { return FSSaveDialog(p(0), p(8), p(16), kBuffer, b(24), b(25)); }
int64_t file_dialog(int) { return FSFileDialog(p(0), p(8), kBuffer, b(16)); }
int64_t create_file(int) { return FSCreate(p(0)); }
int64_t open_file(int) { return FSOpen(b(8), b(9), p(0)); }
int64_t close_file(int) { return FSClose(b(0)); }
int64_t flush(int) { return FSFlush(b(0)); }
int64_t get_info(int) { return pair(FSGetInfo(b(0), b(1), kBuffer)); }
int64_t set_info(int) { return pair(FSSetInfo(b(0), b(1), kBuffer)); }
int64_t free_handle(int) { return FSFreNextBuf(); }
int64_t read_byte(int) { return pair(FSReadByte(b(0))); }
int64_t write_byte(int) { return pair(FSWriteByte(b(0), b(1))); }
int64_t insert_bytes(int) { return pair(FSInsertBytes(b(0), b(1), b(2))); }
int64_t delete_bytes(int) { return pair(FSDeleteBytes(b(0), b(1))); }
int64_t read_str(int) { return pair(FSReadStr(b(8), b(9), p(0))); }
int64_t write_str(int) { return pair(FSWriteStr(b(8), p(0))); }
int64_t insert_str(int) { return pair(FSInsertStr(b(8), p(0))); }
int64_t search_str(int) { return pair(FSSearchStr(b(8), p(0))); }
// The name pointer is the long at $00; $04..$07 may hold anything.
int64_t delete_file(int) { return FSDelete(p32(0)); }
int64_t rename_file(int) { return FSRename(p(0), p(8)); }
int64_t lock_file(int) { return FSLock(p(0), b(8)); }
int64_t bin_info(int) { return FSBinInfo(p(0), b(8), kBuffer); }
int64_t bin_load(int) { return FSBinLoad(p(0), p(8), kCpuType); }
int64_t bin_save(int) { return FSBinSave(p(0), p(8), p(16), kCpuType); }
// On success the guest continues in the loaded program.
int64_t bin_run(int core) {
  int64_t entry = 0;
  if (!FSBinRun(p(0), p(8), "68QV64", kCpuType, &entry)) return 0;
  cpu68_SetRegister(core, REG_PC, entry);
  return 1;
}

const cop_Command kRows[] = {
    {0x80, get_error, flags_boolean},     {0x81, get_prefix, flags_boolean},   {0x82, set_prefix, flags_boolean},
    {0x83, cat_load, flags_boolean},      {0x84, cat_to_buf, flags_boolean},   {0x85, cat_info, flags_boolean},
    {0x86, open_dialog, flags_boolean},   {0x87, save_dialog, flags_boolean},  {0x88, file_dialog, flags_boolean},
    {0x89, create_file, flags_boolean},   {0x8A, open_file, flags_boolean},    {0x8B, close_file, flags_boolean},
    {0x8C, flush, flags_boolean},         {0x8D, get_info, flags_pair},        {0x8E, set_info, flags_pair},
    {0x8F, free_handle, flags_boolean},   {0x90, read_byte, flags_pair},       {0x91, write_byte, flags_pair},
    {0x92, insert_bytes, flags_pair},     {0x93, delete_bytes, flags_pair},    {0x94, read_str, flags_pair},
    {0x95, write_str, flags_pair},        {0x96, insert_str, flags_pair},      {0x97, search_str, flags_pair},
    {0x98, delete_file, flags_boolean},   {0x99, rename_file, flags_boolean},  {0x9A, lock_file, flags_boolean},
    {0x9B, bin_info, flags_boolean},      {0x9C, bin_load, flags_boolean},     {0x9D, bin_save, flags_boolean},
    {0x9E, bin_run, flags_boolean},
};

}  // namespace

void cop_InstallFileServices() { cop_AddCommands(kRows); }
