// The file services the guest reaches through the coprocessor. Names are
// guest strings at the given addresses; every service sets FSErrorCode and
// logs its failures, and none raises a guest exception.
#pragma once

#include <cstdint>
#include <string>

#include "filesystem/catalog.h"
#include "filesystem/file_table.h"

// Catalog.
bool cpu_CatInfo(const f_CatItem& item, int64_t type, int64_t address);
bool FSCatLoad(int64_t filterAddress);
bool FSCatToBuf();
bool FSCatInfo(int64_t entry, int64_t type, int64_t address);
bool FSGetPrefix(int64_t address);
void FSSetPrefix(int64_t address);

// Open files; handles are taken modulo 16.
bool FSOpen(int64_t handle, int64_t writeFlag, int64_t nameAddress);
bool FSClose(int64_t handle);
bool FSFlush(int64_t handle);
bool FSFreNextBuf();
FSResult FSGetInfo(int64_t handle, int64_t type, int64_t address);
FSResult FSSetInfo(int64_t handle, int64_t type, int64_t address);
FSResult FSReadByte(int64_t handle);
FSResult FSWriteByte(int64_t handle, uint8_t value);
FSResult FSInsertBytes(int64_t handle, uint8_t count, uint8_t value);
FSResult FSDeleteBytes(int64_t handle, uint8_t count);
FSResult FSReadStr(int64_t handle, uint8_t terminator, int64_t destination);
FSResult FSWriteStr(int64_t handle, int64_t stringAddress);
FSResult FSInsertStr(int64_t handle, int64_t stringAddress);
FSResult FSSearchStr(int64_t handle, int64_t stringAddress);

// File management in the prefix folder.
bool FSCreate(int64_t nameAddress);
bool FSDelete(int64_t nameAddress);
bool FSRename(int64_t oldAddress, int64_t newAddress);
bool FSLock(int64_t nameAddress, int64_t flag);

// Program files.
bool FSBinInfo(int64_t nameAddress, int64_t type, int64_t address);
bool FSBinLoad(int64_t nameAddress, int64_t address, uint8_t cpu);
bool FSBinSave(int64_t nameAddress, int64_t start, int64_t end, uint8_t cpu);
// On success entry (when given) is where the program starts: address, or the
// file's own start when address is -1.
bool FSBinRun(int64_t nameAddress, int64_t address, const std::string& cpuName, uint8_t cpu,
              int64_t* entry = nullptr);
