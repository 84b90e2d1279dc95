/*
 * Defines the storage declared in cpu_state.h; with static duration, the register files, handler
 * slots and counters start zeroed.
 */
#include "cpu/cpu_state.h"

#include "cpu/core0.h"

cpu68_Element cpu68_RegisterFile[CPU68_CORES][CPU68_REGISTERS];
cpu68_Handler cpu68_HandlerTable[CPU68_CORES][CPU68_COMMANDS];
int64_t cpu68_Statistics[CPU68_COMMANDS];

std::atomic<bool> cpu68_CoresAlive{false};

cpu68::DataBuffer cpu68_ReadBuffer[2];
cpu68::DataBuffer cpu68_WriteBuffer[2];

cpu68::InstructionWindow cpu68_Window;
