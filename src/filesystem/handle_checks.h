// The checks every service on an open file makes first.
#pragma once

#include <cstdint>

#include "filesystem/file_table.h"

// The open record of a handle (taken modulo 16, h); null after error 20 and
// the service's "File #h is not open." line.
cpu_File* f_OpenHandle(const char* service, int64_t handle, int64_t& h);

// At or past the end of the buffer: error 23 and the service's "End of file." line.
bool f_AtEnd(const char* service, const cpu_File& f);

// Both checks of a service that works at the position: the open record, or
// null with refused set to what the service answers (nothing done; at the
// end of the file, nothing done and end of file). The end-of-file line names
// end_service, which is the service unless given.
cpu_File* f_OpenBeforeEnd(const char* service, int64_t handle, int64_t& h, FSResult& refused,
                          const char* end_service = nullptr);

// Growth the guest asks for stops at f_FileSizeLimit: error 23 and a log line.
bool f_MayGrow(const char* service, int64_t h, int64_t newLength);

inline int64_t f_LengthOf(const cpu_File& f) { return int64_t(f.Buffer.Elements.size()); }
