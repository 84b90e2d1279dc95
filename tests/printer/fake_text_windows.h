// Text windows as plain strings, each call counted; a window can be left out.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/text_windows.h"

// The printer thread can write a view while a test reads it, so the methods use the texts, counts
// and caller list under one mutex.
class FakeTextWindows final : public host_TextWindows {
 public:
  bool HasTextView(int window) override { return !missing.count(window); }
  std::string ViewText(int window) override {
    std::lock_guard g(lock);
    // Indexing adds an empty entry for a window never seen, so an empty map proves that no view
    // text was read or written.
    return text[window];
  }
  void SetViewText(int window, std::string_view t) override {
    std::lock_guard g(lock);
    text[window] = std::string(t);
    ++sets[window];
    callers.push_back(std::this_thread::get_id());
  }
  bool SetRulerText(int window, std::string_view t) override {
    // A window that is left out gets no ruler entry.
    if (missing.count(window)) return false;
    std::lock_guard g(lock);
    ruler[window] = std::string(t);
    return true;
  }
  void PlainTextSettings(int window) override {
    std::lock_guard g(lock);
    plain.insert(window);
  }
  int Sets(int window) {
    std::lock_guard g(lock);
    return sets[window];
  }

  std::mutex lock;
  std::set<int> missing;
  std::map<int, std::string> text, ruler;
  std::map<int, int> sets;
  std::set<int> plain;
  std::vector<std::thread::id> callers;
};
