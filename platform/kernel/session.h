// session.h - process-wide state of the layer that every part of it shares:
// the program instance, the clock, the idle hook of the loops, and the counters and
// records through which a test sees what a user would notice.
//
// platform/kernel: the layer's KERNEL (start-up, memory and handles, files,
// win.ini, resources, modules, the clock). Part of the core: it reaches the desktop
// only through backend/backend.h.
//
// The layer's main() (boot/main.cpp) calls startSession() (boot/boot.h), then WinMain. The test
// harness (platform/testing) starts a session the same way inside a test process and
// reads the counters below and the records of kernel/records.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "kernel/counters.h"

namespace platform {

// --- start-up -------------------------------------------------------------

// A session is started by boot/boot.cpp (startSession), above the core: it opens the
// session here, true the first time, and wires the layer; the instance handle given
// to WinMain is made when it is first asked for.
bool openSession();
uint16_t sessionInstance();
bool sessionStarted();
// Before startSession: why no window could be shown (no X server to reach), in
// words for the user; "" when the desktop is there.
std::string missingDesktop();
// The program has ended: the files it left open are closed, so what it wrote to a
// file it created is in place, and what must outlive it (a picture on the
// clipboard) is handed on. Called by main() after WinMain.
void endSession();
// main() runs this instead of the program when the process is the holder of an
// ended program's clipboard picture; -1 when it is not.
int runAsHelper();
uint16_t programInstance();  // the instance handle given to WinMain
// A print job starts (true) or ends (false): while it runs the heap keeps the
// memory it gets back; at its end the free memory goes back to the system.
void keepFreedMemory(bool keep);

// --- the layer's own notices ----------------------------------------------

// The program's command line asks for work without windows (a print from the
// command line): what the layer has to tell goes to stderr, not into a box.
void setWindowless(bool windowless);
// Tells the user of something the layer found that the program cannot know of
// (a settings file it did not read): on stderr for a program without windows,
// else, once the program waits for input, through the shower the start of the
// session installed (a message box).
void tellUser(const std::string& text);

// A message box of the session, over the active window, with the style's buttons and
// icon (MB_OK | MB_ICONEXCLAMATION ...); it returns the button chosen. The start of
// the session installs USER's; without one, askUser prints the text to stderr and
// answers IDCANCEL.
using MessageShower = int (*)(const std::string& text, uint16_t style);
void setMessageShower(MessageShower show);
int askUser(const std::string& text, uint16_t style);

// The printer a new win.ini names (the value of [windows] device=), which only the
// start of the session can tell, as it knows the printer drivers; without it a PDF
// printer that asks for its file, which every machine has.
using DefaultPrinter = std::string (*)();
void setDefaultPrinter(DefaultPrinter which);
std::string defaultPrinter();

// --- clock ----------------------------------------------------------------

// Milliseconds since the session started. Tests may switch to a manual clock that
// moves only when they advance it; timers and double-click timing follow it.
uint32_t now();
void useManualClock(bool manual);
void advanceClock(uint32_t ms);
bool manualClock();

// --- idle -----------------------------------------------------------------

// Every message loop (GetMessage, modal dialogs, message boxes, menus) calls the
// idle handler when it has nothing to do and is about to wait. `what` is the
// MSGF_ code of the loop (-1 for the program's own GetMessage). The handler returns
// true when it did something (injected input, answered a box), so the loop looks
// again before it waits. A real run has no handler.
using IdleHandler = std::function<bool(int what)>;
void setIdleHandler(IdleHandler h);
bool callIdleHandler(int what);

// --- what a user notices ----------------------------------------------------

// Beeps, message boxes, help requests and cursor shapes are noted for a test that
// has installed its records (kernel/records.h, which only the harness and the
// tests include); a real run keeps nothing.
void noteBeep(uint16_t type);
void noteMessageBox(uint16_t owner, const std::string& text, const std::string& caption, uint16_t style,
                    int result);
void noteHelp(uint16_t hwnd, const std::string& file, uint16_t command, uint32_t data,
              const std::string& keyword);
void noteCursor(uint16_t cursor);

// Prints a line to stderr when WIN16_TRACE is set; nothing otherwise.
void trace(const char* fmt, ...);

}  // namespace platform
