// harness.h - runs a program of the layer headless inside a test and drives it.
//
// platform/testing: the test harness and the recording printer driver. Built only
// for tests and benchmarks; it drives the backend through Qt's window-system entry
// points, as real input arrives.
//
// A Session starts the layer on Qt's offscreen platform with private XDG folders,
// pinned fonts and a manual clock. The program runs for real: its WinMain, its
// loops, its dialogs. What the user would do is scripted as steps: each step runs
// when a loop of the program has nothing left to do (so a dialog is up and waiting
// when the step that answers it runs). Input goes in at the bottom of the layer, as
// Qt events on the real widgets. What a user would notice (beeps, message boxes,
// help requests, cursors, pixels) can be read back.
//
//   platform::testing::Session s;
//   s.then([&] { s.key(VK_RETURN); });          // Enter in the start-up chooser
//   s.then([&] { s.menuKeys("FX"); });          // File > Exit
//   EXPECT_EQ(s.runProgram(WinMain), 0);
//
// A loop that goes idle with no step left ends the test process with a message, so
// a test never hangs on a dialog nobody answers.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "gdi/pixels.h"
#include "kernel/counters.h"
#include "kernel/records.h"
#include "win16.h"

namespace platform::testing {

using WinMainFn = int (*)(HINSTANCE, HINSTANCE, LPSTR, int16_t);

class Session {
 public:
  Session();
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  HINSTANCE instance() const { return instance_; }
  const std::string& tempDir() const { return tempDir_; }

  // --- script ---------------------------------------------------------------
  void then(std::function<void()> step);
  size_t stepsLeft() const { return steps_.size(); }
  // Runs the program's entry with this session's instance; returns its exit code.
  int runProgram(WinMainFn winMain, HINSTANCE prevInstance = 0);
  // Runs the steps from inside a test body (no WinMain): dispatches messages until
  // every step has run and the queue is empty.
  void runSteps();

  // --- input at the bottom of the layer ----------------------------------------
  enum Mods : unsigned { None = 0, Shift = 1, Ctrl = 2, Alt = 4 };
  void keyDown(int vk, unsigned mods = None);
  void keyUp(int vk, unsigned mods = None);
  void key(int vk, unsigned mods = None);  // press and release
  // Each character as its key: letters, digits, blank and - + . / * (the last four
  // from the keypad); any other character of the programs' set (Windows-1252) as
  // typeCharacter() types it. Keys pressed in one step are typed ahead: each goes to the
  // window that has the focus when the program takes it.
  void type(const char* text);
  // One character as a keyboard layout types it (AltGr, a dead key or compose
  // included): a key press that brings the character, whatever it is.
  void typeCharacter(char32_t c);
  void mouseDown(HWND hwnd, int x, int y, unsigned mods = None);
  void mouseMove(HWND hwnd, int x, int y, unsigned mods = None);
  void mouseUp(HWND hwnd, int x, int y, unsigned mods = None);
  void click(HWND hwnd, int x, int y);
  void closeBox(HWND hwnd);
  // The window manager moves a top-level window (the user dragged its title) so
  // that its client area's top-left corner is at (x, y) on the screen.
  void moveByDesktop(HWND hwnd, int x, int y);
  // Clicks the title at this position of a window's menu bar, as with the mouse:
  // the popup opens with its title highlighted and no item.
  void clickMenuBar(HWND hwnd, int position);
  // Chooses a menu command the way a user does with the keyboard: Alt, the popup's
  // mnemonic, then the item's mnemonic. Falls back to nothing: the item must have one.
  void menuKeys(const char* keys);

  // Another program puts a picture on the system clipboard: w x h pixels, each
  // 0xAARRGGBB, row by row (alpha 0 is fully transparent).
  void offerPicture(int w, int h, const std::vector<uint32_t>& argb);

  // --- what the user sees ----------------------------------------------------
  Records& records() { return records_; }
  Counters& counters() { return platform::counters(); }
  uint32_t pixel(HWND hwnd, int x, int y);  // client surface, 0x00RRGGBB
  std::string windowText(HWND hwnd);
  HWND focus() { return GetFocus(); }
  // The controls of a dialog whose text does not show whole in the control's
  // rectangle (a label cut or wrapped out of sight, a check box or radio button
  // whose text runs past its edge, a button's text wider than the button), each
  // as "text (needs W x H, has w x h)". Empty when every text shows.
  std::vector<std::string> clippedTexts(HWND dialog);
  // The controls of a dialog whose text is hard to read on what lies behind it
  // (contrast below 4.5 : 1), each as "text (contrast N)".
  std::vector<std::string> faintTexts(HWND dialog);
  // The desktop turns to a dark theme: the application gets its light-on-dark
  // palette, as a desktop's theme hands it to every program.
  void darkDesktop();
  HWND activeWindow() { return GetActiveWindow(); }
  // The help line the open menu shows beside its highlighted item, "" when none.
  std::string menuHelpLine();

  // --- time ---------------------------------------------------------------------
  void advance(uint32_t ms);  // moves the manual clock; due timers fire in the next loop pass

 private:
  bool onIdle(int what);

  HINSTANCE instance_ = 0;
  std::string tempDir_;
  Records records_;
  std::deque<std::function<void()>> steps_;
  int idleWithoutSteps_ = 0;
};

// A digest of a picture's pixels, to check them against the value they have always
// had: FNV-1a over the pixels row by row (0x00RRGGBB, four bytes low byte first),
// a pixel that `mask` makes transparent counted as 0xFF000000.
uint64_t pixelDigest(const PixelBuffer& pixels, const PixelBuffer* mask = nullptr);

}  // namespace platform::testing
