/*
 * Hands opened documents to the program as events on the File queue, carrying the path and file
 * kind but not the contents. A replaceable hook, guarded by a mutex, then runs on a background
 * thread. Requests to exchange document data directly are logged and refused.
 */
#include "startup/shell/document.h"

#include <mutex>

#include "events/events.h"
#include "terminal/window.h"
#include "utilities/files.h"
#include "utilities/log.h"
#include "utilities/threads.h"

namespace {

std::mutex hook_lock;
std::function<void()> file_hook;

}  // namespace

void shell_PostFileEvent(std::string_view path) {
  t_Event event;
  event.Kind = 4;
  event.Index = 0;
  event.Description = std::string(path);
  event.Value = filekind(path);
  event.Time = t_AbsoluteMilliseconds();
  t_QueueEvent(t_Queue::File, event);
  startbackground([] {
    if (threadnumber() >= 3) setthreadname("t_StartEventFile");
    // The hook is copied under the lock and called outside it, so it may itself call
    // shell_SetFileHook without a deadlock.
    std::function<void()> hook;
    {
      std::lock_guard guard(hook_lock);
      hook = file_hook;
    }
    if (hook) hook();
  });
}

int64_t shell_DocumentReadFromPath(std::string_view path) {
  // An empty path queues nothing and starts no hook.
  if (path.empty()) return shell_DocumentError;
  shell_PostFileEvent(path);
  return 0;
}

int64_t shell_DocumentData(std::string_view type) {
  logline("dataOfType", "Type = '" + std::string(type) + "'");
  return shell_DocumentError;
}

int64_t shell_DocumentReadFromData(std::string_view type, int64_t length) {
  logline("readFromData", "Type = '" + std::string(type) + "', Length = " + std::to_string(length));
  return shell_DocumentError;
}

void shell_SetFileHook(std::function<void()> hook) {
  std::lock_guard guard(hook_lock);
  file_hook = std::move(hook);
}

void shell_ResetFileHook() { shell_SetFileHook(nullptr); }
