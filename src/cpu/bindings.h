// What the instruction families offer the opcode map: a binding holds the
// handlers of one mnemonic. A map row names the binding that executes it, and
// core 0's table is filled from the rows, so a command number is written in
// the map alone.
//
// Binding a new handler: define `const cpu68_Binding cpu68_BindXyz{"XYZ",
// {op_xyz}};` in the family's file, declare it below, and name
// `&cpu68_BindXyz` in the row of XYZ in cpu/opcode_map.cpp.
#pragma once

#include <cstdint>

using cpu68_Handler = void (*)();

// A decoder of the run loop's decode cache (cpu/decode_cache.h): given the
// instruction's bytes (at least 16 readable) and the privilege, it fills the
// entry with a routine specialised for the instruction's operands and its
// length, or answers false when the shape has none (the handler runs then).
struct cpu68_Decoded;
using cpu68_Decoder = bool (*)(const uint8_t* bytes, bool supervisor, cpu68_Decoded& entry);

struct cpu68_Binding {
  // The mnemonic of the rows that may name this binding, as the map writes it.
  const char* Mnemonic;
  // Entry i serves the row whose size field (bits 7..6) is i; extended
  // commands have no size field and use entry 0. Empty entries are nullptr.
  cpu68_Handler Handlers[4];
  // Entry i decodes the rows of entry i of Handlers for the decode cache;
  // nullptr where every instruction runs its handler.
  cpu68_Decoder Decoders[4] = {};
};

// The entry of a binding that serves a command number.
constexpr int cpu68_BindingSlot(int command) { return command < 0x100 ? (command >> 6) & 3 : 0; }

// The four sizes of one operation, in binding order.
#define CPU68_SIZED(handler) \
  { handler<SIZE_B>, handler<SIZE_W>, handler<SIZE_L>, handler<SIZE_X> }

// Control
extern const cpu68_Binding cpu68_BindNop, cpu68_BindExtended;
// Move
extern const cpu68_Binding cpu68_BindMove, cpu68_BindClr, cpu68_BindTst, cpu68_BindExg, cpu68_BindSwap, cpu68_BindBswap,
    cpu68_BindExtb, cpu68_BindExtw, cpu68_BindExtl, cpu68_BindTas;
// Arithmetic
extern const cpu68_Binding cpu68_BindAdd, cpu68_BindAddc, cpu68_BindSub, cpu68_BindSubc, cpu68_BindCmp, cpu68_BindNeg;
// Logic
extern const cpu68_Binding cpu68_BindAnd, cpu68_BindOr, cpu68_BindEor;
// Branch
extern const cpu68_Binding cpu68_BindBranch, cpu68_BindDecrementBranch, cpu68_BindSet;
// Subroutine
extern const cpu68_Binding cpu68_BindJmp, cpu68_BindJsr, cpu68_BindLea, cpu68_BindLink, cpu68_BindUnlink, cpu68_BindRts,
    cpu68_BindRtd, cpu68_BindRtr;
// MoveMultiple
extern const cpu68_Binding cpu68_BindMovemStore, cpu68_BindMovemLoad;
// Exception
extern const cpu68_Binding cpu68_BindTrap, cpu68_BindStop, cpu68_BindReset, cpu68_BindRte;
// Coprocessor
extern const cpu68_Binding cpu68_BindCop;
// MulDiv
extern const cpu68_Binding cpu68_BindMuls, cpu68_BindMulu, cpu68_BindDivs, cpu68_BindDivu;
// Shift
extern const cpu68_Binding cpu68_BindAsl, cpu68_BindAsr, cpu68_BindLsr, cpu68_BindRolc, cpu68_BindRorc;
// Bit
extern const cpu68_Binding cpu68_BindBitchg, cpu68_BindBitclr, cpu68_BindBitset, cpu68_BindBittst;
// FloatingPoint
extern const cpu68_Binding cpu68_BindInttofp, cpu68_BindFptoint, cpu68_BindFpmovemStore, cpu68_BindFpmovemLoad,
    cpu68_BindFpadd, cpu68_BindFpsub, cpu68_BindFpcmp, cpu68_BindFpmul, cpu68_BindFpdiv, cpu68_BindFpmod,
    cpu68_BindFpexp, cpu68_BindFplog, cpu68_BindFpclr, cpu68_BindFptst, cpu68_BindFptrunc, cpu68_BindFpfrac,
    cpu68_BindFpabs, cpu68_BindFpneg, cpu68_BindFprecip, cpu68_BindFpsin, cpu68_BindFpcos, cpu68_BindFptan,
    cpu68_BindFpasin, cpu68_BindFpacos, cpu68_BindFpatan, cpu68_BindFpsinh, cpu68_BindFpcosh, cpu68_BindFptanh,
    cpu68_BindFpasinh, cpu68_BindFpacosh, cpu68_BindFpatanh, cpu68_BindFpsqrt, cpu68_BindFpexpn, cpu68_BindFpexp2,
    cpu68_BindFpexp10, cpu68_BindFplogn, cpu68_BindFplog2, cpu68_BindFplog10;
// MultiCore
extern const cpu68_Binding cpu68_BindCorerun, cpu68_BindCorestop, cpu68_BindCorecont, cpu68_BindCorenum,
    cpu68_BindCoresr, cpu68_BindSuspend;
// Block
extern const cpu68_Binding cpu68_BindClrblk, cpu68_BindSetblk, cpu68_BindMoveblk;
// MemoryManager
extern const cpu68_Binding cpu68_BindMmuset, cpu68_BindMmuget, cpu68_BindMmubits, cpu68_BindMmualloc,
    cpu68_BindMmuinfo;
// Clock
extern const cpu68_Binding cpu68_BindCpurev, cpu68_BindGetclock, cpu68_BindSetclock, cpu68_BindSeconds,
    cpu68_BindMillisec, cpu68_BindMicrosec, cpu68_BindNanosec, cpu68_BindRandom, cpu68_BindRandseed;
// Graphics
extern const cpu68_Binding cpu68_BindGpuset, cpu68_BindGpuget, cpu68_BindGpucset, cpu68_BindGpucget,
    cpu68_BindGpuchar, cpu68_BindGpucrsr, cpu68_BindGpucplot, cpu68_BindGpuchlin, cpu68_BindGpucvlin,
    cpu68_BindGpucscrn, cpu68_BindGpuplot, cpu68_BindGpuline, cpu68_BindGpurect, cpu68_BindGpufrect,
    cpu68_BindGpuoval, cpu68_BindGpufoval, cpu68_BindGpuscrn;
