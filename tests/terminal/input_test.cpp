#include <thread>

#include "terminal_fixture.h"

using Input = TerminalTest;

namespace {

std::string line_input(std::string_view typed = "") { return t_InputLine(0, ":", false, typed, true, true, true); }

}  // namespace

TEST_F(Input, DeleteDropsTheLastCharacterButLeavesTheScreen) {
  open_monitor();
  t_Print(0, ":");
  keys("AB");
  key(127);
  keys("C\r");
  EXPECT_EQ(line_input(), "AC");
  EXPECT_EQ(line_text(0, 1), ":AC");
  EXPECT_EQ(t_Windows[0].TextVpos, 2);
}

TEST_F(Input, DeleteOnAnEmptyLineStartsANewPrompt) {
  open_monitor();
  t_Print(0, ":");
  key(127);
  keys("x\r");
  EXPECT_EQ(line_input(), "x");
  EXPECT_EQ(line_text(0, 2), ":x");
}

TEST_F(Input, EscapeModeRoamsAndRightArrowCopies) {
  open_monitor();
  t_Print(0, "1000.1010\r\r:");
  key(27);
  key(11);
  key(11);
  key(21);  // still escape mode: moves only
  key(27);  // leaves escape mode
  key(21);
  key(21);
  key(21);
  key(13);
  // The copies are echoed at the cursor, over the characters they copy; Return
  // then clears the rest of that line.
  EXPECT_EQ(line_input(), "00.");
  EXPECT_EQ(line_text(0, 1), "1000.");
  EXPECT_EQ(line_text(0, 3), ":");
}

TEST_F(Input, CtrlXStartsTheLineAgain) {
  open_monitor();
  t_Print(0, ":");
  keys("junk");
  key(24);
  keys("ok\r");
  EXPECT_EQ(line_input(), "ok");
  EXPECT_EQ(line_text(0, 1), ":junk\\");
  EXPECT_EQ(line_text(0, 2), ":ok");
}

TEST_F(Input, ControlCharactersShowInverse) {
  open_monitor();
  t_Print(0, ":");
  key(1);
  key(13);
  EXPECT_EQ(line_input(), "\x01");
  EXPECT_EQ(char_at(0, 2, 1), 'A');
  EXPECT_EQ(colour_at(0, 2, 1), 0x0C);
}

TEST_F(Input, MenuEventReturnsTheTextSoFar) {
  open_monitor();
  t_Print(0, ":");
  keys("10");
  t_QueueMenuEvent(t_MenuEvent{});
  std::string typed = line_input();
  EXPECT_EQ(typed, "10");
  EXPECT_EQ(t_Windows[0].TextVpos, 1);
  ASSERT_TRUE(t_TakeMenuEvent());
  keys("00\r");
  EXPECT_EQ(line_input(typed), "1000");
  EXPECT_EQ(line_text(0, 1), ":1000");
}

// The caller must know whether Return ended the line: an event queued just
// after the Return would otherwise make an entered line look unfinished.
TEST_F(Input, EnteredTellsReturnFromAnEvent) {
  open_monitor();
  t_Print(0, ":");
  keys("10\r");
  t_QueueMenuEvent(t_MenuEvent{});  // behind the Return
  bool entered = false;
  EXPECT_EQ(t_InputLine(0, ":", false, "", true, true, true, &entered), "10");
  EXPECT_TRUE(entered);
  keys("20");
  EXPECT_EQ(t_InputLine(0, ":", false, "", true, true, true, &entered), "20");
  EXPECT_FALSE(entered);
  ASSERT_TRUE(t_TakeMenuEvent());
  keys("\r");
  EXPECT_EQ(t_InputLine(0, ":", false, "", true, true, true, &entered), "");
  EXPECT_TRUE(entered);
}

// An event that ends the wait in escape mode must leave the screen as it was,
// not the escape cursor in the cell.
TEST_F(Input, EventDuringEscapeModeKeepsTheCharacterUnderTheCursor) {
  open_monitor();
  t_Print(0, "h\x1b" "Aello\r:");  // the "e" in red
  key(27);
  key(11);  // up to the "e" of hello... column 2
  t_Event click;
  click.Kind = 2;
  t_QueueEvent(t_Queue::Mouse, click);
  line_input();
  EXPECT_EQ(line_text(0, 1), "hello");
  EXPECT_EQ(char_at(0, 2, 1), 'e');
  EXPECT_EQ(colour_at(0, 2, 1), 0x10);
}

// Pasted characters above U+00FF arrive as their one-byte codes or not at all,
// never as an Escape that would switch the editor into escape mode.
TEST_F(Input, PastingKeepsTheFirstLineInOneByteCodes) {
  host_.SetPasteboardText("a\u20ac\u2248b\u0151\nsecond line");
  t_PasteAsKeys();
  std::vector<int64_t> values;
  for (int64_t k; (k = t_GetKey()) >= 0;) values.push_back(k);
  EXPECT_EQ(values, (std::vector<int64_t>{'a', 0xA4, 'b'}));
}

TEST_F(Input, PasteIntoTheLine) {
  open_monitor();
  host_.SetPasteboardText("m 1000\rrest");
  t_Print(0, ":");
  key(22);
  t_QueueMenuEvent(t_MenuEvent{});  // ends the wait once the pasted keys are typed
  EXPECT_EQ(line_input(), "m 1000");
  EXPECT_EQ(line_text(0, 1), ":m 1000");
}

TEST_F(Input, WaitKeyReturnsOneCharacter) {
  open_monitor();
  key(0xE9);
  EXPECT_EQ(t_WaitKey(0), "\u00e9");
  key(0x110000);
  EXPECT_EQ(t_WaitKey(0), std::string(1, '\0'));
}

TEST_F(Input, FieldFilters) {
  open_monitor();
  struct Case {
    int64_t mode;
    const char* typed;
    const char* stored;
  } cases[] = {
      {2, "-12-3a", "-123"}, {2, "1-2", "12"},       {3, "1.5E-3", "1,5e-3"}, {3, "1,2.3e4e", "1,23e4"},
      {4, "-5-6", "5-6"},     {4, "5-6-", "5-6"},     {0, "any\x01", "any"},   {1, "x", "x"},
  };
  for (const Case& c : cases) {
    t_Print(0, "\x0c");
    t_InputForm(0, "Field: ", "", true, c.mode, 20);
    for (const char* p = c.typed; *p; ++p) t_InputEdit(0, *p);
    EXPECT_EQ(t_InputGetString(0), c.stored) << "mode " << c.mode << " " << c.typed;
  }
}

TEST_F(Input, FieldLimits) {
  open_monitor();
  t_InputForm(0, "", "", true, 0, 5);
  for (char c : std::string("abcdef")) t_InputEdit(0, c);
  EXPECT_EQ(t_InputGetString(0), "abcde");
  EXPECT_EQ(t_InputGetMaxCharacters(0), 5);

  // A field that starts near the right edge ends at the column before the last.
  t_Htab(0, 76);
  t_InputForm(0, "", "", true, 0, 20);
  for (char c : std::string("wxyz!")) t_InputEdit(0, c);
  EXPECT_EQ(t_InputGetString(0), "wxyz");
  EXPECT_EQ(char_at(0, 79, 1), 'z');
}

TEST_F(Input, FieldEditingKeys) {
  open_monitor();
  t_InputForm(0, "Name: ", "hello world", true, 0, 30);
  const t_Window& w = t_Windows[0];
  EXPECT_EQ(w.InputHpos, 7);
  EXPECT_EQ(w.InputCursorPos, 11);
  t_InputEdit(0, 19);  // word left
  EXPECT_EQ(w.InputCursorPos, 6);
  t_InputEdit(0, 1);
  EXPECT_EQ(w.InputCursorPos, 0);
  t_InputEdit(0, 4);  // word right
  EXPECT_EQ(w.InputCursorPos, 6);
  t_InputEdit(0, 7);  // forward delete
  EXPECT_EQ(t_InputGetString(0), "hello orld");
  t_InputEdit(0, 127);
  EXPECT_EQ(t_InputGetString(0), "helloorld");
  EXPECT_EQ(line_text(0, 1), "Name: helloorld");
  t_InputEdit(0, 24);  // delete left of the cursor
  EXPECT_EQ(t_InputGetString(0), "orld");
  EXPECT_EQ(line_text(0, 1), "Name: orld");
  t_InputEdit(0, 8);
  EXPECT_EQ(w.InputCursorPos, 0);
  t_InputEdit(0, 5);
  EXPECT_EQ(w.InputCursorPos, 4);
  t_InputEdit(0, 21);
  EXPECT_EQ(w.InputCursorPos, 4);
  t_InputEdit(0, 12);  // copy
  EXPECT_EQ(host_.PasteboardText(), "orld");
  t_InputEdit(0, 27);
  EXPECT_EQ(t_InputGetString(0), "");
  EXPECT_EQ(line_text(0, 1), "Name:");
}

TEST_F(Input, CharacterByNumber) {
  open_monitor();
  t_InputForm(0, "", "", true, 0, 10);
  keys("65\r");
  t_InputEdit(0, 30);
  EXPECT_EQ(t_InputGetString(0), "A");
  EXPECT_FALSE(t_KeyPending.load());  // the Return ended the number and was dropped
  keys("7\r");
  t_InputEdit(0, 30);  // 7 is below 32 outside mode 1
  EXPECT_EQ(t_InputGetString(0), "A");
}

TEST_F(Input, InputFormRunsToReturn) {
  open_monitor();
  keys("42\r");
  EXPECT_EQ(t_InputForm(0, "Count: ", "1", false, 2, 4), "142");
  EXPECT_EQ(line_text(0, 1), "Count: 142");
  EXPECT_EQ(t_Windows[0].TextVpos, 2);
  EXPECT_TRUE(t_Windows[0].InputFinished);
  keys("9\x1b");
  EXPECT_EQ(t_InputForm(0, "Again: ", "", false, 2, 4), "");
  EXPECT_FALSE(t_Windows[0].InputFinished);
}

// The line editors block until what they wait for is queued.
TEST_F(Input, WaitForEventsWakesForTheKindsAskedFor) {
  struct Case {
    const char* what;
    uint8_t mask;
    void (*send)();
  } cases[] = {
      {"key", T_PENDING_KEY, [] { t_QueueEvent(t_Queue::Key, t_Event{}); }},
      {"menu", T_PENDING_KEY | T_PENDING_MENU, [] { t_QueueMenuEvent(t_MenuEvent{}); }},
      {"mouse", T_PENDING_KEY | T_PENDING_MOUSE, [] { t_QueueEvent(t_Queue::Mouse, t_Event{}); }},
  };
  for (const Case& c : cases) {
    t_ResetEvents();
    std::thread waiter([&c] { t_WaitForEvents(c.mask); });
    c.send();
    waiter.join();
    EXPECT_NE(t_PendingBits.load() & c.mask, 0) << c.what;
  }
}

// Once the keys have ended (a script's input has run out), whatever waits for
// a key gets none instead of waiting for ever; the keys still queued come first.
TEST_F(Input, WaitsForAKeyEndWithTheKeys) {
  struct Case {
    const char* what;
    const char* typed;
    std::string (*run)();
    std::string expected;
  } cases[] = {
      {"wait key", "a",
       [] {
         std::string first = t_WaitKey(0);
         return first + "|" + t_WaitKey(0);
       },
       "a|"},
      // Ctrl-^ takes up to three digits: two, then the end.
      {"code of two digits", "65",
       [] {
         t_InputForm(0, "", "", true, 0, 10);
         t_InputEdit(0, 30);
         return t_InputGetString(0);
       },
       "A"},
      {"code without digits", "",
       [] {
         t_InputForm(0, "", "x", true, 0, 10);
         t_InputEdit(0, 30);
         return t_InputGetString(0);
       },
       "x"},
      // A form left without Return or Escape ends as with Escape.
      {"form", "12",
       [] {
         std::string form = t_InputForm(0, "Count: ", "", false, 2, 4);
         return form + "|" + std::to_string(t_Windows[0].InputFinished);
       },
       "|0"},
  };
  for (const Case& c : cases) {
    open_monitor();
    keys(c.typed);
    t_SetKeysEnded(true);
    EXPECT_EQ(c.run(), c.expected) << c.what;
    EXPECT_TRUE(t_KeysEnded()) << c.what;
  }
  t_ResetTerminal();
  EXPECT_FALSE(t_KeysEnded());
}

// The end of the keys wakes a wait already under way.
TEST_F(Input, TheEndOfTheKeysWakesAWaitingReader) {
  open_monitor();
  std::string got = "none";
  std::thread reader([&got] { got = t_WaitKey(0); });
  t_SetKeysEnded(true);
  reader.join();
  EXPECT_EQ(got, "");
}
