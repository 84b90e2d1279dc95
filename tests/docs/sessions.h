// Monitor sessions shown in the manual: fenced blocks marked qv64-session,
// read from the Markdown files and replayed through qv64 --batch.
//
// In a block, a line that begins with the prompt (":" or "!") is a typed
// line; everything else is what qv64 printed. "[Ctrl-X]" in a typed line is
// the control key (the window echoes it as the plain letter); a line
// "[keys] TEXT" is typed into a dialog the line before opened (TEXT and
// Return; the transcript does not show it). Info words
// after the marker: "continued" replays the file's earlier blocks since the
// last fresh one first; "pending" marks a block whose feature this build
// does not have yet, which is listed but not run.
#pragma once

#include <string>
#include <vector>

struct docs_Session {
  std::string File;  // relative to the source folder
  int Line = 0;      // of the opening fence
  bool Continued = false;
  bool Pending = false;
  std::string Shown;  // the block's text, lines ended by "\n"
};

// The whole file as bytes; empty when it cannot be read.
std::string docs_ReadFile(const std::string& path);

// Every session block of the Markdown files in the source folder's README.md and docs/.
std::vector<docs_Session> docs_FindSessions(const std::string& sourceDir);

// The typed lines and dialog keys of a block, as bytes for qv64's standard input.
std::string docs_Input(const std::string& shown);

// What the transcript shows for a block's text: control keys as their
// letters, dialog keys left out.
std::string docs_Echoed(const std::string& shown);

// Run statistics and the version vary from run to run: placeholders instead.
std::string docs_Normalise(const std::string& transcript);

// Runs qv64 --batch with the input and a last line "q" in a fresh data and
// library folder under work (the shipped samples copied in) and returns
// standard output.
std::string docs_RunBatch(const std::string& input, const std::string& work);

// The part of a transcript a block shows: the banner only when the block
// shows it, and without the closing "q" and what follows it.
std::string docs_Trim(const std::string& transcript, bool keepBanner);

// What a block shows when run after the earlier blocks' input: the block's
// own part of the transcript, as qv64 printed it (banner per docs_Trim).
std::string docs_Replay(const std::string& earlierInput, const std::string& input, bool keepBanner,
                        const std::string& work);

// A transcript with the block's typed lines put back as written, so that
// "[Ctrl-X]" survives where the window echoed the plain letter.
std::string docs_RestoreKeys(const std::string& transcript, const std::string& shown);
