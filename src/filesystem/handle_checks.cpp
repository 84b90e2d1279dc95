/*
 * Turns a guest's handle into an open record and refuses, with an error number and a log line,
 * what a service cannot do with it. f_OpenBeforeEnd chains the first two checks, so its end test
 * runs only on an open record. f_MayGrow stands apart and compares a length alone.
 */
#include "filesystem/handle_checks.h"

#include <string>

#include "utilities/log.h"

cpu_File* f_OpenHandle(const char* service, int64_t handle, int64_t& h) {
  // Masking keeps the index inside the table: handle 17 means file 1.
  h = handle & 15;
  cpu_File& f = cpu_FileTable[std::size_t(h)];
  if (f.FileIsOpen) return &f;
  f_SetError(20);
  logline(service, "File #" + std::to_string(h) + " is not open.");
  return nullptr;
}

bool f_AtEnd(const char* service, const cpu_File& f) {
  if (f.Position < f_LengthOf(f)) return false;
  f_SetError(23);
  logline(service, "End of file.");
  return true;
}

cpu_File* f_OpenBeforeEnd(const char* service, int64_t handle, int64_t& h, FSResult& refused,
                          const char* end_service) {
  cpu_File* f = f_OpenHandle(service, handle, h);
  if (!f) {
    refused = {};
    return nullptr;
  }
  if (f_AtEnd(end_service ? end_service : service, *f)) {
    refused = {false, true};
    return nullptr;
  }
  return f;
}

bool f_MayGrow(const char* service, int64_t h, int64_t newLength) {
  if (newLength <= f_FileSizeLimit) return true;
  f_SetError(23);
  logline(service, "File #" + std::to_string(h) + " cannot grow beyond " + std::to_string(f_FileSizeLimit) + " bytes.");
  return false;
}
