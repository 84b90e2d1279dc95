/*
 * Puts the file system's shared state back to its start, either the file table alone or
 * everything.
 */
#include "filesystem/file_table.h"

#include "filesystem/library.h"

void f_ResetFileTable() {
  for (cpu_File& f : cpu_FileTable) f = cpu_File{};
}

void f_Reset() {
  f_ResetFileTable();
  f_ResetCatalog();
  FSPrefix.clear();
  cpu_LibraryPath.clear();
  f_SetLibraryFolder("");
  FSErrorCode.store(0, std::memory_order_relaxed);
}
