/*
 * Checks how a document path handed to the shell becomes an event in the file queue. Each test
 * gets a folder with one small file, named after the process id so that parallel runs stay apart.
 * Opening a path queues the event and runs the file hook; saving and reading from data are turned
 * down with an error code.
 */
#include "startup/shell/document.h"

#include <atomic>
#include <filesystem>
#include <fstream>

#include "shell_fixture.h"
#include "utilities/log.h"

namespace {

class DocumentTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    folder = std::filesystem::temp_directory_path() / ("qv64_document_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "prog.obj") << "x";
  }
  void TearDown() override {
    shell_ResetFileHook();
    std::filesystem::remove_all(folder);
    ShellTest::TearDown();
  }
  std::filesystem::path folder;
};

TEST_F(DocumentTest, OpenedPathsBecomeFileEventsWithTheirKind) {
  // Kind 1 is a file, 2 a folder and 0 a path that does not exist, which is still queued and
  // returns success.
  struct Case {
    std::string path;
    int64_t kind;
  } cases[] = {{(folder / "prog.obj").string(), 1}, {folder.string(), 2}, {(folder / "fehlt").string(), 0}};
  for (const auto& c : cases) {
    ASSERT_EQ(shell_DocumentReadFromPath(c.path), 0) << c.path;
    ASSERT_TRUE(t_TakeEvent(t_Queue::File));
    EXPECT_EQ(t_CurrentFileEvent.Kind, 4);
    EXPECT_EQ(t_CurrentFileEvent.Index, 0);
    EXPECT_EQ(t_CurrentFileEvent.Description, c.path);
    EXPECT_EQ(t_CurrentFileEvent.Value, c.kind) << c.path;
    EXPECT_GT(t_CurrentFileEvent.Time, 0);
  }
}

TEST_F(DocumentTest, SameFileTwiceQueuesTwoEventsAndRunsTheHookEachTime) {
  // Atomic and awaited below, since the hook may run on another thread after the call has
  // returned.
  std::atomic<int> calls{0};
  shell_SetFileHook([&] { calls.fetch_add(1); });
  auto path = (folder / "prog.obj").string();
  shell_DocumentReadFromPath(path);
  shell_DocumentReadFromPath(path);
  EXPECT_EQ(t_QueueLength(t_Queue::File), 2u);
  EXPECT_TRUE(t_FilePending.load());
  EXPECT_TRUE(eventually([&] { return calls.load() == 2; }));
}

TEST_F(DocumentTest, EmptyPathsSavingAndDataReadsAreRefused) {
  EXPECT_EQ(shell_DocumentReadFromPath(""), shell_DocumentError);
  // An empty path is refused before anything is queued.
  EXPECT_EQ(t_QueueLength(t_Queue::File), 0u);
  log_capture_begin();
  EXPECT_EQ(shell_DocumentData("public.data"), -4);
  EXPECT_EQ(shell_DocumentReadFromData("public.data", 12), -4);
  EXPECT_EQ(log_capture_end(),
            "dataOfType: Type = 'public.data'\n"
            "readFromData: Type = 'public.data', Length = 12\n");
}

}  // namespace
