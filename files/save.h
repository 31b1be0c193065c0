// save.h - module SAVE: the card file and its commands, the card's name and the
// title bar, and the program's message boxes.
//
// The card's name and file handle, and the result codes with their texts, are in
// shell/state.h. Start reading at SaveCard in save.cpp, then SaveCardData and
// ReadCardData.
#pragma once

#include <cstddef>

#include "win16.h"

#define FILE_VERSION 210
#define FILE_SIGNATURE_SIZE 26

#pragma pack(push, 1)

// The header that opens every card file. All numbers little-endian, no gaps.
//
//   OFFSET SIZE  DESCRIPTION
//        0   26  text: "Vellumate v2.10 Data File" and a zero byte
//       26    1  eofChar: 0x26 ('&')
//       27    2  fileVersion: 210
//       29    2  cardType: 0 business card, 1 index card, 2 invitation
//       31    2  imagePresent: 0 no picture, otherwise a picture follows
//       33    2  textObjectCount: text records after the picture, 0 to 32
//       35       (end)
//
// The file goes on with, when imagePresent is not 0: the picture's 14-byte BITMAP
// record (its bmBits field stored as 0 and ignored when read), bmHeight rows of
// bmWidthBytes bytes of bits (top row first, leftmost pixel in the high bit, a set
// bit white), and imageRectLP as four shorts; then textObjectCount text records of
// 153 bytes. Nothing follows the last record.
typedef struct tagFILEHEADER {
  char text[FILE_SIGNATURE_SIZE];  // the signature; not examined when read
  char eofChar;                    // 0x26; not examined when read
  int16_t fileVersion;             // FILE_VERSION, the only version read
  int16_t cardType;                // sys.cardType of the card
  int16_t imagePresent;            // sys.imagePresent of the card
  int16_t textObjectCount;         // sys.textObjectCount of the card
} tFILEHEADER;

#pragma pack(pop)

static_assert(sizeof(tFILEHEADER) == 35, "the card file's header is 35 bytes");
static_assert(offsetof(tFILEHEADER, eofChar) == 26);
static_assert(offsetof(tFILEHEADER, fileVersion) == 27);
static_assert(offsetof(tFILEHEADER, cardType) == 29);
static_assert(offsetof(tFILEHEADER, imagePresent) == 31);
static_assert(offsetof(tFILEHEADER, textObjectCount) == 33);

int16_t Alert(HWND hWnd, LPCSTR warning);
int16_t Question(HWND hWnd, LPCSTR requestStr);
void SetTitle(HWND hWnd);

int16_t SaveCardData(void);
int16_t ReadCardData(HWND hWnd);
// ReadCardData made a line's font one the program offers (upright, unstretched,
// no larger than Select Font gives) in place of the file's; the caller says so.
extern int16_t bFontsAdjusted;
#define MSG_FONTS_ADJUSTED \
  "%s: fonts the program does not offer (turned, stretched or over 127 points) were adjusted."

void AddExt(LPSTR name, LPCSTR ext);
int16_t CheckFilename(HWND hWnd, LPSTR pSrc, int16_t checkExists);
void CopyName(LPSTR dest, LPCSTR src, int16_t destSize);

BOOL FAR PASCAL FILEOPENMsgProc(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam);
BOOL FAR PASCAL SAVEASMsgProc(HWND hDlg, UINT Message, WPARAM wParam, LPARAM lParam);

int16_t ExecuteSaveAsDialog(HWND hWnd);
int16_t SaveCard(HWND hWnd);
int16_t QuerySaveFile(HWND hWnd);
void ExecuteSaveAs(HWND hWnd);
void ExecuteNewCard(HWND hWnd);
void ExecuteFileOpen(HWND hWnd);
int16_t OpenCardFile(HWND hWnd, LPCSTR lpszName);
