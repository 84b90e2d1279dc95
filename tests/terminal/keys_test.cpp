/*
 * Feeds made-up key, mouse and menu events to the terminal's entry points and checks what its
 * queues give back. Key tests build an event with press, pass it to t_KeyEventHandler or
 * viewKeyDown and take it with t_GetKey; t_CurrentKeyEvent then describes the key taken, so it is
 * checked after that call. Clicks go the same way through viewMouseDown and t_GetMouseText.
 * Pending flags and queue lengths show whether an event was queued or used up on the way.
 */
#include <thread>

#include "terminal_fixture.h"

using Keys = TerminalTest;

namespace {

constexpr uint64_t kShift = 1u << 17, kControl = 1u << 18, kOption = 1u << 19;

host_KeyEvent press(int code, std::string characters, uint64_t mods = 0) {
  host_KeyEvent e;
  e.KeyCode = code;
  e.Characters = std::move(characters);
  e.ModifierFlags = mods;
  // Seconds; Translation expects them as thousandths, 1500.
  e.Time = 1.5;
  return e;
}

}  // namespace

TEST_F(Keys, Translation) {
  open_monitor();
  struct Case {
    const char* name;
    host_KeyEvent event;
    // What t_GetKey must return. A dead key without a row still queues a key of value 0, which is
    // not the -1 of an empty queue.
    int64_t value;
    bool cursor, function;
  } cases[] = {
      {"plain letter", press(0, "a"), 'a', false, false},
      {"option-a", press(0, "\u00e5", kOption), 0xB0, false, false},
      {"dead key with a row", press(32, ""), 0xAF, false, false},
      {"dead key without a row", press(31, ""), 0, false, false},
      {"= dead key with shift", press(24, "", kShift), 0x60, false, false},
      {"= dead key", press(24, ""), 0xB4, false, false},
      {"option-p pi", press(35, "\u03c0"), 0xF0, false, false},
      {"option-shift-p product", press(35, "\u220f"), 0xD0, false, false},
      {"return", press(36, "\r"), 13, false, false},
      {"delete", press(51, "\x7f"), 0x7F, false, false},
      {"keypad enter", press(76, "\x03"), 13, false, false},
      {"keypad 1 with option", press(83, "1", kOption), 0xB9, false, false},
      {"keypad 8 plain", press(91, "8"), '8', false, false},
      {"left arrow", press(123, "\uf702"), 8, true, false},
      {"up arrow", press(126, "\uf700"), 11, true, false},
      {"forward delete", press(117, "\uf728"), 7, false, false},
      {"F1", press(122, "\uf704"), 129, false, true},
      {"Help", press(114, "\uf746"), 195, false, true},
      {"shift-tab", press(48, "\x19"), 0x14, false, false},
  };
  for (const Case& c : cases) {
    t_ResetEvents();
    t_KeyEventHandler(0, c.event);
    ASSERT_EQ(t_GetKey(), c.value) << c.name;
    EXPECT_EQ(t_CurrentKeyEvent.Description, c.event.Characters) << c.name;
    EXPECT_EQ(t_CurrentKeyEvent.CursorKeyPressed, c.cursor) << c.name;
    EXPECT_EQ(t_CurrentKeyEvent.FunctionKeyPressed, c.function) << c.name;
    EXPECT_EQ(t_CurrentKeyEvent.Kind, 1);
    EXPECT_EQ(t_CurrentKeyEvent.Time, 1500);
  }
}

TEST_F(Keys, ModifierFields) {
  open_monitor();
  // The modifier word is shifted right by 16: bits 17, 19 and 23 become 0x02, 0x08 and 0x80,
  // together 0x8A.
  t_KeyEventHandler(0, press(0, "a", kShift | kOption | (1u << 23)));
  ASSERT_EQ(t_GetKey(), 'a');
  EXPECT_EQ(t_CurrentKeyEvent.Mods, 0x8A);
  EXPECT_TRUE(t_CurrentKeyEvent.ShiftPressed);
  EXPECT_TRUE(t_CurrentKeyEvent.OptionPressed);
  EXPECT_FALSE(t_CurrentKeyEvent.ControlPressed);
  EXPECT_TRUE(t_CurrentKeyEvent.FnPressed);
}

// Characters without a one-byte code queue a refused key in their place (a
// dialog's name field beeps for it), which reads as no key; that includes the
// private characters past the host's function keys, which must not become
// values above 255.
TEST_F(Keys, CharactersWithoutACodeQueueARefusedKey) {
  open_monitor();
  for (const char* c : {"\u0151", "\uf8ff", "\uf750", "\ufffd", "\U0001F600"}) {
    t_KeyEventHandler(0, press(0, c));
    ASSERT_EQ(t_QueueLength(t_Queue::Key), 1u) << c;
    // The refused key holds a place in the queue and t_GetKey removes it although it returns -1,
    // so -1 alone does not prove that the queue was empty.
    EXPECT_EQ(t_GetKey(), -1) << c;
    EXPECT_EQ(t_CurrentKeyEvent.Value, t_RefusedKey) << c;
    EXPECT_EQ(t_CurrentKeyEvent.Description, c);
    EXPECT_EQ(t_QueueLength(t_Queue::Key), 0u) << c;
  }
}

TEST_F(Keys, ControlKeypadSwitchesOutput) {
  open_monitor();
  // With Control held, keypad 8, 9 and 7 set the redirection to 2, 1 and 0 and are used up by the
  // handler. Key 91 without Control is a plain '8' in Translation.
  t_KeyEventHandler(0, press(91, "8", kControl));
  EXPECT_EQ(t_Windows[0].TextRedirectOutput, 2);
  EXPECT_FALSE(t_KeyPending.load());
  t_KeyEventHandler(0, press(92, "9", kControl));
  EXPECT_EQ(t_Windows[0].TextRedirectOutput, 1);
  t_KeyEventHandler(0, press(89, "7", kControl));
  EXPECT_EQ(t_Windows[0].TextRedirectOutput, 0);
}

TEST_F(Keys, ViewKeyDownObeysTheWindow) {
  viewKeyDown(2, press(0, "a"));
  EXPECT_NE(log_captured().find("viewKeyDown: Graphic window (2) not initialized."), std::string::npos);
  open_monitor();
  t_Windows[0].IgnoreEvents = true;
  viewKeyDown(0, press(0, "a"));
  EXPECT_FALSE(t_KeyPending.load());
  t_Windows[0].IgnoreEvents = false;
  viewKeyDown(0, press(0, "a"));
  EXPECT_EQ(t_GetKey(), 'a');
  // An empty read returns -1 and leaves t_CurrentKeyEvent as the last key set it, so the result
  // must be tested before the event is used.
  int64_t before = t_CurrentKeyEvent.Value;
  EXPECT_EQ(t_GetKey(), -1);
  EXPECT_EQ(t_CurrentKeyEvent.Value, before);
}

TEST_F(Keys, MouseClicksAndTextCells) {
  t_InitWindow(0, 24, 80, 25, 16, "MenloRegular 16x32.font");  // borders of 16
  std::atomic<int> hooks{0};
  t_SetMouseHook([&] { hooks.fetch_add(1); });
  const t_Window& w = t_Windows[0];
  struct Case {
    double x, y;
    int64_t click_x, click_y, column, line;
  } cases[] = {
      {16, 16 + 800, 0, 0, 1, 1},          // top-left pixel
      {15, 16 + 800, -1, 0, 1, 1},         // one point left of the picture
      {16 + 1280, 800, -2, 16, 1, 1},      // right of the last column
      {16 + 40, 16 + 800 - 70, 40, 70, 3, 3},
      {100, 10, 84, -2, 6, 1},             // below the picture
  };
  for (const Case& c : cases) {
    host_MouseEvent e;
    e.Buttons = 1;
    e.X = c.x, e.Y = c.y;
    viewMouseDown(0, e, false);
    ASSERT_TRUE(t_MousePending.load());
    auto cell = t_GetMouseText(0);
    EXPECT_EQ(t_CurrentMouseEvent.ClickX, c.click_x) << c.x;
    EXPECT_EQ(t_CurrentMouseEvent.ClickY, c.click_y) << c.y;
    EXPECT_EQ(cell.first, c.column) << c.x;
    EXPECT_EQ(cell.second, c.line) << c.y;
    EXPECT_EQ(t_CurrentMouseEvent.Index, 1);
  }
  EXPECT_EQ(t_GetMouseText(0), std::make_pair(int64_t(-1), int64_t(-1)));
  EXPECT_EQ(w.BorderHeight, 16);
  // The hook may run after viewMouseDown has returned, so wait up to about a second for one call
  // per click.
  for (int i = 0; i < 500 && hooks.load() < 5; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_EQ(hooks.load(), 5);

  t_Windows[0].IgnoreEvents = true;
  host_MouseEvent e;
  viewMouseDown(0, e, true);
  EXPECT_FALSE(t_MousePending.load());
  // The hook refers to the local counter, so it must be gone before the test returns.
  t_SetMouseHook(nullptr);
}

TEST_F(Keys, MenuEventsAreTakenOldestFirst) {
  EXPECT_EQ(t_GetMenuEvent(), std::make_pair(std::string(), std::string()));
  t_MenuEvent a, b;
  a.MenuTitle = "Ablage", a.ItemTitle = "Öffnen";
  b.MenuTitle = "Bearbeiten", b.ItemTitle = "Stop";
  t_QueueMenuEvent(a);
  t_QueueMenuEvent(b);
  EXPECT_EQ(t_GetMenuEvent(), std::make_pair(std::string("Ablage"), std::string("Öffnen")));
  // The flag stays set while an event is left in the queue.
  EXPECT_TRUE(t_MenuPending.load());
  EXPECT_EQ(t_GetMenuEvent().second, "Stop");
  EXPECT_FALSE(t_MenuPending.load());
}

TEST_F(Keys, CloseBoxHidesTheWindow) {
  open_monitor();
  t_WindowVisible(0, true);
  t_Event click;
  click.Kind = 2;
  click.CloseBox = true;
  click.Window = 0;
  t_QueueEvent(t_Queue::Mouse, click);
  t_ServeMouseQueue();
  EXPECT_FALSE(t_Windows[0].Visible);
  EXPECT_FALSE(host_.WindowRecord(0).Visible);
}
