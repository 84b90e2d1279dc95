// The I/O region: eight slots of 64 KB whose bytes are answered by handler
// routines instead of stored memory. Slot 0 is a memory-mapped keyboard.
#pragma once

#include <cstdint>

#include "memory/memory_state.h"

// Byte read at a physical offset of the I/O region (below 0x80000).
int64_t mmu_IoRead(uint64_t physical);

// Keyboard on slot 0, logging handlers on 1 to 3; writes logged on 0 to 2.
void mmu_InstallSlotHandlers();
// Every handler back to the default one.
void mmu_ResetSlots();
