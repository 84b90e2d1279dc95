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

// Shared by every command that exchanges text or a field with the guest, so a result has to be
// used or copied before the next such command replaces it.
constexpr int64_t kBuffer = 0x200;
constexpr uint8_t kCpuType = 6;

// p(8) is the 64-bit value stored at $08, not the address 8.
int64_t p(int64_t address) { return f_GetPointer(address); }
// A 32-bit pointer: the long at address, 0 when it cannot be read.
int64_t p32(int64_t address) { return std::max<int64_t>(mmu_GetLong(address, true), 0); }
uint8_t b(int64_t address) {
  // A failed read gives a negative number, which would turn into an arbitrary byte if it were
  // cast. It counts as 0 instead, so the services get 0..255 in every case.
  int64_t v = mmu_GetByte(address, true);
  return v < 0 ? 0 : uint8_t(v);
}

// A Boolean pair as one result: bit 0 done, bit 1 end of file.
int64_t pair(FSResult r) { return (r.Ok ? 1 : 0) | (r.Eof ? 2 : 0); }

// N and Z cleared; Z set when the service returned true.
void flags_boolean(int core, int64_t result) { cop_SetFlags(core, SR_N | SR_Z, result != 0 ? SR_Z : int64_t{0}); }
// N, Z and V cleared; Z set when done, V at the end of the file.
void flags_pair(int core, int64_t result) {
  // The two bits are independent: 1 sets Z, 2 sets V, 3 sets both, and 0 leaves all three flags
  // clear.
  cop_SetFlags(core, SR_N | SR_Z | SR_V, ((result & 1) ? SR_Z : int64_t{0}) | ((result & 2) ? SR_V : int64_t{0}));
}

int64_t get_error(int) {
  // Read once, so that the byte at $00 and the Z flag report the same error even if FSErrorCode
  // changes in between.
  int64_t code = FSErrorCode.load(std::memory_order_relaxed);
  // This overwrites the first byte of the parameter block, so a pointer at $00 has to be written
  // again before the next command that uses p0.
  f_PutByte(0, uint8_t(code));
  // The sense is that of the other services, true for success: code 9 returns 0 and leaves Z
  // clear, code 0 returns 1 and sets it.
  return code == 0;
}
int64_t get_prefix(int) { return FSGetPrefix(p(0)); }
int64_t set_prefix(int) {
  FSSetPrefix(p(0));
  // The result is fixed, so Z is set after every call, whatever FSSetPrefix did.
  return 1;
}
int64_t cat_load(int) { return FSCatLoad(p(0)); }
int64_t cat_to_buf(int) { return FSCatToBuf(); }
// Here the 64 bits at $00 are an entry number, not an address; they are merely read the same way
// as a pointer.
int64_t cat_info(int) { return FSCatInfo(p(0), b(8), kBuffer); }
// In the dialogs the single bytes follow the last pointer: two pointers fill $00 to $0F, so the
// bytes start at 16, and the three of the save dialog move them to 24.
int64_t open_dialog(int) { return FSOpenDialog(p(0), p(8), kBuffer, b(16), b(17)); }
int64_t save_dialog(int) { return FSSaveDialog(p(0), p(8), p(16), kBuffer, b(24), b(25)); }
int64_t file_dialog(int) { return FSFileDialog(p(0), p(8), kBuffer, b(16)); }
int64_t create_file(int) { return FSCreate(p(0)); }
// The handle is at $08 because the name pointer takes $00 to $07. Commands without a pointer have
// their handle at $00, so the offset must be checked for each command.
int64_t open_file(int) { return FSOpen(b(8), b(9), p(0)); }
int64_t close_file(int) { return FSClose(b(0)); }
int64_t flush(int) { return FSFlush(b(0)); }
int64_t get_info(int) { return pair(FSGetInfo(b(0), b(1), kBuffer)); }
// The buffer is input this time: the guest puts the decimal string at $200 before the call.
int64_t set_info(int) { return pair(FSSetInfo(b(0), b(1), kBuffer)); }
int64_t free_handle(int) { return FSFreNextBuf(); }
int64_t read_byte(int) { return pair(FSReadByte(b(0))); }
int64_t write_byte(int) { return pair(FSWriteByte(b(0), b(1))); }
// The count is a single byte, so one command inserts at most 255 copies; more need repeated calls.
// Deleting has the same limit.
int64_t insert_bytes(int) { return pair(FSInsertBytes(b(0), b(1), b(2))); }
int64_t delete_bytes(int) { return pair(FSDeleteBytes(b(0), b(1))); }
// The argument order is the service's, not the block's: handle, end character, then the
// destination from the start of the block.
int64_t read_str(int) { return pair(FSReadStr(b(8), b(9), p(0))); }
int64_t write_str(int) { return pair(FSWriteStr(b(8), p(0))); }
int64_t insert_str(int) { return pair(FSInsertStr(b(8), p(0))); }
int64_t search_str(int) { return pair(FSSearchStr(b(8), p(0))); }
// The name pointer is the long at $00; $04..$07 may hold anything.
int64_t delete_file(int) { return FSDelete(p32(0)); }
int64_t rename_file(int) { return FSRename(p(0), p(8)); }
int64_t lock_file(int) { return FSLock(p(0), b(8)); }
int64_t bin_info(int) { return FSBinInfo(p(0), b(8), kBuffer); }
// p(8) is a load address. Since -1 stands for the file's own address, a negative value is not an
// error and must reach the service unchanged.
int64_t bin_load(int) { return FSBinLoad(p(0), p(8), kCpuType); }
int64_t bin_save(int) { return FSBinSave(p(0), p(8), p(16), kCpuType); }
// On success the guest continues in the loaded program.
int64_t bin_run(int core) {
  int64_t entry = 0;
  // On failure PC is left alone: the dispatcher has already moved it past the command byte, so the
  // guest goes on behind its COP with Z clear and can ask for the error number.
  if (!FSBinRun(p(0), p(8), "68QV64", kCpuType, &entry)) return 0;
  // This holds because cpu68_Coprocessor does not write PC again after the service. Only the
  // pattern still runs, so the loaded program starts with Z set and N clear.
  cpu68_SetRegister(core, REG_PC, entry);
  return 1;
}

// The pattern has to fit what the service returns, and the compiler cannot check it because all
// services have the same type. A service ending in pair needs flags_pair: its result 2, end of
// file and not done, would set Z under flags_boolean and look like success. Each number may appear
// once; a second row with the same number makes cop_BuildTable refuse the whole table, not just
// that row.
constexpr cop_Command kRows[] = {
    {0x80, "FSGetError", get_error, flags_boolean,
     "-", "the error number of the last file service, as a byte at $00", "Z when 0"},
    {0x81, "FSGetPrefix", get_prefix, flags_boolean,
     "p0", "the current folder as a guest string at p0", "Boolean"},
    {0x82, "FSSetPrefix", set_prefix, flags_boolean,
     "p0", "sets the current folder", "Boolean"},
    {0x83, "FSCatLoad", cat_load, flags_boolean,
     "p0 kinds filter", "loads the catalog of the current folder", "Boolean"},
    {0x84, "FSCatToBuf", cat_to_buf, flags_boolean,
     "-", "the catalog as text into the monitor's output buffer", "Boolean"},
    {0x85, "FSCatInfo", cat_info, flags_boolean,
     "$00 entry number (64 bits), b8 info type", "one field of a catalog entry at $200", "Boolean"},
    {0x86, "FSOpenDialog", open_dialog, flags_boolean,
     "p0 title, p8 kinds, b16 top line, b17 rows", "the open dialog; the chosen name at $200", "Boolean"},
    {0x87, "FSSaveDialog", save_dialog, flags_boolean,
     "p0 title, p8 prompt, p16 default name, b24, b25", "the save dialog; the typed name at $200", "Boolean"},
    {0x88, "FSFileDialog", file_dialog, flags_boolean,
     "p0 prompt, p8 default text, b16", "a one-line input dialog; the text at $200", "Boolean"},
    {0x89, "FSCreate", create_file, flags_boolean,
     "p0 name", "creates an empty file", "Boolean"},
    {0x8A, "FSOpen", open_file, flags_boolean,
     "p0 name, b8 handle, b9 bit 0: may write", "reads the file into the handle", "Boolean"},
    {0x8B, "FSClose", close_file, flags_boolean,
     "b0 handle", "writes a changed file back, closes", "Boolean"},
    {0x8C, "FSFlush", flush, flags_boolean,
     "b0 handle", "writes a changed file back", "Boolean"},
    {0x8D, "FSGetInfo", get_info, flags_pair,
     "b0 handle, b1 type", "at $200: 129 the size, 130 the position (decimal guest strings), 131 open, 132 modified (a byte); 128 tests the end of the file", "Pair"},
    {0x8E, "FSSetInfo", set_info, flags_pair,
     "b0 handle, b1 type, the decimal guest string at $200",
     "129 sets the size (cuts, or pads with blanks: the way to make room in a new file; a negative size is refused "
     "with error 9 and changes nothing), 130 the position (a negative one is refused the same way)",
     "Pair"},
    {0x8F, "FSFreNextBuf", free_handle, flags_boolean,
     "-", "the lowest free handle from 1 to 15, at $00", "Boolean"},
    {0x90, "FSReadByte", read_byte, flags_pair,
     "b0 handle", "the byte at the position, at $01", "Pair"},
    {0x91, "FSWriteByte", write_byte, flags_pair,
     "b0 handle, b1 byte", "overwrites the byte at the position", "Pair"},
    {0x92, "FSInsertBytes", insert_bytes, flags_pair,
     "b0 handle, b1 count, b2 byte", "inserts count copies", "Pair"},
    {0x93, "FSDeleteBytes", delete_bytes, flags_pair,
     "b0 handle, b1 count", "removes count bytes", "Pair"},
    {0x94, "FSReadStr", read_str, flags_pair,
     "b8 handle, b9 end character, p0 destination", "reads up to the end character (0: any control character), at most 255 bytes, as a guest string", "Pair"},
    {0x95, "FSWriteStr", write_str, flags_pair,
     "b8 handle, p0 string", "overwrites from the position (the file grows at its end)", "Pair"},
    {0x96, "FSInsertStr", insert_str, flags_pair,
     "b8 handle, p0 string", "inserts at the position", "Pair"},
    {0x97, "FSSearchStr", search_str, flags_pair,
     "b8 handle, p0 string", "moves the position to the next occurrence", "Pair"},
    {0x98, "FSDelete", delete_file, flags_boolean,
     "the long at $00: name (a 32-bit pointer)", "deletes the file", "Boolean"},
    {0x99, "FSRename", rename_file, flags_boolean,
     "p0 old, p8 new name", "renames", "Boolean"},
    {0x9A, "FSLock", lock_file, flags_boolean,
     "p0 name, b8 1 lock / 0 unlock", "a locked file cannot be changed, renamed or deleted", "Boolean"},
    {0x9B, "FSBinInfo", bin_info, flags_boolean,
     "p0 name, b8 type", "from a program file's header, at $200: 1 start, 2 end, 3 length (decimal), 4 the CPU name", "Boolean"},
    {0x9C, "FSBinLoad", bin_load, flags_boolean,
     "p0 name, p8 load address (-1: the file's own)", "loads a program file; any other file is loaded as raw bytes at p8 (with -1 it is refused)", "Boolean"},
    {0x9D, "FSBinSave", bin_save, flags_boolean,
     "p0 name, p8 first, p16 last address", "writes a program file (replacing one of that name)", "Boolean"},
    {0x9E, "FSBinRun", bin_run, flags_boolean,
     "p0 name, p8 address", "loads a program file made for the 68QV64 at p8 and continues there", "Boolean"},
    {0x9F, "FSFileInfo"},  // reserved
};

}  // namespace

// The span points at kRows, which lives as long as the program, so callers may keep it. The
// reserved last row is included, which gives its number a name although it cannot be run.
std::span<const cop_Command> cop_FileCommands() { return kRows; }
