// CLRBLK, SETBLK and MOVEBLK: not executed yet. Their map rows name
// no binding yet, so their numbers raise Illegal Instruction until this file
// offers the bindings (cpu/bindings.h).
#include "cpu/handlers.h"
