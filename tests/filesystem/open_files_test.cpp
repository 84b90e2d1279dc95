/*
 * Runs the guest's file services on real files in a temporary folder and checks the result pair,
 * the error code, the log and the file table after the calls. Opening a file fills the Buffer of
 * its handle; reads, writes, searches and size changes then work on that buffer at Position, and
 * the disk sees a change only at a flush or close of a writable handle. Names, numbers and texts
 * travel as guest strings with a length byte in front, so str() must place an argument before the
 * service runs and guest() reads an answer afterwards.
 */
#include <filesystem>

#include "fs_fixture.h"

namespace fs = std::filesystem;

using OpenFiles = FileSystemTest;

namespace {

// The order is Ok, then Eof. A call that succeeds and leaves the position at the end gives both,
// which the tests write out as {true, true}.
FSResult ok() { return {true, false}; }
FSResult eof() { return {false, true}; }
// A refusal that has nothing to do with the end of the file; the reason is then in the error code.
FSResult neither() { return {false, false}; }

void expect(FSResult got, FSResult want, const char* what) {
  EXPECT_EQ(got.Ok, want.Ok) << what;
  EXPECT_EQ(got.Eof, want.Eof) << what;
}

}  // namespace

TEST_F(OpenFiles, OpenCloseAndHandleErrors) {
  make("a.txt", "AB");
  // There are 16 handles, 0 to 15, and larger numbers wrap around: 21 - 16 = 5.
  EXPECT_TRUE(FSOpen(21, 1, str("a.txt")));  // handle 21 is handle 5
  EXPECT_TRUE(cpu_FileTable[5].FileIsOpen);
  EXPECT_EQ(cpu_FileTable[5].Position, 0);
  EXPECT_TRUE(logged("FSOpen: File \u201Ea.txt\u201C opened as #5."));
  // The refusal must leave the first opening intact; the close further down still finds handle 5
  // open.
  EXPECT_FALSE(FSOpen(5, 1, str("a.txt")));
  EXPECT_EQ(error(), 19);
  EXPECT_TRUE(logged("FSOpen: File #5 is already open."));

  EXPECT_FALSE(FSOpen(1, 1, str("none")));
  EXPECT_EQ(error(), 6);
  EXPECT_TRUE(logged("FSOpen: File \u201Enone\u201C does not exist."));
  // A folder is answered like a missing file, with error 6.
  fs::create_directory(at("Folder"));
  EXPECT_FALSE(FSOpen(1, 1, str("Folder")));
  EXPECT_EQ(error(), 6);

  EXPECT_TRUE(FSClose(5));
  EXPECT_TRUE(logged("FSClose: File #5 closed."));
  EXPECT_FALSE(cpu_FileTable[5].FileIsOpen);

  // Every service on a closed handle: error 20 and its own name in the log.
  struct Closed { const char* name; std::function<bool()> call; };
  const Closed closed[] = {
      {"FSClose", [] { return FSClose(5); }},
      {"FSFlush", [] { return FSFlush(5); }},
      {"FSGetInfo", [] { return FSGetInfo(5, 129, kAnswer).Ok; }},
      {"FSSetInfo", [] { return FSSetInfo(5, 129, kAnswer).Ok; }},
      {"FSReadByte", [] { return FSReadByte(5).Ok; }},
      {"FSWriteByte", [] { return FSWriteByte(5, 1).Ok; }},
      {"FSInsertBytes", [] { return FSInsertBytes(5, 1, 1).Ok; }},
      {"FSDeleteBytes", [] { return FSDeleteBytes(5, 1).Ok; }},
      {"FSReadStr", [] { return FSReadStr(5, 0, kAnswer).Ok; }},
      {"FSWriteStr", [] { return FSWriteStr(5, kName).Ok; }},
      {"FSInsertStr", [] { return FSInsertStr(5, kName).Ok; }},
      {"FSSearchStr", [] { return FSSearchStr(5, kName).Ok; }},
  };
  for (const Closed& c : closed) {
    // Cleared before each call, so the 20 has to come from this service and not from the one
    // before. The log is not cleared, but each message starts with the service's own name.
    FSErrorCode = 0;
    EXPECT_FALSE(c.call()) << c.name;
    EXPECT_EQ(error(), 20) << c.name;
    EXPECT_TRUE(logged(std::string(c.name) + ": File #5 is not open.")) << c.name;
  }
}

TEST_F(OpenFiles, FreeHandles) {
  make("a");
  EXPECT_TRUE(FSOpen(0, 0, str("a")));
  // The number of the lowest free handle is stored at guest address 0. With handle 0 in use that
  // is 1.
  EXPECT_TRUE(FSFreNextBuf());
  EXPECT_EQ(mmu_GetByte(0, true), 1);
  FSClose(0);
  // The same file may be open on several handles at once, so one file is enough to use up 1 to 15.
  for (int h = 1; h < 16; ++h) ASSERT_TRUE(FSOpen(h, 0, str("a")));
  EXPECT_FALSE(FSFreNextBuf());  // handle 0 is free but never handed out
  // A stored 0 means that no handle was found, so handle 0 could not be told from a failure.
  EXPECT_EQ(mmu_GetByte(0, true), 0);
  EXPECT_EQ(error(), 21);
  EXPECT_TRUE(logged("FSFreNextBuf: No free buffer."));
}

TEST_F(OpenFiles, BytesAndSizes) {
  make("empty");
  ASSERT_TRUE(FSOpen(1, 1, str("empty")));
  // Writing a byte replaces the one at the position and never appends; in an empty file position 0
  // is already the end.
  expect(FSWriteByte(1, 'x'), eof(), "write on an empty file");
  EXPECT_EQ(error(), 23);
  EXPECT_TRUE(logged("FSWriteByte: End of file."));
  // Type 129 is the size, given as decimal text. Growing the buffer fills it with blanks.
  expect(FSSetInfo(1, 129, str("10", kAnswer)), ok(), "size 10");
  EXPECT_EQ(cpu_FileTable[1].Buffer.Elements, std::vector<uint8_t>(10, ' '));
  expect(FSWriteByte(1, 'x'), ok(), "write the first blank");
  // Starting with x and 9 blanks at position 1, three dashes go in and the position moves to 4.
  // Deleting two bytes takes blanks behind it and leaves the position alone, so 10 + 3 - 2 = 11
  // bytes remain.
  expect(FSInsertBytes(1, 3, '-'), ok(), "insert");
  expect(FSDeleteBytes(1, 2), ok(), "delete");
  EXPECT_EQ(cpu_FileTable[1].Position, 4);
  expect(FSSetInfo(1, 130, str("0", kAnswer)), ok(), "position 0");
  expect(FSReadByte(1), ok(), "read");
  EXPECT_EQ(mmu_GetByte(1, true), 'x');
  EXPECT_TRUE(FSClose(1));
  EXPECT_EQ(content("empty"), "x---" + std::string(7, ' '));

  // Reading past the end stores 0 first.
  make("one", "Q");
  ASSERT_TRUE(FSOpen(2, 0, str("one")));
  expect(FSReadByte(2), ok(), "read Q");
  // A value other than 0 at the address where FSReadByte puts its byte, so that the stored 0 can
  // be seen.
  mmu_SetByte(1, 0x55, true);
  expect(FSReadByte(2), eof(), "read past the end");
  EXPECT_EQ(mmu_GetByte(1, true), 0);
  expect(FSDeleteBytes(2, 1), eof(), "delete at the end");
  expect(FSInsertBytes(2, 1, 1), eof(), "insert at the end");
}

TEST_F(OpenFiles, InfoTypes) {
  make("ten", "0123456789");
  ASSERT_TRUE(FSOpen(3, 1, str("ten")));
  expect(FSGetInfo(3, 129, kAnswer), ok(), "size");
  EXPECT_EQ(guest(), "10");
  expect(FSGetInfo(3, 1, kAnswer), ok(), "name");
  EXPECT_EQ(guest(), "ten");
  expect(FSGetInfo(3, 131, kAnswer), ok(), "open flag");
  // The flag is answered as a long and not as a guest string, so guest() cannot be used on it.
  EXPECT_EQ(mmu_GetLong(kAnswer, true), 0x01FFFFFF);
  // Type 0 and the unknown type 200 are told apart by their errors, 7 and 8. The unknown type also
  // clears the answer to 0.
  expect(FSGetInfo(3, 0, kAnswer), neither(), "catalog type 0");
  EXPECT_EQ(error(), 7);
  expect(FSGetInfo(3, 200, kAnswer), neither(), "type 200");
  EXPECT_EQ(error(), 8);
  EXPECT_EQ(mmu_GetLong(kAnswer, true), 0);
  EXPECT_TRUE(logged("FSGetInfo: Illegal info type #200."));

  // A position past the end is not an error: it is cut back to the size, here 10, and Eof is set
  // beside Ok.
  expect(FSSetInfo(3, 130, str("9999", kAnswer)), {true, true}, "position past the end");
  EXPECT_EQ(cpu_FileTable[3].Position, 10);
  expect(FSGetInfo(3, 128, kAnswer), {true, true}, "at the end");
  expect(FSGetInfo(3, 130, kAnswer), {true, true}, "position");
  EXPECT_EQ(guest(), "10");

  // These types can be asked for but not set and give error 9, while the unknown type 133 below
  // gives 8.
  struct ReadOnly { int64_t type; const char* message; };
  const ReadOnly fixed[] = {{128, "FSSetInfo: Position is EOF info for file #3 is read-only."},
                            {131, "FSSetInfo: FileIsOpen info for file #3 is read-only."},
                            {132, "FSSetInfo: BufferModified info for file #3 is read-only."},
                            {5, "FSSetInfo: Catalog info for file #3 is read-only."}};
  for (const ReadOnly& r : fixed) {
    expect(FSSetInfo(3, r.type, kAnswer), neither(), r.message);
    EXPECT_EQ(error(), 9);
    EXPECT_TRUE(logged(r.message)) << r.message;
  }
  expect(FSSetInfo(3, 133, kAnswer), neither(), "set type 133");
  EXPECT_EQ(error(), 8);

  // A negative position is refused and the position stays.
  expect(FSSetInfo(3, 130, str("-5", kAnswer)), neither(), "negative position");
  EXPECT_EQ(error(), 9);
  EXPECT_EQ(cpu_FileTable[3].Position, 10);

  // A refused size leaves the buffer and its modified flag alone, so closing
  // writes nothing back; the guest cannot make the host allocate without limit.
  struct Refused { std::string size; const char* message; };
  // One size below the allowed range and one just above it. The second message is compared only up
  // to the number, which depends on the limit.
  const Refused refused[] = {{"-3", "FSSetInfo: Size -3 for file #3 is negative."},
                             {std::to_string(f_FileSizeLimit + 1), "FSSetInfo: Size "}};
  for (const Refused& r : refused) {
    expect(FSSetInfo(3, 129, str(r.size, kAnswer)), neither(), r.size.c_str());
    EXPECT_EQ(error(), 9) << r.size;
    EXPECT_TRUE(logged(r.message)) << r.size;
    EXPECT_EQ(cpu_FileTable[3].Buffer.Elements.size(), 10u) << r.size;
    // Moving the position earlier did not count as a change either, so the flag is still false
    // here.
    EXPECT_FALSE(cpu_FileTable[3].BufferModified) << r.size;
  }

  // Cutting the file is a change that reaches the file.
  expect(FSSetInfo(3, 129, str("4", kAnswer)), ok(), "cut");
  EXPECT_TRUE(FSClose(3));
  EXPECT_EQ(content("ten"), "0123");
}

TEST_F(OpenFiles, ARefusedSizeKeepsTheFile) {
  make("six", "abcdef");
  ASSERT_TRUE(FSOpen(2, 1, str("six")));
  expect(FSSetInfo(2, 129, str("-1", kAnswer)), neither(), "negative size");
  // The close succeeds because nothing is waiting to be written after the refusal.
  EXPECT_TRUE(FSClose(2));
  EXPECT_EQ(content("six"), "abcdef");
}

TEST_F(OpenFiles, Strings) {
  // 306 bytes: six with a return and a tab among them, then 300 times L, more than one guest
  // string can hold.
  make("lines", "AB\rC\tD" + std::string(300, 'L'));
  ASSERT_TRUE(FSOpen(4, 1, str("lines")));
  // The second argument is the byte that ends the string. It is skipped but not stored: two
  // letters and the return bring the position to 3.
  expect(FSReadStr(4, 13, kAnswer), ok(), "to CR");
  EXPECT_EQ(guest(), "AB");
  EXPECT_EQ(cpu_FileTable[4].Position, 3);
  // With 0 as the end byte a control character ends the string, here the tab.
  expect(FSReadStr(4, 0, kAnswer), ok(), "to a control character");
  EXPECT_EQ(guest(), "C");
  // The length byte allows 255 characters: D and 254 of the 300 L. The next read gets the
  // remaining 46, and reaching the end of the file while reading is still a success.
  expect(FSReadStr(4, 0, kAnswer), ok(), "300 bytes");
  EXPECT_EQ(guest(), "D" + std::string(254, 'L'));
  expect(FSReadStr(4, 0, kAnswer), ok(), "the rest");
  EXPECT_EQ(guest(), std::string(46, 'L'));
  // A wrong length is put there first, to show that a read at the end stores an empty string.
  mmu_SetByte(kAnswer, 9, true);
  expect(FSReadStr(4, 0, kAnswer), eof(), "at the end");
  EXPECT_EQ(guest(), "");

  // Search, overwrite, insert.
  FSSetInfo(4, 130, str("0", kAnswer));
  // A search moves the position to the start of the match, not behind it.
  expect(FSSearchStr(4, str("C")), ok(), "search C");
  EXPECT_EQ(cpu_FileTable[4].Position, 3);
  // Not found gives Eof with error code 0 and does not move the position, so the write that
  // follows still starts at 3.
  expect(FSSearchStr(4, str("Z")), eof(), "search missing");
  EXPECT_EQ(error(), 0);
  // xy replaces C and the tab at 3 and 4, then ++ is inserted at 5 and pushes D back. The position
  // ends behind the insertion, at 7.
  expect(FSWriteStr(4, str("xy")), ok(), "write");
  expect(FSInsertStr(4, str("++")), ok(), "insert");
  EXPECT_EQ(cpu_FileTable[4].Position, 7);
  std::string buffer(cpu_FileTable[4].Buffer.Elements.begin(), cpu_FileTable[4].Buffer.Elements.end());
  EXPECT_EQ(buffer.substr(0, 9), "AB\rxy++DL");

  // A string that ends on the last byte is found.
  FSSetInfo(4, 130, str(std::to_string(buffer.size() - 10), kAnswer));
  // The buffer now has 308 bytes and the search starts at 298, so the only match is right there
  // and uses the very last byte.
  expect(FSSearchStr(4, str(std::string(10, 'L'))), ok(), "search at the end");
  EXPECT_EQ(cpu_FileTable[4].Position, int64_t(buffer.size()) - 10);

  // Writing past the end grows the buffer; starting at the end does not.
  FSSetInfo(4, 130, str(std::to_string(buffer.size() - 1), kAnswer));
  // The write starts on the last byte: E replaces it, N and D are appended, and the buffer grows
  // by two. The position is then at the new end, where the next write is refused.
  expect(FSWriteStr(4, str("END")), ok(), "write past the end");
  EXPECT_EQ(cpu_FileTable[4].Buffer.Elements.size(), buffer.size() + 2);
  expect(FSWriteStr(4, str("X")), eof(), "write at the end");
  EXPECT_TRUE(logged("FSWriteStr: End of file."));
  expect(FSSearchStr(4, str("X")), eof(), "search at the end");
  // A search that starts at the end reports 23, unlike one that merely finds nothing.
  EXPECT_EQ(error(), 23);
}

TEST_F(OpenFiles, ReadOnlyHandlesNeverWrite) {
  make("r", "abc");
  ASSERT_TRUE(FSOpen(1, 0, str("r")));
  // A handle opened with 0 still lets the guest change its buffer. The flush refuses to write it,
  // and the close succeeds and drops the change.
  expect(FSWriteByte(1, 'X'), ok(), "change the buffer");
  EXPECT_FALSE(FSFlush(1));
  EXPECT_EQ(error(), 10);
  EXPECT_TRUE(logged("FSFlush: File #1 is locked."));
  EXPECT_TRUE(FSClose(1));
  EXPECT_EQ(content("r"), "abc");

  ASSERT_TRUE(FSOpen(1, 1, str("r")));
  // With nothing to write, a flush is a success and only leaves a note in the log.
  EXPECT_TRUE(FSFlush(1));
  EXPECT_TRUE(logged("FSFlush: File #1 was not modified."));
  FSClose(1);

  // A locked file stays read-only whatever the guest asks for.
  lockfile(at("r"), true);
  // Asking for write access to a locked file does not make the opening fail; the handle is
  // read-only and the flush below is what reports it.
  ASSERT_TRUE(FSOpen(1, 1, str("r")));
  FSWriteByte(1, 'X');
  EXPECT_FALSE(FSFlush(1));
  EXPECT_EQ(error(), 10);
}

TEST_F(OpenFiles, FailedWriteBackKeepsTheData) {
  make("w", "abc");
  ASSERT_TRUE(FSOpen(1, 1, str("w")));
  // The change has to come before the lock: the handle is writable and the buffer modified when
  // the write to disk fails.
  FSWriteByte(1, 'X');
  lockfile(at("w"), true);  // locked by someone else while open
  EXPECT_FALSE(FSFlush(1));
  EXPECT_EQ(error(), 10);
  EXPECT_TRUE(cpu_FileTable[1].BufferModified);
  // A close that cannot write keeps the handle open with its data and its modified flag, so the
  // guest can try again. After the unlock below the same call succeeds.
  EXPECT_FALSE(FSClose(1));
  EXPECT_TRUE(cpu_FileTable[1].FileIsOpen);
  EXPECT_EQ(cpu_FileTable[1].Buffer.Elements[0], 'X');

  lockfile(at("w"), false);
  EXPECT_TRUE(FSClose(1));
  EXPECT_TRUE(logged("FSClose: File #1 flushed."));
  EXPECT_EQ(content("w"), "Xbc");
}

// Files read and written back unchanged keep their bytes, whatever they hold.
TEST_F(OpenFiles, UnchangedFilesKeepTheirBytes) {
  const std::string esc = "\x1B";
  struct Case { const char* name; std::string bytes; };
  // The second case contains bytes that look like the buffer's own escape for a character, and
  // they must not turn into that character. The last one needs its explicit length because of the
  // zero byte inside.
  const Case cases[] = {
      {"utf8", "Gr\u00FC\u00DFe \u20AC \u263A \U0001F600 \u4E2D\u6587\r\n"},
      {"escape-like", esc + "0041\x1D and " + esc + " alone"},
      {"mac roman", "caf\x8E \xA5 \xDB"},  // not UTF-8: é, •, €
      {"control", std::string("a\0b\x7F", 4)},
  };
  for (const Case& c : cases) {
    make(c.name, c.bytes);
    ASSERT_TRUE(FSOpen(1, 1, str(c.name))) << c.name;
    // Mark the buffer changed without changing it: write its first byte again.
    uint8_t first = cpu_FileTable[1].Buffer.Elements[0];
    expect(FSWriteByte(1, first), ok(), c.name);
    EXPECT_TRUE(FSFlush(1)) << c.name;
    EXPECT_TRUE(FSClose(1)) << c.name;
    EXPECT_EQ(content(c.name), c.bytes) << c.name;
  }
  // Characters above U+00FF are escapes in the buffer, and a line read and
  // written back with the string services keeps them.
  make("line", "\u263A\u00E4\r");
  ASSERT_TRUE(FSOpen(2, 1, str("line")));
  // U+263A becomes $1B, its four hex digits and $1D, whereas U+00E4 fits into one byte and stays
  // $E4. The return is the last byte.
  std::vector<uint8_t> expected{0x1B, '2', '6', '3', 'A', 0x1D, 0xE4, 13};
  EXPECT_EQ(cpu_FileTable[2].Buffer.Elements, expected);
  expect(FSReadStr(2, 13, kAnswer), ok(), "read the line");
  // The number goes to kName2 because kAnswer still holds the line that is written back next.
  FSSetInfo(2, 130, str("0", kName2));
  // The string was read without its return, so writing it from position 0 covers seven bytes and
  // leaves the return in the file untouched.
  expect(FSWriteStr(2, kAnswer), ok(), "write it back");
  EXPECT_TRUE(FSClose(2));
  EXPECT_EQ(content("line"), "\u263A\u00E4\r");
}
