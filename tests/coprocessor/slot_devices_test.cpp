// Commands 33..35 and 49..50 and the devices behind them.
#include "cop_fixture.h"
#include <filesystem>

#include "printer/printer.h"
#include "utilities/files.h"

namespace {

using Slots = CopTest;

// Each test sends characters to a device with cop() or takes one back, then compares the device's
// text with exact bytes. Commands $21, $22 and $23 write to the printer, the pasteboard and
// standard output; $31 and $32 read the printer and the pasteboard into R0, after any waiting key.
// Printed text keeps one byte per character, while the pasteboard, standard output and the printer
// file get UTF-8.
const std::string kRule = std::string(31, '_') + " (Seitenumbruch) " + std::string(31, '_');

TEST_F(Slots, PrinterStoresPrintableCharactersReturnsAndPageBreaks) {
  const struct {
    // Only the low byte of a put counts: 0x142 is stored as 0x42, 'B'.
    std::vector<int> Put;
    std::string Printed;
  } cases[] = {
      {{'A', 0x142, 13}, "AB\r"},
      {{7, 9, 10, 0}, ""},  // other controls store nothing
      {{0xE4}, "\xE4"},
      {{12}, "\r" + kRule},
      {{12, 12}, "\r" + kRule + "\r" + kRule},  // the first rule does not end in 13
      {{'x', 13, 12}, "x\r" + kRule},
  };
  for (const auto& c : cases) {
    p_ResetPrinter();
    for (int ch : c.Put) {
      // Cleared before each character, so the check proves that every put marks the printer dirty,
      // even a 7 that stores nothing.
      p_PrinterDirty.store(false);
      cop(0x21, ch);
      EXPECT_TRUE(p_PrinterDirty.load());
    }
    EXPECT_EQ(printer(), c.Printed);
  }
}

TEST_F(Slots, StandardOutputWritesTheCharacterControlsAndPageBreaks) {
  const struct {
    // Controls other than 12 and 13 come out as a caret and the character 64 higher, so 7 gives
    // ^G.
    int Put;
    std::string Written;
  } cases[] = {
      {'A', "A"},
      {200, "\xC3\x88"},  // U+00C8
      {13, "\n"},
      {7, "^G"},
      {0, "^@"},
      {12, "\n" + std::string(31, '-') + " (Seitenumbruch) " + std::string(31, '-') + "\n"},
  };
  for (const auto& c : cases) {
    cop_test_stdout.clear();
    cop(0x23, c.Put);
    EXPECT_EQ(cop_test_stdout, c.Written) << c.Put;
  }
}

TEST_F(Slots, PasteboardGetsTheCharacterAppended) {
  host_.SetPasteboardText("x");
  cop(0x22, 'a');
  cop(0x22, 0xE4);
  cop(0x22, 13);
  EXPECT_EQ(host_.PasteboardText(), "xa\xC3\xA4\n") << "a carriage return ends the host's line with a line feed";
  // A full pasteboard drops its oldest text, a whole character at a time.
  std::string full = "\xC3\xA4" + std::string(p_WindowTextLimit + p_WindowTextLimit / 16, 'o');
  // This text is already p_WindowTextLimit / 16 + 2 bytes over the limit; the 'z' must leave
  // exactly the limit, with the two-byte character at the front gone.
  host_.SetPasteboardText(full);
  cop(0x22, 'z');
  const std::string kept = host_.PasteboardText();
  EXPECT_EQ(kept.size(), p_WindowTextLimit);
  EXPECT_EQ(kept.back(), 'z');
  EXPECT_EQ(kept.front(), 'o');
}

TEST_F(Slots, GetSlotTakesOneWholeCharacterOfTheDevicesText) {
  const struct {
    int Command;
    std::string Text;
    int64_t R0;
    std::string Rest;
    // A capital letter is a set flag. N follows bit 7 of the byte in R0: 0xE4 and the 255 of an
    // empty device set it, 'a' does not.
    const char* Flags;
  } cases[] = {
      {0x31, "", 255, "", "Nzvc"},
      {0x31, "ab", 'a', "b", "nzvc"},
      {0x31, "\nb", 13, "b", "nzvc"},
      {0x31, "\xC3\xA4" "b", 0xE4, "b", "Nzvc"},           // UTF-8: the whole character
      {0x31, "\xE2\x82\xAC\xC3\xA4", 0xAC, "\xC3\xA4", "Nzvc"},  // U+20AC AND $FF
      {0x31, "\xE4" "b", 0xE4, "b", "Nzvc"},                // not UTF-8: one byte
      {0x32, "", 255, "", "Nzvc"},
      {0x32, "ab", 'a', "b", "nzvc"},
      {0x32, "\nb", 13, "b", "nzvc"},
      {0x32, "\r\nb", 13, "b", "nzvc"},  // a host line end is one carriage return
      {0x32, "\xC3\xA4" "b", 0xE4, "b", "Nzvc"},
  };
  for (const auto& c : cases) {
    p_ResetPrinter();
    if (c.Command == 0x31) p_PrinterWrite(Text{{c.Text.begin(), c.Text.end()}});
    else host_.SetPasteboardText(c.Text);
    cop(c.Command, 0x77);
    EXPECT_EQ(get(REG_R0), c.R0) << c.Command << " " << c.Text;
    EXPECT_EQ(flags(), c.Flags) << c.Command << " " << c.Text;
    // What is left shows how much was taken: both bytes of "\r\n", or all three of U+20AC.
    EXPECT_EQ(c.Command == 0x31 ? printer() : host_.PasteboardText(), c.Rest) << c.Command << " " << c.Text;
  }
}

TEST_F(Slots, AWaitingKeyComesBeforeTheDevicesText) {
  for (int command : {0x31, 0x32}) {
    p_PrinterWrite(Text{{'p'}});
    host_.SetPasteboardText("q");
    // The key's low byte, 0x41, must arrive first and leave the device's text whole for the second
    // call.
    key(0x141);
    cop(command);
    EXPECT_EQ(get(REG_R0), 0x41) << command;
    cop(command);
    EXPECT_EQ(get(REG_R0), command == 0x31 ? 'p' : 'q') << command;
  }
}

TEST_F(Slots, ThePrinterFileHoldsThePrintedTextAsUtf8) {
  const char* tmp = std::getenv("QV64_TEST_TMP");
  const std::string dir = tmp ? tmp : "/tmp";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "/printer.txt";
  ASSERT_TRUE(p_SetPrinterFile(path));
  EXPECT_EQ(getstringfromfile(path), "");
  // Nothing is compared until the explicit write below, which turns 0xE4 into two bytes and 13
  // into a line feed.
  for (int c : {int{'H'}, 0xE4, 13, int{'i'}}) cop(0x21, c);
  p_WritePrinterFile();
  EXPECT_EQ(getstringfromfile(path), "H\xC3\xA4\ni");
  // That write was the last: what comes after (the update thread's late
  // copies at exit) leaves the file alone.
  cop(0x21, 'x');
  p_WritePrinterFile();
  EXPECT_EQ(getstringfromfile(path), "H\xC3\xA4\ni");
  // Only dir was created above, so a path through a missing folder must be refused.
  EXPECT_FALSE(p_SetPrinterFile(dir + "/no such folder/printer.txt"));
  p_SetPrinterFile("");
}

}  // namespace
