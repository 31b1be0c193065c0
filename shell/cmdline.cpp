// cmdline.cpp - module VELLUMAT, its command line.
//
//   VELLUMAT                     the start-up chooser, then an empty card
//   VELLUMAT FILE.vmd            starts with that card open, its type the file's
//   VELLUMAT --print FILE.vmd [--sample | --final N | --foil] [--autotext FILE]
//            [--device "NAME,DRIVER,PORT"] [--output OUT.pdf]
//   VELLUMAT --help | --version
//
// The layer hands the arguments over as one command line, each argument with a
// blank or a quote in it quoted; nSplitCommandLine splits it back. ParseCommandLine
// fills Cmdline and says what WinMain does next.
//
// A print from the command line is the job of the Print dialog run unattended (see
// lpfnPrintReport in shell/state.h): no window is shown, nothing is asked, its messages and
// progress go to stderr. A PDF is written under a temporary name beside the output
// and renamed only when the job ended its document, so a failed job leaves no part
// of a file behind. Start reading at ParseCommandLine.
#include "shell/cmdline.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "canvas/menu.h"
#include "canvas/paint.h"
#include "canvas/undo.h"
#include "files/recent.h"
#include "files/save.h"
#include "print/print.h"
#include "shell/dialogs.h"
#include "shell/internal.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "text/text.h"

#define CMDLINE_BUFFER_SIZE 4096  // the split arguments, each with its zero
#define MAX_COPIES 32767
#define PDF_DRIVER "PDF"
#define CMDLINE_TEXT_SIZE 768  // a message of up to 255 characters as the system spells it

CMDLINEStruct Cmdline;

static const char szUsage[] =
    "Usage: VELLUMAT [FILE.vmd]\n"
    "  or:  VELLUMAT --print FILE.vmd [--sample | --final N | --foil] [--autotext FILE]\n"
    "                [--device \"NAME,DRIVER,PORT\"] [--output OUT.pdf]\n";

static const char szHelp[] =
    "Design business cards, index cards and invitations at true size and print them\n"
    "ten or four to a sheet.\n"
    "\n"
    "With FILE.vmd, start with that card open; without it, choose the kind of card first.\n"
    "\n"
    "  --print FILE.vmd    print the card as the Print dialog would, show no window,\n"
    "                      ask nothing, then end\n"
    "  --sample            one card with its cutting outline\n"
    "  --final N           N full sheets (the default is --final 1)\n"
    "  --foil              one blank sheet\n"
    "  --autotext FILE     the auto-text file for the card's auto-text lines\n"
    "  --device \"NAME,DRIVER,PORT\"\n"
    "                      the printer for this run instead of device= in win.ini;\n"
    "                      the drivers are PDF and CUPS\n"
    "  --output OUT.pdf    write the sheets to this PDF file\n"
    "  --help              show this help and end\n"
    "  --version           show the version and end\n"
    "\n"
    "Progress and messages of a print go to standard error. A missing auto-text\n"
    "element prints its line empty and is reported.\n"
    "\n"
    "Exit status: 0 when done, 1 for a card file, option value, printer or print job\n"
    "that failed, 2 for an unknown option, a missing argument or an output file that\n"
    "is the card or the auto-text file.\n"
    "\n"
    "Files: the printer is device= in the [windows] section of\n"
    "$XDG_CONFIG_HOME/vellumate/win.ini (~/.config/vellumate/win.ini); the help file\n"
    "VELLUMAT.hlp lies beside the program or in ../share/vellumate.\n";

static int16_t bCmdLineQuiet;                 // parse without a word, for WinCmdLineNeedsDesktop
static int16_t bCmdLinePrint;                 // a print from the command line is running
static int16_t bPrintFailed;                  // it reported an error
static int16_t bProgressShown;                // a progress line on a terminal waits for its line end
static char szFirstError[CMDLINE_TEXT_SIZE];  // the first error the job reported, as stderr has it
static char szPrintDevice[CMDLINE_DEVICE_SIZE];

static int16_t nParseArgs(LPCSTR lpszCmdLine);
static int16_t nUsageError(LPCSTR lpszFormat, LPCSTR lpszArg);
static int16_t nOptionError(LPCSTR lpszFormat, LPCSTR lpszArg);
static int16_t nTakeText(LPSTR lpDest, int16_t cbDest, LPCSTR lpszOption, LPCSTR lpszValue);
static LPCSTR BaseName(LPCSTR lpszPath);
static int16_t bCanWrite(LPCSTR lpszPath);
static void FormatBounded(LPSTR lpDest, size_t cbDest, LPCSTR lpszFormat, ...);
static int16_t nChooseDevice(void);
static int16_t bSameFile(LPCSTR lpszPath, LPCSTR lpszOther);
static void FollowLinks(LPSTR lpszPath, size_t cbPath);
static void CmdLinePrintReport(int16_t kind, LPCSTR text);
static void EndProgressLine(void);
static int16_t nEndCommandLinePrint(HWND hWnd, int16_t nExitCode);

// What WinMain does next: CMDLINE_RUN, CMDLINE_OPEN, CMDLINE_PRINT or CMDLINE_EXIT.
int16_t ParseCommandLine(LPCSTR lpszCmdLine) {
  bCmdLineQuiet = 0;
  return nParseArgs(lpszCmdLine);
}

// Only the chooser and an opened card need a display to be seen on.
BOOL PASCAL WinCmdLineNeedsDesktop(LPCSTR lpszCmdLine) {
  int16_t action;

  bCmdLineQuiet = 1;
  action = nParseArgs(lpszCmdLine);
  bCmdLineQuiet = 0;
  return action == CMDLINE_RUN || action == CMDLINE_OPEN;
}

static int16_t nParseArgs(LPCSTR lpszCmdLine) {
  static char szBuffer[CMDLINE_BUFFER_SIZE];
  LPSTR argv[CMDLINE_ARG_MAX];
  LPSTR lpArg, lpValue, lpEnd;
  int16_t argc, i, nModes = 0, bPrint = 0, bOptionsDone = 0, bHasValue;
  long copies;

  memset(&Cmdline, 0, sizeof(Cmdline));
  Cmdline.printMode = PRINT_FINAL;
  Cmdline.copies = 1;
  argc = nSplitCommandLine(lpszCmdLine, szBuffer, sizeof(szBuffer), argv, CMDLINE_ARG_MAX);
  if (argc < 0) return nUsageError("too many arguments%s", "");

  for (i = 0; i < argc; i++) {
    lpArg = argv[i];
    if (bOptionsDone || lpArg[0] != '-' || lpArg[1] == '\0') {
      if (Cmdline.cardFile[0] != '\0') return nUsageError("only one card file, not also '%s'", lpArg);
      if (!nTakeText(Cmdline.cardFile, sizeof(Cmdline.cardFile), "the card file", lpArg)) return CMDLINE_EXIT;
      continue;
    }
    if (lstrcmp(lpArg, "--") == 0) {
      bOptionsDone = 1;
      continue;
    }

    // --name=value or --name value
    lpValue = strchr(lpArg, '=');
    bHasValue = lpValue != NULL;
    if (bHasValue) *lpValue++ = '\0';

    if (lstrcmp(lpArg, "--help") == 0 || lstrcmp(lpArg, "--version") == 0 || lstrcmp(lpArg, "--print") == 0 ||
        lstrcmp(lpArg, "--sample") == 0 || lstrcmp(lpArg, "--foil") == 0) {
      if (bHasValue) return nUsageError("option '%s' takes no argument", lpArg);
      if (lstrcmp(lpArg, "--help") == 0) {
        if (!bCmdLineQuiet) printf("%s\n%s", szUsage, szHelp);
        Cmdline.action = CMDLINE_EXIT;
        Cmdline.exitCode = CMDLINE_EXIT_OK;
        return CMDLINE_EXIT;
      }
      if (lstrcmp(lpArg, "--version") == 0) {
        if (!bCmdLineQuiet)
          printf("VELLUMAT (Vellumate) %s\nwin16 layer %s on Qt %s\n", VELLUMAT_VERSION, WIN16_LAYER_VERSION,
                 WIN16_QT_VERSION);
        Cmdline.action = CMDLINE_EXIT;
        Cmdline.exitCode = CMDLINE_EXIT_OK;
        return CMDLINE_EXIT;
      }
      if (lstrcmp(lpArg, "--print") == 0) {
        bPrint = 1;
      } else {
        Cmdline.printMode = lstrcmp(lpArg, "--sample") == 0 ? PRINT_SAMPLE : PRINT_FOIL;
        nModes++;
      }
      continue;
    }

    if (lstrcmp(lpArg, "--final") != 0 && lstrcmp(lpArg, "--autotext") != 0 &&
        lstrcmp(lpArg, "--device") != 0 && lstrcmp(lpArg, "--output") != 0)
      return nUsageError("unrecognized option '%s'", lpArg);
    if (!bHasValue) {
      if (i + 1 >= argc) return nUsageError("option '%s' requires an argument", lpArg);
      lpValue = argv[++i];
    }

    if (lstrcmp(lpArg, "--final") == 0) {
      copies = strtol(lpValue, &lpEnd, 10);
      if (lpValue[0] == '\0' || *lpEnd != '\0' || copies < 1 || copies > MAX_COPIES)
        return nOptionError("--final takes a number of sheets from 1 to 32767, not '%s'", lpValue);
      Cmdline.printMode = PRINT_FINAL;
      Cmdline.copies = (int16_t)copies;
      nModes++;
    } else if (lstrcmp(lpArg, "--autotext") == 0) {
      if (!nTakeText(Cmdline.autoTextFile, sizeof(Cmdline.autoTextFile), "the auto-text file", lpValue))
        return CMDLINE_EXIT;
    } else if (lstrcmp(lpArg, "--device") == 0) {
      lpEnd = strchr(lpValue, ',');
      if (lpEnd == NULL || lpEnd == lpValue || lpEnd[1] == '\0' || lpEnd[1] == ',')
        return nOptionError("--device takes \"NAME,DRIVER,PORT\", not '%s'", lpValue);
      if (!nTakeText(Cmdline.device, sizeof(Cmdline.device), "the device", lpValue)) return CMDLINE_EXIT;
    } else {
      if (lpValue[0] == '\0') return nOptionError("--output takes a file name%s", "");
      if (!nTakeText(Cmdline.output, sizeof(Cmdline.output), "the output file", lpValue)) return CMDLINE_EXIT;
    }
  }

  if (nModes > 1) return nOptionError("--sample, --final and --foil exclude each other%s", "");
  if (!bPrint && (nModes > 0 || Cmdline.autoTextFile[0] || Cmdline.device[0] || Cmdline.output[0]))
    return nOptionError("--sample, --final, --foil, --autotext, --device and --output go with --print%s", "");
  if (bPrint && Cmdline.cardFile[0] == '\0') return nUsageError("--print needs a card file%s", "");
  if (bPrint)
    Cmdline.action = CMDLINE_PRINT;
  else
    Cmdline.action = Cmdline.cardFile[0] != '\0' ? CMDLINE_OPEN : CMDLINE_RUN;
  return Cmdline.action;
}

// Splits a command line into its arguments: blanks and tabs separate them, double
// quotes hold blanks inside one, \" is a quote, and backslashes before a quote
// count in pairs. The arguments land in lpBuffer. Returns their number, or -1 when
// there are more than maxArgs or they do not fit.
int16_t nSplitCommandLine(LPCSTR lpszCmdLine, LPSTR lpBuffer, int16_t cbBuffer, LPSTR* argv,
                          int16_t maxArgs) {
  LPCSTR p = lpszCmdLine != NULL ? lpszCmdLine : "";
  LPSTR out = lpBuffer;
  LPSTR end = lpBuffer + cbBuffer;
  int16_t argc = 0, bQuoted, nSlashes;

  for (;;) {
    while (*p == ' ' || *p == '\t') p++;
    if (*p == '\0') break;
    if (argc >= maxArgs) return -1;
    argv[argc++] = out;
    bQuoted = 0;
    for (;;) {
      for (nSlashes = 0; *p == '\\'; p++) nSlashes++;
      if (*p == '"') {
        if (end - out <= nSlashes / 2 + 1) return -1;
        for (; nSlashes >= 2; nSlashes -= 2) *out++ = '\\';
        if (nSlashes == 1)
          *out++ = '"';
        else
          bQuoted = !bQuoted;
        p++;
        continue;
      }
      if (end - out <= nSlashes + 1) return -1;
      for (; nSlashes > 0; nSlashes--) *out++ = '\\';
      if (*p == '\0' || (!bQuoted && (*p == ' ' || *p == '\t'))) break;
      *out++ = *p++;
    }
    *out++ = '\0';
  }
  return argc;
}

// GNU form: the mistake, the usage and where to read more; exit code 2.
static int16_t nUsageError(LPCSTR lpszFormat, LPCSTR lpszArg) {
  if (!bCmdLineQuiet) {
    fprintf(stderr, "VELLUMAT: ");
    fprintf(stderr, lpszFormat, lpszArg);
    fprintf(stderr, "\n%sTry 'VELLUMAT --help' for more information.\n", szUsage);
  }
  Cmdline.action = CMDLINE_EXIT;
  Cmdline.exitCode = CMDLINE_EXIT_USAGE;
  return CMDLINE_EXIT;
}

// A known option with a value it cannot take: one line; exit code 1.
static int16_t nOptionError(LPCSTR lpszFormat, LPCSTR lpszArg) {
  if (!bCmdLineQuiet) {
    fprintf(stderr, "VELLUMAT: ");
    fprintf(stderr, lpszFormat, lpszArg);
    fprintf(stderr, "\n");
  }
  Cmdline.action = CMDLINE_EXIT;
  Cmdline.exitCode = CMDLINE_EXIT_FAILED;
  return CMDLINE_EXIT;
}

// 1 when the text fitted into lpDest; otherwise the error is given and the answer is 0.
static int16_t nTakeText(LPSTR lpDest, int16_t cbDest, LPCSTR lpszWhat, LPCSTR lpszValue) {
  if (lstrlen(lpszValue) >= cbDest) {
    if (!bCmdLineQuiet) fprintf(stderr, "VELLUMAT: the name of %s is too long: %s\n", lpszWhat, lpszValue);
    Cmdline.action = CMDLINE_EXIT;
    Cmdline.exitCode = CMDLINE_EXIT_FAILED;
    return 0;
  }
  lstrcpy(lpDest, lpszValue);
  return 1;
}

// Formats as wsprintf does, into a buffer of cbDest bytes: a name from the command
// line that does not fit is cut short.
static void FormatBounded(LPSTR lpDest, size_t cbDest, LPCSTR lpszFormat, ...) {
  va_list args;

  va_start(args, lpszFormat);
  vsnprintf(lpDest, cbDest, lpszFormat, args);
  va_end(args);
}

// The output can be written: what is there is a file that may be replaced, or
// nothing is there and its folder takes new files. The PDF driver makes the file
// beside it and puts it in place only when the job has ended well.
static int16_t bCanWrite(LPCSTR lpszPath) {
  struct stat st;
  char szFolder[CMDLINE_PATH_SIZE];
  LPCSTR lpSlash;

  if (stat(lpszPath, &st) == 0) return S_ISREG(st.st_mode) && access(lpszPath, W_OK) == 0;
  lpSlash = strrchr(lpszPath, '/');
  if (lpSlash == NULL) return access(".", W_OK) == 0;
  if (lpSlash == lpszPath) return access("/", W_OK) == 0;
  memcpy(szFolder, lpszPath, (size_t)(lpSlash - lpszPath));
  szFolder[lpSlash - lpszPath] = '\0';
  return stat(szFolder, &st) == 0 && S_ISDIR(st.st_mode) && access(szFolder, W_OK) == 0;
}

static LPCSTR BaseName(LPCSTR lpszPath) {
  LPCSTR lpSlash = strrchr(lpszPath, '/');
  return lpSlash != NULL ? lpSlash + 1 : lpszPath;
}

// ---------------------------------------------------------------------------
// Opening a card at start-up
// ---------------------------------------------------------------------------

// Opens Cmdline.cardFile as File > Open would, before the window is shown. The
// program moves into the card's folder, so the card is known by its bare name there,
// as after File > Open, and Save writes it back in its place.
//   1   the program is set up with the card (or, after a failed read, with the
//       card the chooser asked for);
//   0   the file could not be opened and nothing is set up: the chooser comes next;
//  -1   the file could not be read and the chooser was cancelled: the program ends.
int16_t OpenCommandLineCard(HWND hWnd) {
  char szFolder[CMDLINE_PATH_SIZE], szShown[CMDLINE_PATH_SIZE];
  LPCSTR lpszBase = BaseName(Cmdline.cardFile);
  LPCSTR lpszName;
  DLGPROC lpProc;
  int16_t result, nChosen, oldType;

  hFile = OpenFile(Cmdline.cardFile, &ofStruct, OF_READ);
  if (hFile == HFILE_ERROR) {
    // The command line spells the name as the system does; the box shows the
    // program's characters. A name from the command line may be longer than the
    // scratch buffer.
    if (GetProgramFileName(Cmdline.cardFile, szShown, sizeof(szShown), FALSE) == 0)
      lstrcpy(szShown, Cmdline.cardFile);
    FormatBounded(str, sizeof(str), "Error %d opening %s.", ofStruct.nErrCode, szShown);
    Alert(hWnd, str);
    hFile = 0;
    return 0;
  }
  // The command line spells the name as the system does; the card is known by the
  // name as the program's characters spell it, which the open record holds.
  lpszName = BaseName(ofStruct.szPathName);
  if (lstrlen(lpszName) >= CARD_FILENAME_SIZE) {
    close(hFile);
    hFile = 0;
    FormatBounded(str, sizeof(str), "The name %s is too long for a card.", lpszName);
    Alert(hWnd, str);
    return 0;
  }
  if (lpszBase != Cmdline.cardFile) {
    lstrcpy(szFolder, Cmdline.cardFile);
    szFolder[lpszBase - Cmdline.cardFile] = '\0';
    if (chdir(szFolder) != 0) {
      // The card stays known by its whole path.
      lpszName = ofStruct.szPathName;
    }
  }

  sys.cardType = CARD_BUSINESS;
  InitProgram(hWnd, hInst);
  CopyName(cardFilename, lpszName, sizeof(cardFilename));
  result = ReadCardData(hWnd);
  sys.cardChanged = 0;
  ClearUndo();
  if (result == FILE_OK) {
    untitled = 0;
    SetTitle(hWnd);
    SelectLineFonts(hWnd);
    AddRecentCard(cardFilename);
    if (bFontsAdjusted) {
      wsprintf(str, MSG_FONTS_ADJUSTED, (LPSTR)cardFilename);
      Alert(hWnd, str);
    }
    return 1;
  }

  wsprintf(str, "%s: %s", (LPSTR)cardFilename, (LPSTR)fileErrMsgs[result]);
  Alert(hWnd, str);
  untitled = 1;
  SetTitle(hWnd);

  // The chooser as at every start; the card is set up anew for the type it gives.
  oldType = sys.cardType;
  lpProc = MakeProcInstance(INTROMsgProc, hInst);
  nChosen = DialogBox(hInst, "INTRO", hWnd, lpProc);
  FreeProcInstance(lpProc);
  if (nChosen == 0) return -1;
  nChosen = sys.cardType;
  sys.cardType = oldType;
  CheckCardType(hWnd, nChosen);
  SetTitle(hWnd);
  return 1;
}

// ---------------------------------------------------------------------------
// Printing from the command line
// ---------------------------------------------------------------------------

// Prints Cmdline.cardFile with the hidden main window hWnd and ends the program's
// work: the answer is the exit code.
int16_t RunCommandLinePrint(HWND hWnd) {
  int16_t result;

  bCmdLinePrint = 1;
  bPrintFailed = 0;
  szFirstError[0] = '\0';
  if (!nChooseDevice()) return nEndCommandLinePrint(hWnd, CMDLINE_EXIT_FAILED);
  // The print would put its sheets in place of the very file it reads.
  if (Cmdline.output[0] != '\0' &&
      (bSameFile(Cmdline.output, Cmdline.cardFile) ||
       (Cmdline.autoTextFile[0] != '\0' && bSameFile(Cmdline.output, Cmdline.autoTextFile)))) {
    fprintf(stderr, "VELLUMAT: the output %s is the %s %s; name another file\n", Cmdline.output,
            bSameFile(Cmdline.output, Cmdline.cardFile) ? "card file" : "auto-text file",
            bSameFile(Cmdline.output, Cmdline.cardFile) ? Cmdline.cardFile : Cmdline.autoTextFile);
    return nEndCommandLinePrint(hWnd, CMDLINE_EXIT_USAGE);
  }
  lpszPrintDevice = szPrintDevice;
  lpfnPrintReport = CmdLinePrintReport;

  if (Cmdline.autoTextFile[0] != '\0') {
    if (lstrlen(Cmdline.autoTextFile) >= TEXT_FILENAME_SIZE) {
      fprintf(stderr, "VELLUMAT: the auto-text file name is longer than %d characters: %s\n",
              TEXT_FILENAME_SIZE - 1, Cmdline.autoTextFile);
      return nEndCommandLinePrint(hWnd, CMDLINE_EXIT_FAILED);
    }
  }

  hFile = OpenFile(Cmdline.cardFile, &ofStruct, OF_READ);
  if (hFile == HFILE_ERROR) {
    hFile = 0;
    fprintf(stderr, "VELLUMAT: Error %d opening %s.\n", ofStruct.nErrCode, Cmdline.cardFile);
    return nEndCommandLinePrint(hWnd, CMDLINE_EXIT_FAILED);
  }
  sys.cardType = CARD_BUSINESS;
  InitProgram(hWnd, hInst);
  CopyName(cardFilename, BaseName(ofStruct.szPathName), sizeof(cardFilename));
  result = ReadCardData(hWnd);
  if (result != FILE_OK) {
    fprintf(stderr, "VELLUMAT: %s: %s\n", Cmdline.cardFile, fileErrMsgs[result]);
    KillProgram();
    return nEndCommandLinePrint(hWnd, CMDLINE_EXIT_FAILED);
  }
  untitled = 0;
  sys.cardChanged = 0;
  if (bFontsAdjusted) {
    fprintf(stderr, "VELLUMAT: warning: ");
    fprintf(stderr, MSG_FONTS_ADJUSTED, Cmdline.cardFile);
    fprintf(stderr, "\n");
  }

  if (Cmdline.autoTextFile[0] != '\0') lstrcpy(textFilename, Cmdline.autoTextFile);
  Prreq.copyCount = (int32_t)(WORD)Cmdline.copies;
  int16_t bDone = PrintCard(hWnd, Cmdline.printMode);
  EndProgressLine();
  KillProgram();

  if (!bDone && !bPrintFailed) {
    bPrintFailed = 1;
    lstrcpy(szFirstError, "Print failed!!");
  }
  if (bPrintFailed) {
    fprintf(stderr, "VELLUMAT: %s\n", szFirstError);
    return nEndCommandLinePrint(hWnd, CMDLINE_EXIT_FAILED);
  }
  return nEndCommandLinePrint(hWnd, CMDLINE_EXIT_OK);
}

// The printer of this run in szPrintDevice: --device or win.ini's, and with
// --output (or a PDF printer whose port is a file) the PDF driver writing the
// output. 0 after an error on stderr.
static int16_t nChooseDevice(void) {
  char szDevice[CMDLINE_DEVICE_SIZE];
  LPSTR lpDriver, lpPort;
  int16_t bPdf;

  if (Cmdline.device[0] != '\0')
    lstrcpy(szDevice, Cmdline.device);
  else
    GetProfileString("windows", "Device", "", szDevice, sizeof(szDevice));

  lpDriver = strchr(szDevice, ',');
  lpPort = NULL;
  if (lpDriver != NULL) {
    *lpDriver++ = '\0';
    while (*lpDriver == ' ') lpDriver++;
    lpPort = strchr(lpDriver, ',');
    if (lpPort != NULL) {
      *lpPort++ = '\0';
      while (*lpPort == ' ') lpPort++;
    }
  }
  bPdf = lpDriver != NULL && strcasecmp(lpDriver, PDF_DRIVER) == 0;

  if (Cmdline.output[0] == '\0') {
    if (!bPdf) {
      lstrcpy(szPrintDevice, Cmdline.device[0] != '\0' ? Cmdline.device : "");
      if (Cmdline.device[0] == '\0')
        GetProfileString("windows", "Device", "", szPrintDevice, sizeof(szPrintDevice));
      return 1;
    }
    if (lpPort == NULL || lpPort[0] == '\0' || strcasecmp(lpPort, "FILE:") == 0 ||
        strcasecmp(lpPort, "FILE") == 0) {
      fprintf(stderr, "VELLUMAT: the printer %s asks for a file name; give it with --output\n", szDevice);
      return 0;
    }
    lstrcpy(Cmdline.output, lpPort);
  }
  if (!bPdf) lstrcpy(szDevice, PDF_DRIVER);
  // Output through a link goes to the file it names, as a save does.
  FollowLinks(Cmdline.output, sizeof(Cmdline.output));

  if (lstrlen(szDevice) + lstrlen(PDF_DRIVER) + lstrlen(Cmdline.output) + 3 >= CMDLINE_DEVICE_SIZE) {
    fprintf(stderr, "VELLUMAT: the output file name is too long: %s\n", Cmdline.output);
    return 0;
  }
  if (!bCanWrite(Cmdline.output)) {
    fprintf(stderr, "VELLUMAT: Cannot write to %s.\n", Cmdline.output);
    return 0;
  }
  wsprintf(szPrintDevice, "%s,%s,%s", (LPSTR)szDevice, (LPSTR)PDF_DRIVER, (LPSTR)Cmdline.output);
  return 1;
}

// 1 when both names are one file, however they are spelt (links, "..", hard links).
static int16_t bSameFile(LPCSTR lpszPath, LPCSTR lpszOther) {
  struct stat a, b;

  if (stat(lpszPath, &a) != 0 || stat(lpszOther, &b) != 0) return 0;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Replaces a name that is a symbolic link by the name of the file the link leads
// to, also when that file does not exist yet. A name that would not fit, or a
// loop of links, is left as it was.
static void FollowLinks(LPSTR lpszPath, size_t cbPath) {
  char szPath[CMDLINE_PATH_SIZE], szLink[CMDLINE_PATH_SIZE];
  struct stat st;
  ssize_t n;
  size_t cbDir;
  int16_t nHops;
  LPCSTR lpSlash;

  lstrcpy(szPath, lpszPath);
  for (nHops = 0; nHops < 40; nHops++) {
    if (lstat(szPath, &st) != 0 || !S_ISLNK(st.st_mode)) {
      if (strlen(szPath) < cbPath) lstrcpy(lpszPath, szPath);
      return;
    }
    n = readlink(szPath, szLink, sizeof(szLink) - 1);
    if (n <= 0) return;
    szLink[n] = '\0';
    if (szLink[0] == '/') {
      lstrcpy(szPath, szLink);
      continue;
    }
    // A relative link is relative to the folder of the link.
    lpSlash = strrchr(szPath, '/');
    cbDir = lpSlash != NULL ? (size_t)(lpSlash - szPath) + 1 : 0;
    if (cbDir + (size_t)n >= sizeof(szPath)) return;
    memcpy(szPath + cbDir, szLink, (size_t)n + 1);
  }
}

// The job's messages: errors are kept (the first is the one line of the end),
// warnings are told at once, progress goes on one line on a terminal. They come in
// the program's characters and go to stderr as the system spells text; the
// printer's name is the system's already.
static void CmdLinePrintReport(int16_t kind, LPCSTR text) {
  char szText[sizeof(szFirstError)];

  if (GetSystemText(text, szText, sizeof(szText)) == 0) CopyName(szText, text, sizeof(szText));
  switch (kind) {
    case PRINT_REPORT_ERROR:
      if (!bPrintFailed) {
        if (lstrcmp(text, "Cannot Access Printer") == 0)
          wsprintf(szFirstError, "Cannot Access Printer \"%s\"", (LPSTR)szPrintDevice);
        else
          CopyName(szFirstError, szText, sizeof(szFirstError));
      }
      bPrintFailed = 1;
      break;
    case PRINT_REPORT_WARNING:
      EndProgressLine();
      fprintf(stderr, "VELLUMAT: warning: %s The cards without one print the line empty.\n", szText);
      break;
    case PRINT_REPORT_PROGRESS:
      if (isatty(2)) {
        fprintf(stderr, "\r%s", szText);
        bProgressShown = 1;
      } else {
        fprintf(stderr, "%s\n", szText);
      }
      break;
  }
  fflush(stderr);
}

static void EndProgressLine(void) {
  if (!bProgressShown) return;
  fprintf(stderr, "\n");
  bProgressShown = 0;
}

// A box some part of the program shows during a print from the command line would
// wait for an answer nobody gives: its text goes to stderr (as the system spells
// text), the job counts as failed, and the box is closed as with Esc.
void CmdLineEnterIdle(WPARAM wParam, LPARAM lParam) {
  char szText[256], szShown[CMDLINE_TEXT_SIZE];
  char szClass[16];
  HWND hDlg, hChild;

  if (!bCmdLinePrint || (wParam != MSGF_DIALOGBOX && wParam != MSGF_MESSAGEBOX)) return;
  hDlg = (HWND)LOWORD(lParam);
  if (hDlg == 0) return;
  EndProgressLine();
  for (hChild = GetWindow(hDlg, GW_CHILD); hChild != 0; hChild = GetWindow(hChild, GW_HWNDNEXT)) {
    GetClassName(hChild, szClass, sizeof(szClass));
    if (lstrcmpi(szClass, "STATIC") != 0) continue;
    if (GetWindowText(hChild, szText, sizeof(szText)) == 0) continue;
    if (GetSystemText(szText, szShown, sizeof(szShown)) == 0) lstrcpy(szShown, szText);
    fprintf(stderr, "VELLUMAT: %s\n", szShown);
  }
  if (!bPrintFailed) lstrcpy(szFirstError, "the print was stopped by a message");
  bPrintFailed = 1;
  PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
}

// Leaves the program as a normal close would, with no output file but a whole one.
static int16_t nEndCommandLinePrint(HWND hWnd, int16_t nExitCode) {
  lpfnPrintReport = NULL;
  lpszPrintDevice = NULL;
  bCmdLinePrint = 0;
  DestroyMainWindow(hWnd);
  return nExitCode;
}
