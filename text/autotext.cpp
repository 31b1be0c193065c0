// autotext.cpp - the auto-text file: "Auto text file..." and the element reader.
//
// An auto-text file is plain bytes. Its elements are separated by commas, line
// feeds and carriage returns; line ends where an element would begin are skipped,
// so empty lines never make elements. An element that begins with a double quote
// runs to the next double quote, commas and line ends included, and loses both
// quotes. An empty element (two commas in a row) is handed out as no element, the
// same as the end of the file.
//
// GetAutoText reads the file through the 256-byte token buffer that the print job
// prepares: a NUL-ended run of bytes not yet handed out, refilled from the file
// whenever an element reaches its end. An element of 255 characters or more does
// not fit; it is handed out cut to its first 255 characters and the rest of it, up
// to its separator, is skipped at the next call. NUL bytes in the file are dropped
// as they are read. Long runs that hand out nothing (NUL bytes, the rest of a cut
// element) are passed over in large pieces straight from the file, so even a
// file of gigabytes costs no more than reading it once. Start reading at
// GetAutoText.
#include "text/autotext.h"

#include <cstring>

#include "files/save.h"
#include "shell/state.h"

#define TOKEN_TEXT_MAX (TOKEN_BUFF_SIZE - 1)  // file bytes the buffer holds besides its NUL
#define READ_FAILED 0xFFFF                    // _lread's answer to a failed read
#define CHAR_CR 13
#define CHAR_LF 10
#define CHAR_QUOTE '"'
#define CHAR_COMMA ','
#define TEXT_EXT ".txt"
#define SCAN_CHUNK 16384     // bytes read at a time while passing over a run
#define CHUNKS_PER_PAINT 64  // pieces passed over between two looks for windows to repaint
#define PAINTS_PER_LOOK 16   // windows repainted at one look, at most
#define FROM_HERE 1          // _llseek origin: the current position

// The rest of an element that was cut to fit the buffer. The skip applies only
// while the reader stands where the cut left it: a job that prepares the buffer
// afresh reads from the start again.
static LPSTR skipTokenBuff = NULL;  // the buffer the cut happened in
static LPSTR skipTokenPtr = NULL;   // autoTokenPtr right after the cut
static int16_t skipQuoted = 0;      // the cut element was quoted

static int16_t IsElementEnd(char c, int16_t quoted);
static WORD RefillTokenBuffer(void);
static int16_t SkipCutElement(void);
static int16_t ScanFile(int16_t wantEnd, int16_t quoted);
static WORD FindText(LPCSTR lpPiece, WORD n);
static WORD FindElementEnd(LPCSTR lpPiece, WORD n, int16_t quoted);

void AutoTextFile(HWND hWnd) {
  DLGPROC lpProc;
  int16_t nResult;

  lstrcpy(defaultExt, TEXT_EXT);
  lstrcpy(editFilename, textFilename);
  lpProc = MakeProcInstance(FILEOPENMsgProc, hInst);
  nResult = DialogBox(hInst, "FILEOPEN", hWnd, lpProc);
  FreeProcInstance(lpProc);
  if (nResult == 1) CopyName(textFilename, editFilename, sizeof(textFilename));
}

// The next element, NUL-ended inside the token buffer and readable until the next
// call, or NULL for an empty element and at the end of the file.
LPSTR GetAutoText(void) {
  LPSTR lpElement;
  LPSTR lpScan;
  int16_t quoted;
  int16_t scanned;

  if (skipTokenPtr != NULL && skipTokenPtr == autoTokenPtr && skipTokenBuff == ptokenBuff) {
    skipTokenPtr = NULL;
    if (!SkipCutElement()) return NULL;
  }
  skipTokenPtr = NULL;

  // Line ends where the element would begin belong to no element.
  for (;;) {
    while (*autoTokenPtr == CHAR_CR || *autoTokenPtr == CHAR_LF) autoTokenPtr++;
    if (*autoTokenPtr != '\0') break;
    if (RefillTokenBuffer() == 0) return NULL;
  }
  quoted = *autoTokenPtr == CHAR_QUOTE;
  if (quoted) autoTokenPtr++;

  lpScan = autoTokenPtr;
  for (;;) {
    while (*lpScan != '\0' && !IsElementEnd(*lpScan, quoted)) lpScan++;
    if (*lpScan != '\0') {
      // The separator or closing quote goes with the element.
      *lpScan = '\0';
      lpElement = autoTokenPtr;
      autoTokenPtr = lpScan + 1;
      break;
    }
    scanned = (int16_t)(lpScan - autoTokenPtr);
    if (scanned >= TOKEN_TEXT_MAX) {
      // The whole buffer is one unfinished element: hand out what fits.
      lpElement = autoTokenPtr;
      autoTokenPtr = lpScan;
      skipTokenBuff = ptokenBuff;
      skipTokenPtr = autoTokenPtr;
      skipQuoted = quoted;
      break;
    }
    if (RefillTokenBuffer() == 0) {
      // The end of the file ends the element; the reader stays on the final NUL.
      lpElement = autoTokenPtr;
      autoTokenPtr = autoTokenPtr + scanned;
      break;
    }
    lpScan = autoTokenPtr + scanned;
  }
  return *lpElement != '\0' ? lpElement : NULL;
}

static int16_t IsElementEnd(char c, int16_t quoted) {
  if (quoted) return c == CHAR_QUOTE;
  return c == CHAR_COMMA || c == CHAR_CR || c == CHAR_LF;
}

// Moves the unfinished element (autoTokenPtr to the NUL) to the front of the buffer
// and reads as many bytes after it as there is room for. Answers the number of new
// bytes: 0 at the end of the file, after a failed read, or when there is no room.
static WORD RefillTokenBuffer(void) {
  int16_t keep, i;
  WORD room, got, kept;

  keep = lstrlen(autoTokenPtr);
  for (i = 0; i <= keep; i++) ptokenBuff[i] = autoTokenPtr[i];
  autoTokenPtr = ptokenBuff;
  room = (WORD)(TOKEN_TEXT_MAX - keep);
  if (room == 0) return 0;

  // A run of NUL bytes is no text: pass over it until text comes or the file ends.
  kept = 0;
  for (;;) {
    got = _lread(hFile, ptokenBuff + keep, room);
    if (got == 0 || got == READ_FAILED || got > room) break;
    for (i = 0; i < (int16_t)got; i++)
      if (ptokenBuff[keep + i] != '\0') ptokenBuff[keep + kept++] = ptokenBuff[keep + i];
    if (kept != 0 || !ScanFile(0, 0)) break;
  }
  ptokenBuff[keep + kept] = '\0';
  return kept;
}

// Passes over the rest of a cut element and the separator or quote that ends it.
// 0 when the file ends first.
static int16_t SkipCutElement(void) {
  char end;

  while (*autoTokenPtr != '\0' && !IsElementEnd(*autoTokenPtr, skipQuoted)) autoTokenPtr++;
  if (*autoTokenPtr != '\0') {
    autoTokenPtr++;
    return 1;
  }
  // The buffer holds nothing more of it: the rest is passed over in the file.
  ptokenBuff[0] = '\0';
  autoTokenPtr = ptokenBuff;
  if (!ScanFile(1, skipQuoted)) return 0;
  return _lread(hFile, &end, 1) == 1;
}

// Reads on from the file's position, in large pieces, to the first byte that is
// no NUL (wantEnd 0) or that ends an element (wantEnd 1), and leaves the file
// standing on that byte. 0 when the file ends first. A long run keeps the windows
// painted meanwhile; nothing else is dispatched, so no command can start inside it.
static int16_t ScanFile(int16_t wantEnd, int16_t quoted) {
  char chunk[SCAN_CHUNK];
  WORD got, i;
  WORD pieces;
  int16_t paints;
  MSG msg;

  for (pieces = 1;; pieces++) {
    if (pieces % CHUNKS_PER_PAINT == 0) {
      for (paints = 0; paints < PAINTS_PER_LOOK && PeekMessage(&msg, 0, WM_PAINT, WM_PAINT, PM_REMOVE);
           paints++)
        DispatchMessage(&msg);
    }
    got = _lread(hFile, chunk, SCAN_CHUNK);
    if (got == 0 || got == READ_FAILED) return 0;
    i = wantEnd ? FindElementEnd(chunk, got, quoted) : FindText(chunk, got);
    if (i < got) {
      _llseek(hFile, (LONG)i - (LONG)got, FROM_HERE);
      return 1;
    }
  }
}

// Where the first byte that is no NUL lies in a piece, or n: eight bytes at a time.
static WORD FindText(LPCSTR lpPiece, WORD n) {
  WORD i;
  uint64_t eight;

  for (i = 0; i + sizeof(eight) <= n; i += sizeof(eight)) {
    std::memcpy(&eight, lpPiece + i, sizeof(eight));
    if (eight != 0) break;
  }
  while (i < n && lpPiece[i] == '\0') i++;
  return i;
}

// Where the first byte that ends an element lies in a piece, or n.
static WORD FindElementEnd(LPCSTR lpPiece, WORD n, int16_t quoted) {
  static const char ends[] = {CHAR_COMMA, CHAR_CR, CHAR_LF};
  const void* lpEnd;
  WORD first, k;

  if (quoted) {
    lpEnd = std::memchr(lpPiece, CHAR_QUOTE, n);
    return lpEnd != NULL ? (WORD)((LPCSTR)lpEnd - lpPiece) : n;
  }
  first = n;
  for (k = 0; k < sizeof(ends); k++) {
    lpEnd = std::memchr(lpPiece, ends[k], first);
    if (lpEnd != NULL) first = (WORD)((LPCSTR)lpEnd - lpPiece);
  }
  return first;
}
