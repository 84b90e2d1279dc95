/*
 * Exercises the thread functions with real host threads: numbering, single execution, stack sizes
 * and names. Started routines report through promises, and the test thread waits on the matching
 * future before it checks the result, which also keeps the locals they capture by reference alive.
 * The two tests that expect exact numbers call threads_Reset first, since numbering is state that
 * outlasts a single test.
 */
#include "utilities/threads.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

namespace {

// Waits for a started thread's answer; the limit only keeps a broken start from hanging the run.
template <typename T>
T await(std::future<T>& f) {
  if (f.wait_for(std::chrono::seconds(20)) != std::future_status::ready) ADD_FAILURE() << "thread never ran";
  return f.get();
}

}  // namespace

TEST(Threads, NumbersFollowStartOrder) {
  threads_Reset();
  EXPECT_EQ(threadnumber(), 1);
  std::promise<std::int64_t> program, third;
  auto program_number = program.get_future(), third_number = third.get_future();
  ASSERT_TRUE(startprocess([&] { program.set_value(threadnumber()); }, 0x40000000));
  ASSERT_TRUE(startbackground([&] { third.set_value(threadnumber()); }));
  // Both threads run at once and may ask in either order, so 2 and 3 are certain only if a number
  // is fixed when the thread is started, not when it first asks.
  EXPECT_EQ(await(program_number), 2);
  EXPECT_EQ(await(third_number), 3);
  EXPECT_EQ(threadnumber(), 1);

  // A thread that was not started here is numbered when it first asks.
  std::int64_t foreign = 0;
  std::thread([&] { foreign = threadnumber(); }).join();
  EXPECT_EQ(foreign, 4);

  threads_Init();  // a main thread exists already: nothing changes
  EXPECT_EQ(threadnumber(), 1);
}

TEST(Threads, QuickSuccessiveStartsRunEachRoutineOnce) {
  threads_Reset();
  constexpr int count = 16;
  std::atomic<int> runs[count] = {};
  std::promise<void> all_done;
  std::atomic<int> finished{0};
  std::mutex numbers_lock;
  std::set<std::int64_t> numbers;
  for (int i = 0; i < count; ++i)
    ASSERT_TRUE(startprocess(
        [&, i] {
          // The index is captured by value because the loop moves on while earlier threads still
          // run.
          runs[i].fetch_add(1);
          {
            std::lock_guard guard(numbers_lock);
            numbers.insert(threadnumber());
          }
          // fetch_add returns the old count, so only the thread that sees 15 + 1 == 16 fulfils the
          // promise; a second set_value would throw.
          if (finished.fetch_add(1) + 1 == count) all_done.set_value();
        },
        0x10000));
  auto done = all_done.get_future();
  await(done);
  for (int i = 0; i < count; ++i) EXPECT_EQ(runs[i].load(), 1) << "routine " << i;
  // Sixteen distinct numbers with 2 as the lowest and 17 as the highest leave no gap, and 1 stays
  // with the main thread.
  EXPECT_EQ(numbers.size(), std::size_t(count));
  EXPECT_EQ(*numbers.begin(), 2);
  EXPECT_EQ(*numbers.rbegin(), count + 1);
}

TEST(Threads, StackSizeIsAtLeastWhatWasAsked) {
  struct Case { std::size_t asked, at_least; };
  // The last two sizes are awkward on purpose: 1 is below any workable stack, and 0x12345 is no
  // multiple of a 4096-byte page, so rounding down would fail.
  const Case cases[] = {{0x40000000, 0x40000000}, {0x80000, 0x80000}, {1, 1}, {0x12345, 0x12345}};
  for (const auto& c : cases) {
    std::promise<std::size_t> size;
    auto got = size.get_future();
    ASSERT_TRUE(startprocess(
        [&] {
          pthread_attr_t attributes;
          std::size_t stack = 0;
          // Asks for the attributes of the running thread; on failure the size stays 0 and the
          // check fails.
          if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            pthread_attr_getstacksize(&attributes, &stack);
            pthread_attr_destroy(&attributes);
          }
          size.set_value(stack);
        },
        c.asked));
    EXPECT_GE(await(got), c.at_least) << "asked " << c.asked;
  }
  std::promise<std::size_t> background;
  auto got = background.get_future();
  ASSERT_TRUE(startbackground([&] {
    pthread_attr_t attributes;
    std::size_t stack = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
      pthread_attr_getstacksize(&attributes, &stack);
      pthread_attr_destroy(&attributes);
    }
    background.set_value(stack);
  }));
  EXPECT_GE(await(got), background_stacksize);
}

TEST(Threads, NamesAreKeptWholeAndCutForTheHost) {
  struct Case { std::string name, host; };
  // Linux keeps 15 bytes of a thread name. In the last case the third ö would take bytes 15 and
  // 16, so the host name ends after 14.
  const Case cases[] = {
      {"Main Program", "Main Program"},
      {"p_PrinterAutoUpdate", "p_PrinterAutoUp"},
      {"t_StartEventFile", "t_StartEventFil"},
      {"Fenster-Grööö", "Fenster-Gröö"},  // never cut inside a character
  };
  for (const auto& c : cases) {
    std::promise<std::pair<std::string, std::string>> names;
    auto got = names.get_future();
    ASSERT_TRUE(startbackground([&] {
      std::string before = threadname();
      setthreadname(c.name);
      char host[32] = {};
      pthread_getname_np(pthread_self(), host, sizeof host);
      names.set_value({before + "|" + threadname(), host});
    }));
    auto [kept, host] = await(got);
    EXPECT_EQ(kept, "|" + c.name);
    EXPECT_EQ(host, c.host);
  }
}
