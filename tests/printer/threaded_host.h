// A host whose main thread is a thread of its own, as on the desktop: posted
// work runs there in order; everything else is the null host's answer.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "host/host.h"

class ThreadedHost final : public host_NullHost {
 public:
  ThreadedHost() : main_([this] { Loop(); }) {}
  ~ThreadedHost() override {
    {
      std::lock_guard g(lock_);
      stop_ = true;
    }
    wake_.notify_all();
    main_.join();
  }
  bool IsMainThread() override { return std::this_thread::get_id() == main_.get_id(); }
  // Blocks the caller until the work has run. It must not be called on the main thread, which
  // would then wait for work that only it can run.
  void RunOnMainThread(const std::function<void()>& work) override {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    PostToMainThread([&] {
      work();
      // Notifying under the lock keeps the caller from returning and destroying the condition
      // variable during the call.
      std::lock_guard g(m);
      done = true;
      cv.notify_all();
    });
    std::unique_lock g(m);
    cv.wait(g, [&] { return done; });
  }
  void PostToMainThread(std::function<void()> work) override {
    {
      std::lock_guard g(lock_);
      work_.push_back(std::move(work));
    }
    wake_.notify_all();
  }
  std::thread::id MainId() const { return main_.get_id(); }

 private:
  void Loop() {
    std::unique_lock g(lock_);
    for (;;) {
      wake_.wait(g, [this] { return stop_ || !work_.empty(); });
      // Stopping takes effect only once the queue is empty, so work already posted still runs.
      if (work_.empty()) return;
      auto work = std::move(work_.front());
      work_.pop_front();
      // Unlocked while working, so the work itself can post more.
      g.unlock();
      work();
      g.lock();
    }
  }
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> work_;
  bool stop_ = false;
  // Declared last, so that the lock, queue and flag exist before Loop starts.
  std::thread main_;
};
