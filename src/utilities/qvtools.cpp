#include "utilities/qvtools.h"

#include <ctime>

#include "utilities/log.h"
#include "utilities/random.h"
#include "utilities/threads.h"

void initqvtools() {
  logline("initqvtools", "Start.");
  // The hex tables are built at compile time, so nothing can read them unfilled.
  threads_Init();
  hostrandomseed(std::uint32_t(std::time(nullptr)) & 0x7FFFFFFF);
  logline("initqvtools", "End.");
}

void utilities_Reset() {
  random_Reset();
  threads_Reset();
}
