// records.h - what a user would notice of a session, kept for a test: the beeps,
// message boxes, help requests and cursor shapes, in the order they came.
//
// Only the test harness and the tests include this header; the layer notes what
// happens through session.h's note* calls, and keeps nothing unless a test has
// installed its records here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct MessageBoxRecord {
  uint16_t owner;
  std::string text;
  std::string caption;  // as shown (the default caption when none was passed)
  uint16_t style;
  int result;
};

struct HelpRecord {
  uint16_t hwnd;
  std::string file;  // as passed ("" for none)
  uint16_t command;
  uint32_t data;  // context number; for HELP_KEY see keyword
  std::string keyword;
};

struct Records {
  std::vector<uint16_t> beeps;  // the type passed to each MessageBeep
  std::vector<MessageBoxRecord> messageBoxes;
  std::vector<HelpRecord> help;
  std::vector<uint16_t> cursors;  // every cursor handle passed to SetCursor
};

// The records exist only while a test has installed them (the harness does, for
// its session); a real run keeps none. recorder() is nullptr without them.
void installRecorder(Records* r);
Records* recorder();

}  // namespace platform
