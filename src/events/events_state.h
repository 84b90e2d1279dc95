// The event queues' mutable process-wide state outside the queues. The main
// thread (and the command line's key reader) fills the queues and sets the
// pending flags; the program and core threads take events and clear them. The
// flags are bits of one atomic word, read without a lock after every
// instruction; each queue and its lock stay file-local in events.cpp.
#pragma once

#include <cstdint>

#include "events/event_types.h"

// Whether each queue (probably) holds events.
extern t_PendingFlag t_KeyPending;
extern t_PendingFlag t_MousePending;
extern t_PendingFlag t_MenuPending;
extern t_PendingFlag t_FilePending;

// The last event taken of each kind. Only the taking thread writes them.
extern t_Event t_CurrentKeyEvent;
extern t_Event t_CurrentMouseEvent;
extern t_Event t_CurrentFileEvent;
extern t_MenuEvent t_CurrentMenuEvent;

// What a close box does; the window operations install the real action once,
// when the window table is set up.
extern void (*t_CloseBoxAction)(uint8_t window);
