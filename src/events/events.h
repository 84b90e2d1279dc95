// Event queues between the main thread (which fills them) and the program and
// core threads (which take from them). Each queue has a lock of its own and a
// pending flag that the run loops read without a lock after every instruction.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "events/event_types.h"
#include "events/events_state.h"

// Appending sets the queue's pending flag.
void t_QueueEvent(t_Queue queue, const t_Event& event);
void t_QueueMenuEvent(const t_MenuEvent& event);

// Takes the oldest event into the current record. False (and nothing taken)
// when the queue is empty, whatever the pending flag said.
bool t_TakeEvent(t_Queue queue);
bool t_TakeMenuEvent();

// Takes the oldest mouse event of window w (the current mouse event); false if none.
bool t_TakeMouseEventOf(uint8_t window);

size_t t_QueueLength(t_Queue queue);
// Copies the newest queued event without taking it; false when the queue is empty.
bool t_NewestEvent(t_Queue queue, t_Event& event);
bool t_NewestMenuEvent(t_MenuEvent& event);
// Empties one queue and clears its flag (the output pause drops typed keys).
void t_ClearQueue(t_Queue queue);
size_t t_MenuQueueLength();
// Drops every queued menu event of that item; the others keep their order.
void t_DropMenuEvents(std::string_view item);

// Blocks until one of the pending flags in mask is set (T_PENDING_... bits):
// the line editors wait here for keys and events instead of polling.
void t_WaitForEvents(uint8_t mask);

// The end of the keys: a script's input has run out, so no key follows those
// queued. Setting it wakes the waiters for a key; t_ResetEvents clears it.
void t_SetKeysEnded(bool ended);
// True once the keys have ended and the queued ones are taken: whoever waits
// for a key now waits for nothing.
bool t_KeysEnded();
// Blocks until a key is queued or the keys have ended.
void t_WaitForKey();

// The run and monitor loops' service of the mouse queue: take one event and,
// when it asks for it, hide its window through t_CloseBoxAction
// (events_state.h).
void t_ServeMouseQueue();
// The run loops' service between two instructions (the processor's event
// hook): one menu event to the menu handler, one mouse event.
void t_ServeRunLoopEvents(void (*menu)());

// Empties every queue, clears the flags and the current events.
void t_ResetEvents();
