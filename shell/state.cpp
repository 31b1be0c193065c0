// state.cpp - the definitions of the state in state.h, with the values the
// program starts with; every other global starts at 0.
#include "shell/state.h"

// PAINT
tSYS_INFO sys;
HBITMAP hCardBits = 0;
HDC hMemDC = 0;
POINT actualImageLP;
RECT imageRectLP;
int16_t objectSelected = OBJECT_NONE;
int16_t imageCorner = 0;
int16_t removeEars = 0;
RECT destRectLP;
RECT selectTagRects[HANDLE_COUNT];
HCURSOR hHourGlass = 0;

// TEXT
tagCARDTEXT cardText[MAX_TEXT_OBJECTS];
int16_t autoNumLine = 0;
int16_t autoTextLine = 0;
char textFilename[TEXT_FILENAME_SIZE] = "*.txt";
HLOCAL hBuff = 0;
LPSTR ptokenBuff = NULL;
LPSTR autoTokenPtr = NULL;

// FONTS
LOGFONT lfCurFont;
HFONT hCurFont;
int16_t curFontSize;

// PRINT
PRREQStruct Prreq;
int16_t printerCap;
HDC hPrinterIC;
PRINTREPORTPROC lpfnPrintReport = NULL;
LPCSTR lpszPrintDevice = NULL;
HCURSOR hSaveCursor = 0;

// SAVE
const char* const fileErrMsgs[FILE_ERR_COUNT] = {
    "",                           // FILE_OK
    "File read error",            // FILE_ERR_READ
    "Incorrect file version",     // FILE_ERR_VERSION
    "Memory Allocation error",    // FILE_ERR_MEMORY
    "Can't create temporary DC",  // FILE_ERR_DC
    "Can't create new bitmap",    // FILE_ERR_BITMAP
    "File write error",           // FILE_ERR_WRITE
};
int16_t untitled = 1;
char cardFilename[CARD_FILENAME_SIZE] = NEW_CARD_NAME;
char untitledMsg[9] = "Untitled";
char str[SCRATCH_SIZE];
int16_t hFile = 0;
OFSTRUCT ofStruct;
char editFilename[EDIT_FILENAME_SIZE];
char defaultExt[DEFAULT_EXT_SIZE] = CARD_EXT;

// VELLUMAT
HINSTANCE hInst = 0;
HWND hWndMain = 0;
char szarString[128];
HWND hDlgPRABORT = 0;
char szarHelpFile[13];
HBITMAP hBitmapHelp = 0;
