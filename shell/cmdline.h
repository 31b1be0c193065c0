// cmdline.h - module VELLUMAT, its command line: open a card file at start-up, print
// a card without a window (--print), --help and --version.
//
// WinMain hands its command line to ParseCommandLine first; the action it answers
// says what WinMain does next. Start reading at ParseCommandLine in cmdline.cpp.
#pragma once

#include "win16.h"

#define CMDLINE_ARG_MAX 32       // arguments taken from one command line
#define CMDLINE_PATH_SIZE 1024   // a file name from the command line, with its zero
#define CMDLINE_DEVICE_SIZE 160  // "NAME,DRIVER,PORT", with its zero (win.ini's Device entry)

// What the command line asks for.
#define CMDLINE_RUN 0    // nothing: the start-up chooser, as ever
#define CMDLINE_OPEN 1   // start with a card file open
#define CMDLINE_PRINT 2  // print a card file and end
#define CMDLINE_EXIT 3   // --help, --version or a mistake: end with Cmdline.exitCode

// Exit codes of a run from the command line.
#define CMDLINE_EXIT_OK 0
#define CMDLINE_EXIT_FAILED 1  // a bad file, option value, printer or job
#define CMDLINE_EXIT_USAGE 2   // an unknown option, a missing argument, output onto an input

typedef struct tagCMDLINEStruct {
  int16_t action;                        // CMDLINE_RUN ... CMDLINE_EXIT
  int16_t exitCode;                      // for CMDLINE_EXIT
  int16_t printMode;                     // PRINT_SAMPLE, PRINT_FINAL or PRINT_FOIL
  int16_t copies;                        // sheets of a final print, 1 to 32767
  char cardFile[CMDLINE_PATH_SIZE];      // the card file, as given
  char autoTextFile[CMDLINE_PATH_SIZE];  // --autotext, "" when not given
  char device[CMDLINE_DEVICE_SIZE];      // --device, "" when not given
  char output[CMDLINE_PATH_SIZE];        // --output, "" when not given
} CMDLINEStruct;

int16_t ParseCommandLine(LPCSTR lpszCmdLine);
int16_t nSplitCommandLine(LPCSTR lpszCmdLine, LPSTR lpBuffer, int16_t cbBuffer, LPSTR* argv, int16_t maxArgs);
int16_t OpenCommandLineCard(HWND hWnd);
int16_t RunCommandLinePrint(HWND hWnd);
void CmdLineEnterIdle(WPARAM wParam, LPARAM lParam);
BOOL PASCAL WinCmdLineNeedsDesktop(LPCSTR lpszCmdLine);
