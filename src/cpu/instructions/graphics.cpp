// The graphics unit: GPUSET, GPUGET and the drawing commands on guest window
// 0, through the installed unit (cpu/graphics_unit.h). Every command first
// needs window 0 initialised (GPU Exception otherwise).
#include <atomic>

#include "cpu/graphics_unit.h"
#include "cpu/handlers.h"

using namespace cpu68;

namespace {

// Installed at start-up; a core that finds none raises GPU Exception.
std::atomic<const cpu68_GraphicsUnit*> installed{nullptr};

// A missing unit and one that is not ready look the same to callers: both give nullptr, which they
// turn into GPU Exception. Each command calls this once and keeps the pointer, so an install in
// the middle of an instruction cannot switch units under it.
const cpu68_GraphicsUnit* ready_unit() {
  const cpu68_GraphicsUnit* unit = installed.load(std::memory_order_relaxed);
  return unit && unit->Ready() ? unit : nullptr;
}

// The unit is checked before any operand is decoded, so GPU Exception takes precedence over an
// operand error.
void op_gpuset() {
  const cpu68_GraphicsUnit* unit = ready_unit();
  if (!unit) return raise(CPU68_GPU_EXCEPTION);
  Operand<SIZE_X, ACCESS_SOURCE> v;
  // An address operand: the register number is the effective address itself, not the value stored
  // there.
  Operand<SIZE_X, ACCESS_ADDRESS> n;
  if (!open_operands<FirstEA::AtPC>(supervisor(), v, n)) return;
  if (!unit->SetRegister(static_cast<uint64_t>(n.Location), v.Value)) raise(CPU68_GPU_EXCEPTION);
}

void op_gpuget() {
  const cpu68_GraphicsUnit* unit = ready_unit();
  if (!unit) return raise(CPU68_GPU_EXCEPTION);
  bool sup = supervisor();
  Operand<SIZE_X, ACCESS_ADDRESS> n;
  Operand<SIZE_X, ACCESS_DESTINATION> dst;
  if (!open_operands<FirstEA::AtPC>(sup, n, dst)) return;
  uint64_t v;
  // A refused register number ends the instruction before the write, so the destination and the
  // flags stay as they were.
  if (!unit->GetRegister(static_cast<uint64_t>(n.Location), v)) return raise(CPU68_GPU_EXCEPTION);
  raise(write_nz<SIZE_X>(v, dst.Location, sup));
}

// Decodes Count source operands of Size after the first-operand rule; the
// unit, or nullptr (after raising) when the window is not ready or an operand fails.
template <int Size, int Count>
const cpu68_GraphicsUnit* sources(uint64_t (&values)[Count], bool sup) {
  const cpu68_GraphicsUnit* unit = ready_unit();
  if (!unit) {
    raise(CPU68_GPU_EXCEPTION);
    return nullptr;
  }
  for (int i = 0; i < Count; ++i) {
    // Operands are decoded in instruction order, the first by its own rule. After a failure the
    // later values are unset, so callers must test the returned pointer before they use the array.
    cpu68_EA ea = i == 0 ? decode_first_extended(Size, ACCESS_SOURCE, sup) : decode_next<Size, ACCESS_SOURCE>(sup);
    if (ea.Error != 0) {
      raise(ea.Error);
      return nullptr;
    }
    values[i] = ea.Value;
  }
  return unit;
}

// Call this after sources(), since it decodes the operand that follows the last one read. Returns
// 0 or the error to raise; the caller does the raising.
template <int Size>
int64_t destination(bool sup, int64_t& location) {
  cpu68_EA dst = decode_next<Size, ACCESS_DESTINATION>(sup);
  location = dst.Location;
  return dst.Error;
}

// Keeps the low byte as a number from 0 to 255, never negative: 0x141 gives 65 and -1 gives 255.
int64_t byte(uint64_t v) { return static_cast<int64_t>(v & 0xFF); }
int64_t word(uint64_t v) { return static_cast<int64_t>(v & 0xFFFF); }

void op_gpucset() {
  bool sup = supervisor();
  uint64_t v[3];
  const cpu68_GraphicsUnit* unit = sources<SIZE_B>(v, sup);
  if (!unit) return;
  // The character is checked unmasked, unlike the coordinates: 0x141 raises here instead of being
  // cut down to 0x41.
  if (v[0] > 255) return raise(CPU68_GPU_EXCEPTION);
  unit->PutCharacterAt(static_cast<uint8_t>(v[0]), byte(v[1]), byte(v[2]));
  // Nothing is stored for the guest; writing to the scratch location sets N and Z from the
  // character, as TST does.
  raise(write_nz<SIZE_B>(v[0], CPU68_LOC_SCRATCH, sup));
}

void op_gpucget() {
  bool sup = supervisor();
  uint64_t v[2];
  const cpu68_GraphicsUnit* unit = sources<SIZE_B>(v, sup);
  if (!unit) return;
  int64_t location;
  // The destination is decoded before the screen is read, so a bad one ends the instruction first.
  if (int64_t e = destination<SIZE_B>(sup, location)) return raise(e);
  const int64_t code = unit->CharacterAt(byte(v[0]), byte(v[1]));
  // A result outside 0 to 255 is stored as 255, so -1 reads as 255 while 65 stays 65.
  raise(write_nz<SIZE_B>(static_cast<uint64_t>(code < 0 || code > 255 ? 255 : code), location, sup));
}

void op_gpuchar() {
  bool sup = supervisor();
  uint64_t v[1];
  const cpu68_GraphicsUnit* unit = sources<SIZE_B>(v, sup);
  if (!unit) return;
  if (v[0] > 255) return raise(CPU68_GPU_EXCEPTION);
  unit->Print(static_cast<uint8_t>(v[0]));
  raise(write_nz<SIZE_B>(v[0], CPU68_LOC_SCRATCH, sup));
}

void op_gpucrsr() {
  const cpu68_GraphicsUnit* unit = ready_unit();
  if (!unit) return raise(CPU68_GPU_EXCEPTION);
  unit->DrawCursor();
}

void op_gpucplot() {
  uint64_t v[2];
  const cpu68_GraphicsUnit* unit = sources<SIZE_B>(v, supervisor());
  // On nullptr sources() has already raised, so raising again here would be wrong.
  if (unit) unit->PlotCell(byte(v[0]), byte(v[1]));
}

// GPUCHLIN (x1, x2, y) and GPUCVLIN (y1, y2, x): a run of low-resolution points.
template <bool Horizontal>
void op_gpuc_run() {
  uint64_t v[3];
  const cpu68_GraphicsUnit* unit = sources<SIZE_B>(v, supervisor());
  if (!unit) return;
  // Both ends are included: 3 to 5 plots three points, while 5 to 3 plots none. The 64-bit counter
  // can pass 255, so a run ending there still stops.
  for (int64_t i = byte(v[0]); i <= byte(v[1]); ++i)
    Horizontal ? unit->PlotCell(i, byte(v[2])) : unit->PlotCell(byte(v[2]), i);
}

void op_gpucscrn() {
  bool sup = supervisor();
  uint64_t v[2];
  const cpu68_GraphicsUnit* unit = sources<SIZE_B>(v, sup);
  if (!unit) return;
  int64_t location;
  if (int64_t e = destination<SIZE_B>(sup, location)) return raise(e);
  const int64_t colour = unit->CellColour(byte(v[0]), byte(v[1]));
  // Only colours 0 to 15 pass through; other results become 255, which cannot be mistaken for a
  // colour.
  raise(write_nz<SIZE_B>(static_cast<uint64_t>(colour >= 0 && colour < 16 ? colour : 255), location, sup));
}

// The shape is fixed at compile time, so this one body serves all the bindings from GPUPLOT to
// GPUFOVAL.
template <cpu68_GraphicsShape Shape>
void op_draw() {
  uint64_t v[2];
  const cpu68_GraphicsUnit* unit = sources<SIZE_W>(v, supervisor());
  if (unit) unit->Draw(Shape, word(v[0]), word(v[1]));
}

void op_gpuscrn() {
  bool sup = supervisor();
  uint64_t v[2];
  // Word-sized coordinates keep 300 as 300, where the byte-sized commands would see 44.
  const cpu68_GraphicsUnit* unit = sources<SIZE_W>(v, sup);
  if (!unit) return;
  int64_t location;
  if (int64_t e = destination<SIZE_W>(sup, location)) return raise(e);
  const int64_t colour = unit->PixelColour(word(v[0]), word(v[1]));
  raise(write_nz<SIZE_B>(static_cast<uint64_t>(colour >= 0 && colour < 16 ? colour : 255), location, sup));
}

}  // namespace

// Stores the pointer, not a copy, so the unit must outlive its use; nullptr makes the commands
// raise GPU Exception. The relaxed store orders no other memory, so the unit must be set up before
// cores run.
void cpu68_InstallGraphicsUnit(const cpu68_GraphicsUnit* unit) { installed.store(unit, std::memory_order_relaxed); }

const cpu68_Binding cpu68_BindGpuset{"GPUSET", {op_gpuset}};
const cpu68_Binding cpu68_BindGpuget{"GPUGET", {op_gpuget}};
const cpu68_Binding cpu68_BindGpucset{"GPUCSET", {op_gpucset}};
const cpu68_Binding cpu68_BindGpucget{"GPUCGET", {op_gpucget}};
const cpu68_Binding cpu68_BindGpuchar{"GPUCHAR", {op_gpuchar}};
const cpu68_Binding cpu68_BindGpucrsr{"GPUCRSR", {op_gpucrsr}};
const cpu68_Binding cpu68_BindGpucplot{"GPUCPLOT", {op_gpucplot}};
const cpu68_Binding cpu68_BindGpuchlin{"GPUCHLIN", {op_gpuc_run<true>}};
const cpu68_Binding cpu68_BindGpucvlin{"GPUCVLIN", {op_gpuc_run<false>}};
const cpu68_Binding cpu68_BindGpucscrn{"GPUCSCRN", {op_gpucscrn}};
const cpu68_Binding cpu68_BindGpuplot{"GPUPLOT", {op_draw<cpu68_GraphicsShape::Plot>}};
const cpu68_Binding cpu68_BindGpuline{"GPULINE", {op_draw<cpu68_GraphicsShape::Line>}};
const cpu68_Binding cpu68_BindGpurect{"GPURECT", {op_draw<cpu68_GraphicsShape::Rect>}};
const cpu68_Binding cpu68_BindGpufrect{"GPUFRECT", {op_draw<cpu68_GraphicsShape::FilledRect>}};
const cpu68_Binding cpu68_BindGpuoval{"GPUOVAL", {op_draw<cpu68_GraphicsShape::Oval>}};
const cpu68_Binding cpu68_BindGpufoval{"GPUFOVAL", {op_draw<cpu68_GraphicsShape::FilledOval>}};
const cpu68_Binding cpu68_BindGpuscrn{"GPUSCRN", {op_gpuscrn}};
