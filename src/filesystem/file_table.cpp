#include "filesystem/file_table.h"

#include "filesystem/library.h"

std::array<cpu_File, cpu_FileCount> cpu_FileTable;
std::string FSPrefix;
std::string cpu_LibraryPath;
std::atomic<int64_t> FSErrorCode{0};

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
