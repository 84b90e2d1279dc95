// The I/O region: eight slots of 64 KB whose bytes are answered by handler
// routines instead of stored memory. Slot 0 is a memory-mapped keyboard.
#pragma once

#include <cstdint>

using mmu_SlotHandler = void (*)();

extern int64_t mmu_IoAddress;  // offset within the slot of the byte being read
extern int64_t mmu_IoData;     // what the handler leaves for the read
extern mmu_SlotHandler mmu_IoReadHandlers[8];
extern mmu_SlotHandler mmu_IoWriteHandlers[8];

// Byte read at a physical offset of the I/O region (below 0x80000).
int64_t mmu_IoRead(uint64_t physical);

// Keyboard on slot 0, logging handlers on 1 to 3; writes logged on 0 to 2.
void mmu_InstallSlotHandlers();
// Every handler back to the default one.
void mmu_ResetSlots();
