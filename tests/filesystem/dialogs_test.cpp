// The text-mode dialogs on a headless terminal window: keys, clicks, file
// events and geometry.
#include <sys/stat.h>

#include <functional>

#include "coprocessor/commands.h"
#include "cpu/registers.h"
#include "filesystem/dialog_fixture.h"
#include "monitor/monitor.h"
#include "terminal/graphics.h"
#include "terminal/keys.h"
#include "terminal/output.h"
#include "terminal/text_area.h"
#include "utilities/files.h"
#include "utilities/textops.h"
#include "utilities/paths.h"

namespace {

// One row of the key table: the keys are queued before the dialog opens, and chosen is what it
// should return. An empty chosen stands for the empty string a cancelled dialog gives back, so it
// is compared without the prefix in front.
struct KeyCase {
  const char* what;
  std::vector<int64_t> keys;
  const char* chosen;  // relative to the prefix; "" for none
};

}  // namespace

TEST_F(DialogTest, OpenDialogKeysMoveEnterAndChoose) {
  // The list is Alpha.bin 0, beta.obj 1, deep 2, Zulu.bin 3, with entry 0 selected at the start.
  // So 10, 10, 11, 13 goes 0, 1, 2, 1 and Return takes beta.obj. Type-ahead 'm' matches no first
  // letter and lands on the next name in order, Zulu.bin.
  const KeyCase cases[] = {
      {"Return on the first entry", {13}, "Alpha.bin"},
      {"Down, Down, Up", {10, 10, 11, 13}, "beta.obj"},
      {"Down past the end stays on the last", {10, 10, 10, 10, 10, 13}, "Zulu.bin"},
      {"End", {5, 13}, "Zulu.bin"},
      {"End, Home", {5, 2, 13}, "Alpha.bin"},
      {"Page Down and Page Up", {3, 18, 13}, "Alpha.bin"},
      {"type-ahead m: the first name from m on", {'m', 13}, "Zulu.bin"},
      {"type-ahead B in upper case", {'B', 13}, "beta.obj"},
      {"type-ahead z past every name: the last", {'z', 13}, "Zulu.bin"},
      {"Return on a folder enters it", {'d', 13, 13}, "deep/inner.obj"},
      {"Right arrow enters a folder", {'d', 21, 13}, "deep/inner.obj"},
      {"Right arrow on a file does nothing", {21, 13}, "Alpha.bin"},
      {"Left arrow goes back up", {'d', 21, 8, 'b', 13}, "beta.obj"},
      {"Escape after a selection", {10, 27}, ""},
      {"keys without a meaning", {'1', 0x7E, 0x20, 13}, "Alpha.bin"},
  };
  for (const KeyCase& c : cases) {
    for (int64_t k : c.keys) key(k);
    // Called without a folder, so it starts in the prefix folder again. A case that ended inside
    // deep/ therefore leaves the next one unaffected.
    std::string chosen = open_dialog();
    EXPECT_EQ(chosen, *c.chosen ? dir + c.chosen : "") << c.what;
    EXPECT_EQ(t_QueueLength(t_Queue::Key), 0u) << c.what;
    // Keys left over by a failed case would otherwise be taken by the next case's dialog.
    t_ResetEvents();
  }
}

// With f_DialogChooseFolders a single Return on deep ends the dialog and returns the folder.
// Without the flag the same Return enters it, which is why the key table above needs a second
// Return to get a file.
TEST_F(DialogTest, FoldersAreChosenWithTheirSlashOnlyWhenAllowed) {
  keys("d\r");
  EXPECT_EQ(f_OpenDialog(0, dir, "", "", 2, 10, 80, f_DialogChooseFolders), dir + "deep/");
}

// The kinds string "OBJ" matches the extension of beta.obj regardless of case. The list is
// expected to hold one entry, so the filter drops the folder deep as well as the two .bin files.
TEST_F(DialogTest, TheKindsFilterAndAnUnreadableFolder) {
  keys("\r");
  EXPECT_EQ(f_OpenDialog(0, dir, "", "OBJ", 2, 10, 80, 0), dir + "beta.obj");
  ASSERT_EQ(f_CatList.size(), 1u);
  // A folder that is not there is the Desktop; Left leads back to the prefix's parent.
  key(27);
  // f_CatPath outlives the cancelled dialog, so it tells which folder was listed last. It ends in
  // a slash, which userfolder's answer lacks.
  EXPECT_EQ(f_OpenDialog(0, dir + "missing/", "", "", 2, 10, 80, 0), "");
  EXPECT_EQ(f_CatPath, userfolder(UserFolder::Desktop) + "/");
}

TEST_F(DialogTest, LeftInTheRootStaysAndAClickOnTheFolderLineShowsTheVolumes) {
  key(8);
  key(27);
  open_dialog(0, "/");
  EXPECT_EQ(f_CatPath, "/");
  // The draw-only call fills in f_Dialog.Shape without waiting for input, so the click can be
  // placed before the real dialog runs. That holds only while top, rows and width are the same as
  // in open_dialog: 2, 10 and 80.
  f_OpenDialog(0, "/", "", "", 2, 10, 80, f_DialogDrawOnly);
  // Top + 1 is the line that shows the folder. The title bar with the count follows at Top + 2 and
  // entry 0 at Top + 3.
  click(f_Dialog.Shape.Left + 5, f_Dialog.Shape.Top + 1);
  key(27);
  open_dialog(0, "/");
  EXPECT_EQ(f_CatPath, "/Volumes/");
  ASSERT_FALSE(f_CatList.empty());
  EXPECT_EQ(f_CatList[0].Name, "Root");
}

// The limit is inclusive: clicks at 5000 and 5250 are a double click and choose beta.obj, while
// 5000 and 5251 are two single ones. Single clicks only select entry 1; the Up and Return queued
// behind them then choose entry 0, Alpha.bin.
TEST_F(DialogTest, ClicksSelectAndADoubleClickWithin250MsChooses) {
  struct ClickCase {
    int64_t apart;
    const char* chosen;  // a double click ends with entry 1, a single one leaves Up to choose entry 0
  };
  const ClickCase cases[] = {{200, "beta.obj"}, {250, "beta.obj"}, {251, "Alpha.bin"}, {300, "Alpha.bin"}};
  for (const ClickCase& c : cases) {
    // The fixture's clock gives out these values in order, so the index has to go back to 0 along
    // with the new list.
    times = {5000, 5000 + c.apart};
    next_time = 0;
    f_OpenDialog(0, dir, "", "", 2, 10, 80, f_DialogDrawOnly);
    click_entry(1);
    click_entry(1);
    key(11);
    key(13);
    EXPECT_EQ(open_dialog(), dir + c.chosen) << c.apart << " ms";
    // After a double click the dialog is over before it reads Up and Return, and both are still
    // queued here.
    t_ResetEvents();
  }
}

TEST_F(DialogTest, ADoubleClickOnAFolderEntersItAndClicksOutsideTheListAreIgnored) {
  times = {1000, 1100};
  f_OpenDialog(0, dir, "", "", 2, 10, 80, f_DialogDrawOnly);
  click(f_Dialog.Shape.Left, f_Dialog.Shape.Top + 3);                     // the frame
  click(f_Dialog.Shape.Left + 3, f_Dialog.Shape.Top + 2);                 // the title bar
  // Row 7 lies within the ten list rows but has no entry, as the folder holds only entries 0 to 3.
  click(f_Dialog.Shape.Left + 3, f_Dialog.Shape.Top + 3 + 7);             // below the last entry
  click_entry(2);
  click_entry(2);
  // Entering deep/ selects its first entry, so one Return is enough for inner.obj.
  key(13);
  EXPECT_EQ(open_dialog(), dir + "deep/inner.obj");
}

// The event and the Return wait in different queues, and the file event has to be taken first. In
// the first row a Return taken earlier would choose deep/inner.obj, where the dialog starts,
// instead of beta.obj. An event for a missing path is used up and leaves the folder and selection
// as they were.
TEST_F(DialogTest, FileEventsSelectAFileOpenAFolderAndSkipWhatIsNotThere) {
  struct EventCase {
    const char* what;
    std::string start, path;
    const char* chosen;
  };
  const EventCase cases[] = {
      {"a file in another folder", dir + "deep/", dir + "beta.obj", "beta.obj"},
      {"a folder opens it", dir, dir + "deep", "deep/inner.obj"},
      {"a path that is not there", dir + "deep/", dir + "gone.bin", "deep/inner.obj"},
  };
  for (const EventCase& c : cases) {
    file_event(c.path);
    key(13);
    EXPECT_EQ(open_dialog(0, c.start), dir + c.chosen) << c.what;
    EXPECT_EQ(t_QueueLength(t_Queue::File), 0u) << c.what;
  }
}

TEST_F(DialogTest, WidthsAndPlacesStayInsideTheWindow) {
  struct ShapeCase {
    int64_t windowWidth, requested, top, rows;
    int64_t width, left, dialogTop, bottom;
  };
  const ShapeCase cases[] = {
      {80, 50, 2, 10, 60, 11, 2, 15}, {80, 40, 2, 10, 40, 21, 2, 15}, {80, 60, 2, 10, 60, 11, 2, 15},
      {80, 80, 2, 10, 80, 1, 2, 15},  {40, 80, 2, 10, 40, 1, 2, 15},  {40, 60, 1, 30, 40, 1, 1, 25},
      {40, 40, 40, 5, 40, 1, 21, 25}, {41, 80, 0, 0, 41, 1, 1, 5},
  };
  for (const ShapeCase& c : cases) {
    t_InitWindow(1, 24, c.windowWidth, 25, 16, "MenloRegular 16x32.font");
    ASSERT_TRUE(t_Windows[1].Initialized);
    t_Area(1, 1, 1, c.windowWidth, 25);
    for (int64_t line = 1; line <= 25; ++line) {
      t_Vtab(1, line);
      t_Htab(1, 1);
      // The last line gets one x less: printing into the bottom right cell could scroll the text.
      // The comparison below skips that cell for the same reason.
      t_Print(1, std::string(size_t(c.windowWidth - (line == 25)), 'x'));
    }
    f_OpenDialog(1, dir, "Ein langer Titel", "", c.top, c.rows, c.requested, f_DialogDrawOnly);
    std::string at = std::to_string(c.windowWidth) + "/" + std::to_string(c.requested);
    EXPECT_EQ(f_Dialog.Shape.Width, c.width) << at;
    EXPECT_EQ(f_Dialog.Shape.Left, c.left) << at;
    EXPECT_EQ(f_Dialog.Shape.Top, c.dialogTop) << at;
    EXPECT_EQ(f_Dialog.Shape.Bottom, c.bottom) << at;
    EXPECT_LE(f_Dialog.Shape.Left + f_Dialog.Shape.Width - 1, c.windowWidth) << at;
    EXPECT_GE(f_Dialog.Shape.Rows, 1) << at;
    // Nothing above or below the frame, and nothing beside it, was drawn over.
    for (int64_t line = 1; line <= 25; ++line) {
      bool inside = line >= f_Dialog.Shape.Top && line <= f_Dialog.Shape.Bottom;
      for (int64_t column = 1; column <= c.windowWidth; ++column) {
        // The right edge is exclusive here: left 11 and width 60 cover columns 11 to 70.
        bool covered = inside && column >= f_Dialog.Shape.Left && column < f_Dialog.Shape.Left + f_Dialog.Shape.Width;
        if (covered || (line == 25 && column == c.windowWidth)) continue;
        ASSERT_EQ(t_ScrnAsc(1, column, line), 'x') << at << " at " << column << "," << line;
      }
    }
  }
}

TEST_F(DialogTest, TheDrawingShowsTheFolderTheCountAndTheEntries) {
  f_OpenDialog(0, dir, "Laden", "", 2, 10, 80, f_DialogDrawOnly);
  // dir ends in a slash, which is cut off so that filename finds the folder's own name.
  std::string folder = filename(dir.substr(0, dir.size() - 1));
  EXPECT_NE(line_text(3).find(folder + "/"), std::string::npos) << line_text(3);
  // The count includes the folder deep, not just the three files.
  EXPECT_NE(line_text(4).find("4 Objekte"), std::string::npos) << line_text(4);
  EXPECT_NE(line_text(5).find("Alpha.bin"), std::string::npos);
  EXPECT_NE(line_text(8).find("Zulu.bin"), std::string::npos);
}

TEST_F(DialogTest, SaveDialogFieldKeysAndListKeysWithOption) {
  struct SaveCase {
    const char* what;
    std::vector<std::pair<int64_t, bool>> keys;  // value, Option held
    const char* default_name;
    const char* result;  // relative to the prefix; "" for cancelled
  };
  // Without Option the arrows and Forward Delete edit the field; with it they work on the list.
  // Code 8 is Left here, so a, b, Left, X gives aXb. Rows that copy a listed name end with 'j',
  // because that file exists and Return brings up the replace question.
  const SaveCase cases[] = {
      {"a typed name", {{'n', false}, {'e', false}, {'u', false}, {13, false}}, "", "neu"},
      {"the default name", {{13, false}}, "prog.obj", "prog.obj"},
      {"arrows edit the field", {{'a', false}, {'b', false}, {8, false}, {'X', false}, {13, false}}, "", "aXb"},
      {"Option-Forward-Delete copies the selection", {{7, true}, {13, false}, {'j', false}}, "", "Alpha.bin"},
      {"Option-Down moves the list", {{10, true}, {7, true}, {13, false}, {'j', false}}, "", "beta.obj"},
      {"Forward Delete without Option edits", {{2, false}, {7, false}, {13, false}}, "xy", "y"},
      {"Escape cancels", {{'a', false}, {27, false}}, "", ""},
      {"Option-Escape cancels too", {{'a', false}, {27, true}}, "", ""},
      {"Return with an empty field", {{13, false}}, "", ""},
      {"Option-Right on a folder enters it", {{10, true}, {10, true}, {21, true}, {'n', false}, {13, false}}, "", "deep/n"},
      {"letters with Option are typed", {{'d', true}, {13, false}}, "", "d"},
  };
  for (const SaveCase& c : cases) {
    for (auto [k, option] : c.keys) key(k, option);
    EXPECT_EQ(save_dialog(c.default_name), *c.result ? dir + c.result : "") << c.what;
    t_ResetEvents();
  }
}

// With no entry to copy, the field stays empty and usable: the x typed next is the whole name.
TEST_F(DialogTest, OptionForwardDeleteOnAnEmptyListCopiesNothing) {
  std::filesystem::create_directory(dir + "empty");
  key(7, true);
  key('x');
  key(13);
  EXPECT_EQ(save_dialog("", dir + "empty/"), dir + "empty/x");
}

// Here a double click fills the field and leaves the dialog open, unlike in the open dialog.
// Return is still needed, and then 'j', since Zulu.bin exists.
TEST_F(DialogTest, ADoubleClickInTheSaveDialogTakesTheNameForTheField) {
  times = {100, 150};
  f_SaveDialog(0, dir, "", "Dateiname:", "", 2, 12, 80, f_FieldDrawOnly);
  click_entry(3);
  click_entry(3);
  key(13);
  key('j');
  EXPECT_EQ(save_dialog(), dir + "Zulu.bin");
}

TEST_F(DialogTest, SavingOverAFileAsksFirst) {
  const char* kQuestion = "\"Alpha.bin\" existiert schon. Ersetzen? (j/n)";
  struct ReplaceCase {
    const char* what;
    const char* name;
    std::vector<int64_t> keys;
    const char* result;  // relative to the prefix; "" for cancelled
    int beeps;
  };
  // Return first brings up the question, and the keys after it answer that. In the row with two
  // beeps, 'x' and the second Return are both refused before 'j' replaces. After 'n', code 127
  // deletes the last character, and Alpha.bi is taken without a question because no such file
  // exists.
  const ReplaceCase cases[] = {
      {"j replaces", "Alpha.bin", {13, 'j'}, "Alpha.bin", 0},
      {"J too", "Alpha.bin", {13, 'J'}, "Alpha.bin", 0},
      {"n goes back to the field, which keeps its text", "Alpha.bin", {13, 'n', 127, 13}, "Alpha.bi", 0},
      {"N too", "Alpha.bin", {13, 'N', 'x', 13}, "Alpha.binx", 0},
      {"Escape goes back to the field, not out of the dialog", "Alpha.bin", {13, 27, 13, 'j'}, "Alpha.bin", 0},
      {"other keys beep and are not typed", "Alpha.bin", {13, 'x', 13, 'j'}, "Alpha.bin", 2},
      {"Escape in the field still cancels", "Alpha.bin", {13, 'n', 27}, "", 0},
      {"a new name asks nothing", "Gamma.bin", {13}, "Gamma.bin", 0},
      {"nor does a folder's", "deep", {13}, "deep", 0},
  };
  for (const ReplaceCase& c : cases) {
    host_.Beeps = 0;
    for (int64_t k : c.keys) key(k);
    EXPECT_EQ(save_dialog(c.name), *c.result ? dir + c.result : "") << c.what;
    EXPECT_EQ(host_.Beeps.load(), c.beeps) << c.what;
    t_ResetEvents();
  }
  // The fixture filled the file with its own name, so unchanged content shows that confirming the
  // replacement only returned a path.
  EXPECT_EQ(getstringfromfile(dir + "Alpha.bin"), "Alpha.bin") << "a dialog writes nothing";

  // The question takes the field line while it waits; no puts the line back.
  // The field line is read each time the dialog waits for a key, and the next
  // answer given then.
  std::vector<std::string> seen;
  const std::vector<int64_t> answers = {'n', 27};
  // The hook runs when the dialog finds no key queued. The first call sees the question and queues
  // 'n', the second sees the field and queues Escape; a third would return true and end the dialog
  // instead of letting the test hang. It refers to locals of this test, so no dialog may run with
  // it afterwards.
  f_SetDialogInputEnded([&] {
    seen.push_back(line_text(15));
    if (seen.size() > answers.size()) return true;
    key(answers[seen.size() - 1]);
    return false;
  });
  key(13);
  EXPECT_EQ(save_dialog("Alpha.bin"), "");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(seen[0].find(kQuestion), std::string::npos) << seen[0];
  EXPECT_EQ(seen[0].find("Dateiname:"), std::string::npos) << seen[0];
  EXPECT_NE(seen[1].find("Dateiname:"), std::string::npos) << seen[1];
  EXPECT_NE(seen[1].find("Alpha.bin"), std::string::npos) << seen[1];
  EXPECT_EQ(seen[1].find("Ersetzen"), std::string::npos) << seen[1];
}

// The function turns the typed name into the one to look for on disk. The path returned still
// holds the typed name: "Zulu.bin" is looked up as Zulu.bin.bin, not found, and comes back without
// the added ending.
TEST_F(DialogTest, TheReplaceQuestionIsAboutTheNameTheFileWillHave) {
  const f_SaveName with_bin = [](const std::string& typed) { return typed + ".bin"; };
  // "Zulu" is saved as Zulu.bin, which is there: n answers the question, Escape cancels.
  for (int64_t k : {int64_t{13}, int64_t{'n'}, int64_t{27}}) key(k);
  // Were the question about the typed "Zulu", which does not exist, the first Return would end the
  // dialog with that path instead of the empty string.
  EXPECT_EQ(f_SaveDialog(0, dir, "Sichern", "Dateiname:", "Zulu", 2, 12, 80, 0, with_bin), "");
  t_ResetEvents();
  key(13);
  EXPECT_EQ(f_SaveDialog(0, dir, "Sichern", "Dateiname:", "Zulu.bin", 2, 12, 80, 0, with_bin), dir + "Zulu.bin")
      << "Zulu.bin.bin is not there";
}

// The refused key is queued between ordinary ones and must neither enter the field nor disturb its
// neighbours. The beep count runs on through the test: 1 after the save dialog, 2 after the name
// dialog, and still 2 after the open dialog.
TEST_F(DialogTest, NameFieldsRefuseCharactersWithoutACodeWithABeep) {
  keys("a");
  t_QueueRefusedKey(0, "\xE2\x82\xAC");
  keys("b\r");
  EXPECT_EQ(save_dialog(), dir + "ab");
  EXPECT_EQ(host_.Beeps.load(), 1);
  keys("c");
  t_QueueRefusedKey(0, "\xE2\x82\xAC");
  keys("\r");
  EXPECT_EQ(f_NameDialog(0, "Name:", "", 5, 60, 0), "c");
  EXPECT_EQ(host_.Beeps.load(), 2);
  // The open dialog has no field: nothing to refuse.
  t_QueueRefusedKey(0, "\xE2\x82\xAC");
  key(13);
  EXPECT_EQ(open_dialog(), dir + "Alpha.bin");
  EXPECT_EQ(host_.Beeps.load(), 2);
}

TEST_F(DialogTest, TheSaveDialogsFieldSitsBelowTheList) {
  f_SaveDialog(0, dir, "Sichern", "Dateiname:", "vorgabe", 2, 12, 80, f_FieldDrawOnly);
  // The field takes 3 of the 12 rows asked for, leaving 9 for the list. The field line is the one
  // above the bottom frame, 15 of 16.
  EXPECT_EQ(f_Dialog.Shape.Rows, 9);
  EXPECT_EQ(f_Dialog.Shape.Bottom, 16);
  EXPECT_NE(line_text(15).find("Dateiname:"), std::string::npos) << line_text(15);
  EXPECT_NE(line_text(15).find("vorgabe"), std::string::npos) << line_text(15);
}

TEST_F(DialogTest, NameDialogTakesTheComposedDefaultAndCancels) {
  struct NameCase {
    const char* what;
    const char* initial;
    std::string keys;
    const char* result;
  };
  // In the first row the three leading bytes are one character, which comes back as the two
  // letters f and i. Typing starts behind the default text, so "a" and "bc" give "abc".
  const NameCase cases[] = {
      {"the default, compatibility-composed", "\xEF\xAC\x81le", "\r", "file"},
      {"typed after the default", "a", "bc\r", "abc"},
      {"Escape empties it", "abc", "\x1b", ""},
  };
  for (const NameCase& c : cases) {
    keys(c.keys);
    EXPECT_EQ(f_NameDialog(0, "Name:", c.initial, 5, 60, 0), c.result) << c.what;
  }
  // The name dialog widens 50 columns to 60 like the others, and takes three lines: 5 to 7.
  f_NameDialog(0, "Name:", "", 5, 50, f_FieldDrawOnly);
  EXPECT_EQ(f_Dialog.Shape.Width, 60);
  EXPECT_EQ(f_Dialog.Shape.Bottom, 7);
}

// Queued keys do not save a dialog whose input has ended: once it has to wait it returns the empty
// string, even with an entry selected or the default "x" in the field.
TEST_F(DialogTest, ADialogWaitingWhenTheInputHasEndedIsCancelled) {
  f_SetDialogInputEnded([] { return true; });
  keys("ab");
  EXPECT_EQ(open_dialog(), "");
  EXPECT_EQ(save_dialog(), "");
  EXPECT_EQ(f_NameDialog(0, "Name:", "x", 5, 60, 0), "");
}

TEST_F(DialogTest, GuestDialogServicesAnswerInGuestMemoryAndRestoreTheScreen) {
  t_Print(0, "Bildschirm vorher");
  std::string before = screen();
  FSPrefix = dir;
  str("Titel", kName);
  str("", kName2);
  // 'd' selects deep, the first Return enters it and the second chooses inner.obj. The guest gets
  // the bare name at kAnswer, and the folder part goes into FSPrefix.
  keys("d\r\r");
  EXPECT_TRUE(FSOpenDialog(kName, kName2, kAnswer, 2, 10));
  EXPECT_EQ(guest(), "inner.obj");
  EXPECT_EQ(FSPrefix, dir + "deep/");
  EXPECT_EQ(screen(), before);

  // Cancelling after moving the selection gives an empty answer, leaves the prefix alone and
  // counts as no error.
  FSPrefix = dir;
  key(10);
  key(27);
  EXPECT_FALSE(FSOpenDialog(kName, kName2, kAnswer, 2, 10));
  EXPECT_EQ(guest(), "");
  EXPECT_EQ(FSPrefix, dir);
  EXPECT_EQ(error(), 0);

  str("neu", 0x8200);
  keys("x\r");
  EXPECT_TRUE(FSSaveDialog(kName, kName2, 0x8200, kAnswer, 2, 12));
  EXPECT_EQ(guest(), "neux");
  EXPECT_EQ(FSPrefix, dir);
  EXPECT_EQ(screen(), before);

  keys("\x1b");
  EXPECT_FALSE(FSFileDialog(kName, 0x8200, kAnswer, 5));
  EXPECT_EQ(guest(), "");
  keys("!\r");
  // The answer is "neu!" and not "neux!": the earlier save dialog wrote its result to kAnswer and
  // left the default text at 0x8200 unchanged.
  EXPECT_TRUE(FSFileDialog(kName, 0x8200, kAnswer, 5));
  EXPECT_EQ(guest(), "neu!");
  EXPECT_EQ(FSPrefix, dir);
  EXPECT_EQ(screen(), before);
}

TEST_F(DialogTest, TheDialogCommandsReadTheirParameterBlock) {
  cpu68_ResetRegisters();
  cpu68_InitCoprocessor();
  // Puts the command byte at $3000, points PC at it in supervisor state with the condition codes
  // clear, and executes it. The result is Z, which is set when something was chosen and clear
  // after Escape.
  auto run = [](uint8_t command) {
    mmu_SetByte(0x3000, command, true);
    cpu68_SetRegister(0, REG_PC, 0x3000);
    cpu68_SetRegister(0, REG_SR, SR_S);
    cpu68_Coprocessor(0);
    return (cpu68_GetRegister(0, REG_SR) & SR_Z) != 0;
  };
  auto pointer = [](int64_t at, int64_t value) { mmu_SetExtended(at, uint64_t(value), true); };
  FSPrefix = dir;

  // FSOpenDialog: p0 title, p8 kinds, b16 top, b17 rows.
  pointer(0, str("Titel"));
  pointer(8, str("OBJ", kName2));
  mmu_SetByte(16, 4, true);
  mmu_SetByte(17, 6, true);
  keys("\r");
  EXPECT_TRUE(run(0x86));
  EXPECT_EQ(guest(), "beta.obj");
  EXPECT_EQ(f_Dialog.Shape.Top, 4);
  EXPECT_EQ(f_Dialog.Shape.Rows, 6);

  // FSSaveDialog: p0 title, p8 prompt, p16 default name, b24 top, b25 rows.
  pointer(8, str("Name:", kName2));
  // The default name goes to 0x8200 because the title and the prompt still occupy the other two
  // string places. p0 is not written again; it still points to the title from the first command.
  pointer(16, str("neu", 0x8200));
  mmu_SetByte(24, 3, true);
  mmu_SetByte(25, 8, true);
  keys("\r");
  EXPECT_TRUE(run(0x87));
  EXPECT_EQ(guest(), "neu");
  EXPECT_EQ(f_Dialog.Shape.Top, 3);
  // Of the 8 rows passed in b25, 3 go to the field.
  EXPECT_EQ(f_Dialog.Shape.Rows, 5);

  // FSFileDialog: p0 prompt, p8 default text, b16 top; Escape is false.
  mmu_SetByte(16, 7, true);
  // p0 and p8 are left from the save dialog, so the title serves as prompt and "Name:" as default
  // text. Escape must give an empty answer in spite of that default.
  keys("\x1b");
  EXPECT_FALSE(run(0x88));
  EXPECT_EQ(guest(), "");
  EXPECT_EQ(f_Dialog.Shape.Top, 7);
  // DialogTest's own TearDown resets dialogs, events and terminal, so the coprocessor set up in
  // this test is reset here.
  cop_ResetCoprocessor();
}

namespace {

// Window 0's text block and graphic block as they are now.
std::vector<uint8_t> window_memory() {
  const t_Window& w = t_Windows[0];
  // TextMemoryEnd is the last byte of the block, hence the + 1.
  std::vector<uint8_t> bytes(t_memory + w.TextMemoryStart, t_memory + w.TextMemoryEnd + 1);
  bytes.insert(bytes.end(), t_memory + w.MemoryStart, t_memory + w.MemoryStart + w.Width * w.Height * w.BitDepth / 8);
  return bytes;
}

}  // namespace

// Comparing raw window memory catches what a comparison of characters would miss: colours, inverse
// cells and pixels. Cursor, colour and inverse state are kept outside those blocks and are
// compared one by one.
TEST_F(DialogTest, EveryDialogPutsBackTheColoursInverseCellsAndPixelsItCovered) {
  // Coloured and inverse text on the lines the dialogs cover, a line of
  // pixels through them and low-resolution blocks.
  t_Vtab(0, 3);
  t_Color(0, 12, 1);
  t_Print(0, "Farbe");
  t_Inverse(0);
  t_PrintSymbol(0, 0x17);
  t_Normal(0);
  t_Color(0, 15, 0);
  t_Windows[0].RGBColor = {255, 200, 30, 60};
  g_Line(0, 0, 0, t_Windows[0].Width - 1, t_Windows[0].Height - 1);
  t_Color(0, 9, 0);
  for (int64_t x = 10; x < 30; ++x) t_Plot(0, x, 14);
  t_Color(0, 15, 0);
  t_Vtab(0, 24);
  t_Htab(0, 7);
  // Taken after the last drawing and cursor move, so it is the state each case has to return to.
  const std::vector<uint8_t> before = window_memory();
  const t_Window& w = t_Windows[0];
  FSPrefix = dir;
  str("Titel", kName);
  str("", kName2);
  str("neu", 0x8200);
  f_InstallDialogs(nullptr);

  const struct {
    const char* what;
    const char* keys;
    std::function<void()> run;
  } cases[] = {
      {"FSOpenDialog cancelled", "\x1b", [] { FSOpenDialog(kName, kName2, kAnswer, 2, 10); }},
      {"FSOpenDialog choosing", "\r", [] { FSOpenDialog(kName, kName2, kAnswer, 2, 10); }},
      {"FSSaveDialog", "x\r", [] { FSSaveDialog(kName, kName2, 0x8200, kAnswer, 2, 12); }},
      {"FSFileDialog", "ab\r", [] { FSFileDialog(kName, 0x8200, kAnswer, 5); }},
      {"the monitor's R", "\x1b", [] { cpu_Monitor(0, stringtolatin1("R", true)); }},
      {"the monitor's W", "\x1b", [] { cpu_Monitor(0, stringtolatin1("1000.1001W", true)); }},
      {"the monitor's Ctrl-W", "c\r", [] { cpu_Monitor(0, stringtolatin1("1000.1001\x17", true)); }},
  };
  // The window is not repainted between cases, so whatever one of them fails to restore also shows
  // up in those after it.
  for (const auto& c : cases) {
    keys(c.keys);
    c.run();
    EXPECT_TRUE(window_memory() == before) << c.what;
    EXPECT_EQ(w.TextVpos, 24) << c.what;
    EXPECT_EQ(w.TextHpos, 7) << c.what;
    // Foreground 15 in the high four bits and background 0 in the low four, as set by the last
    // t_Color above.
    EXPECT_EQ(w.TextColor, 0xF0) << c.what;
    EXPECT_FALSE(w.TextInverse) << c.what;
  }
}

TEST_F(DialogTest, TheSelectionBarFillsTheListFromFrameToFrame) {
  const t_Window& w = t_Windows[0];
  // Reads a cell's colour byte from the colour plane, since the selection bar differs in colour
  // and not in characters.
  auto colour = [&](int64_t column, int64_t line) {
    return t_memory[t_ColourPlane(w) + t_CellOffset(w, column, line)];
  };
  for (int64_t width : {40, 60, 80}) {
    keys("\x1b");
    f_OpenDialog(0, dir, "Laden", "", 2, 10, width, f_DialogDrawOnly);
    const f_DialogShape& d = f_Dialog.Shape;
    // Entry 0 is selected at the start, so its row carries the bar and the row below is plain.
    // right is the last column inside the frame: width 40 gives left 21, right 59 and the frame at
    // 60.
    int64_t row = d.Top + 3, right = d.Left + width - 2;
    const uint8_t bar = colour(d.Left + 1, row);
    const uint8_t plain = colour(d.Left + 1, row + 1);
    EXPECT_NE(bar, plain) << width;
    for (int64_t column = d.Left + 1; column <= right; ++column)
      EXPECT_EQ(colour(column, row), bar) << "width " << width << ", column " << column;
    EXPECT_EQ(colour(right, row + 1), plain) << width;
    // The frame column must show the same character beside the bar as beside the plain row, so a
    // bar one column too long is noticed.
    EXPECT_EQ(t_ScrnAsc(0, right + 1, row), t_ScrnAsc(0, right + 1, row + 1)) << "the frame stays, width " << width;
  }
}
