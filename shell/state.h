// state.h - the state that VELLUMAT's modules share: the card document, the
// selection and its drag, the current font, the printer and the print job, the
// card's name and file, and the main window with its help. Each global is defined
// in state.cpp and belongs to the module named above its group, which sets it up
// and releases it; the others read it or change it as their comments say.
//
// What only one module (one folder) uses is static in its file or, when several
// files of the module or its tests reach it, in that folder's internal.h. The
// records below are the ones these globals are made of; the card's text record is
// also the card file's.
#pragma once

#include <cstddef>

#include "win16.h"

// ---------------------------------------------------------------------------
// Sizes of the shared buffers
// ---------------------------------------------------------------------------

#define HANDLE_COUNT 8         // handles around a selected picture
#define MAX_TEXT_OBJECTS 32    // text lines on a card
#define TEXT_LEN 80            // characters of a line's text, without its zero
#define SCRATCH_SIZE 255       // str, the scratch text buffer
#define CARD_FILENAME_SIZE 81  // cardFilename, with its zero
#define EDIT_FILENAME_SIZE 128
#define DEFAULT_EXT_SIZE 5
#define TEXT_FILENAME_SIZE 81

#define CARD_EXT ".vmd"        // the extension of card files
#define NEW_CARD_NAME "*.vmd"  // cardFilename while the card has no file of its own

// ---------------------------------------------------------------------------
// The document (PAINT)
// ---------------------------------------------------------------------------

// Card types, the values of sys.cardType.
#define CARD_BUSINESS 0
#define CARD_INDEX 1
#define CARD_INVITATION 2
#define CARD_TYPE_COUNT 3

// Values of objectSelected besides the index of a text line.
#define OBJECT_NONE (-1)
#define OBJECT_IMAGE 16384

// The document state, one global instance; all fields 0 when the program loads.
typedef struct tagSYS_INFO {
  int16_t cardType;         // 0 business card, 1 index card, 2 invitation
  int16_t imagePresent;     // 1 when the card bitmap holds a picture
  int16_t textObjectCount;  // used entries at the front of the text lines, 0 to 32
  int16_t cardChanged;      // 1 when the card has changes that are not saved
  int16_t snap;             // 1 to snap a dragged object to the grid on release
} tSYS_INFO;

static_assert(sizeof(tSYS_INFO) == 10, "tSYS_INFO is five 16-bit fields");

extern tSYS_INFO sys;

// Card coordinates are twips from the card's top-left corner, y upward.
extern HBITMAP hCardBits;    // the monochrome card bitmap, selected in hMemDC
extern HDC hMemDC;           // memory context of the card bitmap, in card coordinates
extern POINT actualImageLP;  // the card bitmap's size in twips (x > 0, y < 0)
extern RECT imageRectLP;     // where the picture is shown on the card

// The selection and its drag.
extern int16_t objectSelected;             // OBJECT_NONE, a text line's index, or OBJECT_IMAGE
extern int16_t imageCorner;                // 0 moving, 1 to 8 the picture handle being dragged
extern int16_t removeEars;                 // one shot: widen the next repaint by HANDLE_MARGIN
extern RECT destRectLP;                    // working rectangle of the selected object
extern RECT selectTagRects[HANDLE_COUNT];  // the picture's handles as last drawn

extern HCURSOR hHourGlass;  // the wait cursor of a print job

// ---------------------------------------------------------------------------
// The text lines (TEXT)
// ---------------------------------------------------------------------------

// Kinds of line, the values of tagCARDTEXT.type.
#define TEXT_PLAIN 0
#define TEXT_AUTO_TEXT 1
#define TEXT_AUTO_NUMBER 2

#pragma pack(push, 1)

// One text line; the card file stores it byte for byte as this record.
//
//   OFFSET SIZE  DESCRIPTION
//        0    2  type: TEXT_PLAIN, TEXT_AUTO_TEXT or TEXT_AUTO_NUMBER
//        2   81  text, zero-terminated, at most 80 characters
//       83    8  textRectLP: left, top, right, bottom, card twips, top > bottom
//       91    4  textBaseLP: x, y; y is the baseline
//       95   50  logFont: the line's own font (lfHeight is minus the size)
//      145    2  fontSize: twips, points * 20 + 9
//      147    2  autoNumVal: the number printed on the first card
//      149    2  autoNumInc: added after each printed card
//      151    2  currentVal: the running number of a print job
//      153       (end)
typedef struct tagCARDTEXT {
  int16_t type;             // kind of line
  char text[TEXT_LEN + 1];  // the line's text; for the automatic kinds the placeholder shown
  RECT textRectLP;          // bounding rectangle: left + text width, baseline + ascent, top - height
  POINT textBaseLP;         // x moves with the rectangle; y is the baseline
  LOGFONT logFont;          // the line's own font
  int16_t fontSize;         // the size the line received, twips
  int16_t autoNumVal;       // auto number: first value
  int16_t autoNumInc;       // auto number: step from card to card
  int16_t currentVal;       // auto number: running value while printing
} tagCARDTEXT;

#pragma pack(pop)

static_assert(sizeof(tagCARDTEXT) == 153, "a text line is a 153-byte record of the card file");
static_assert(offsetof(tagCARDTEXT, text) == 2);
static_assert(offsetof(tagCARDTEXT, textRectLP) == 83);
static_assert(offsetof(tagCARDTEXT, textBaseLP) == 91);
static_assert(offsetof(tagCARDTEXT, logFont) == 95);
static_assert(offsetof(tagCARDTEXT, fontSize) == 145);
static_assert(offsetof(tagCARDTEXT, autoNumVal) == 147);
static_assert(offsetof(tagCARDTEXT, autoNumInc) == 149);
static_assert(offsetof(tagCARDTEXT, currentVal) == 151);

// The card's lines, the first sys.textObjectCount in use.
extern tagCARDTEXT cardText[MAX_TEXT_OBJECTS];
extern int16_t autoNumLine;   // auto-number lines added to this card: numbers "#%d"
extern int16_t autoTextLine;  // auto-text lines added to this card: numbers "AUTO TEXT Line #%d"

extern char textFilename[TEXT_FILENAME_SIZE];  // the auto-text file printing reads; "*.txt" at first

// The auto-text reader's state. The print job allocates the buffer in hBuff, locks
// it into ptokenBuff, makes it an empty string and points autoTokenPtr at it, with
// hFile open at the start of the file; it restores exactly that state to read again.
extern HLOCAL hBuff;        // the 256-byte token buffer; 0 outside a job that needs it
extern LPSTR ptokenBuff;    // the locked token buffer: file bytes not yet handed out, NUL-ended
extern LPSTR autoTokenPtr;  // where the next element begins, inside ptokenBuff

// ---------------------------------------------------------------------------
// The current font (FONTS)
// ---------------------------------------------------------------------------

// Every new text line receives it. Sizes are twips, points * 20 + 9.
extern LOGFONT lfCurFont;    // the current font's description
extern HFONT hCurFont;       // built from lfCurFont; 0 when none
extern int16_t curFontSize;  // the current font's size, twips

// ---------------------------------------------------------------------------
// The printer and the print job (PRINT)
// ---------------------------------------------------------------------------

// The Print dialog's transfer record.
typedef struct tagPRREQStruct {
  int32_t copyCount;  // low 16 bits: the number of sheets, signed; high 16 bits 0
} PRREQStruct;

extern PRREQStruct Prreq;

// printerCap: what the current printer offers.
#define PRINTER_NONE 0   // no printer: no Device entry, or no context
#define PRINTER_ONLY 1   // a context could be made
#define PRINTER_SETUP 2  // and its driver has a setup dialog (EXTDEVICEMODE)

extern int16_t printerCap;  // PRINTER_NONE, PRINTER_ONLY or PRINTER_SETUP
extern HDC hPrinterIC;      // the printer's information context (font catalogue)

// Unattended jobs: a job run from the command line shows no progress dialog and no
// paper prompt and asks nothing. While lpfnPrintReport is set, PrintCard hands its
// messages (PRINT_REPORT_ERROR), the question it would ask (PRINT_REPORT_WARNING,
// taken as Yes) and each progress line (PRINT_REPORT_PROGRESS) to it instead, and
// GetPrinter takes lpszPrintDevice, when set, in place of win.ini's Device entry.
#define PRINT_REPORT_ERROR 0
#define PRINT_REPORT_WARNING 1
#define PRINT_REPORT_PROGRESS 2
typedef void (*PRINTREPORTPROC)(int16_t kind, LPCSTR text);
extern PRINTREPORTPROC lpfnPrintReport;  // NULL for a job started from the Print dialog
extern LPCSTR lpszPrintDevice;           // "NAME,DRIVER,PORT" for this run, or NULL

extern HCURSOR hSaveCursor;  // the cursor the wait cursor replaced

// ---------------------------------------------------------------------------
// The card's name and file, and the program's texts (SAVE)
// ---------------------------------------------------------------------------

// Result codes of SaveCardData and ReadCardData; each indexes fileErrMsgs.
#define FILE_OK 0
#define FILE_ERR_READ 1
#define FILE_ERR_VERSION 2
#define FILE_ERR_MEMORY 3
#define FILE_ERR_DC 4
#define FILE_ERR_BITMAP 5
#define FILE_ERR_WRITE 6
#define FILE_ERR_COUNT 7

extern const char* const fileErrMsgs[FILE_ERR_COUNT];  // texts of the result codes

extern int16_t untitled;                       // 1 while the card has no file name of its own
extern char cardFilename[CARD_FILENAME_SIZE];  // the card's file name; NEW_CARD_NAME while there is none
extern char untitledMsg[9];                    // "Untitled", shown while untitled is 1
extern char str[SCRATCH_SIZE];                 // the program's scratch text buffer
extern int16_t hFile;                          // the program's one file handle; 0 when no file is open
extern OFSTRUCT ofStruct;                      // the open-file record of the last OpenFile

extern char editFilename[EDIT_FILENAME_SIZE];  // the name edited in the Open and Save As dialogs
extern char defaultExt[DEFAULT_EXT_SIZE];      // the extension those dialogs list and apply

// ---------------------------------------------------------------------------
// The program and its main window (VELLUMAT)
// ---------------------------------------------------------------------------

extern HINSTANCE hInst;       // the program instance, set first thing in WinMain
extern HWND hWndMain;         // the main window; 0 before it exists and after it is closed
extern char szarString[128];  // string-table texts on their way to a message box
extern HWND hDlgPRABORT;      // the modeless print-abort dialog while it exists, else 0

extern char szarHelpFile[13];  // the help file name, an 8.3 name and its NUL
extern HBITMAP hBitmapHelp;    // the Help index picture, from SetupHelpMenu to KillProgram
