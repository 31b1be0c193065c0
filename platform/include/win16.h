// win16.h - the one public header of the layer.
//
// The programs are written against the classic 16-bit windowing API; this header
// gives them its types, constants and functions, and the layer under platform/
// implements them on Qt. Widths follow the 16-bit originals: handles, WPARAM,
// POINT and RECT fields are 16 bits, LPARAM and LRESULT 32 bits, and the records
// that are stored or passed by address keep their packed layouts.
//
// A pointer does not fit a 32-bit LPARAM on this machine, so wherever a message
// or call carries an address in an LPARAM or DWORD (a string for a list box, the
// MSG of a hook, the CREATESTRUCT of WM_CREATE, the keyword of HELP_KEY) it
// travels as a far-pointer token: MAKEFARPTR(p) makes one, FARPTR(l) gives the
// address back. Tokens of the same address are equal. A token of the program's own
// functions and data stays valid for the run; one of a buffer on the stack or the
// heap while that address is among the 16384 latest such addresses given one
// (after that it reads back as a null pointer).
#ifndef WIN16_H
#define WIN16_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Calling conventions and basic types
// ---------------------------------------------------------------------------

#define FAR
#define NEAR
#define PASCAL
#define CDECL
#define WINAPI
#define CALLBACK
#define EXPORT
#define VOID void

// Sixteen bits, so a wider flag test must be reduced before it is stored: style & WS_TABSTOP gives
// 0x00010000, whose low 16 bits are 0, and a BOOL would take it as FALSE. Compare with 0 first.
typedef int16_t BOOL;
typedef uint8_t BYTE;
// Unsigned 16 bits. In an expression a WORD is promoted to int, so a WORD 0 minus 1 is -1 until it
// is stored back, where it becomes 65535.
typedef uint16_t WORD;
// Fixed at 32 bits. An unsigned long would be 64 bits wide on many 64-bit systems and would
// stretch the packed records below.
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint16_t UINT;
typedef int16_t SHORT;
// Unsigned, so a negative number passed as wParam arrives as its 16-bit pattern: -1 is read as
// 65535 until the receiver casts it to int16_t.
typedef WORD WPARAM;
typedef LONG LPARAM;
// Signed, which lets a message answer with -1 (LB_ERR, CB_ERR) beside ordinary counts and indexes.
typedef LONG LRESULT;
// With FAR and NEAR defined as nothing, the near and far string types are one type.
typedef char *LPSTR, *PSTR, *NPSTR;
typedef const char* LPCSTR;
typedef void* LPVOID;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;
// Points to 16-bit values. The address of an ordinary int does not convert to it, and a forced
// cast would have the callee fill half of that int.
typedef int16_t* LPINT;
typedef LONG* LPLONG;
typedef DWORD* LPDWORD;
// One byte per colour with red lowest: 0x00BBGGRR, the reverse of the usual RRGGBB notation.
typedef DWORD COLORREF;

// A BOOL may be true with other values than 1. Masking a menu state with MF_CHECKED gives 8, for
// instance, so test against FALSE rather than for equality with TRUE.
#define TRUE 1
#define FALSE 0
#ifndef NULL
// A fallback, since <cstddef> above defines NULL already. The integer 0 serves for null pointers
// and for null handles alike; nullptr would not convert to a WORD handle.
#define NULL 0
#endif

// The handle types below are aliases of this one 16-bit number, so the compiler does not notice a
// pen passed where a window is expected, and functions cannot be overloaded on the kind of handle.
// 0 stands for no object.
typedef WORD HANDLE;
typedef HANDLE HWND;
typedef HANDLE HMENU;
typedef HANDLE HDC;
typedef HANDLE HINSTANCE;
typedef HANDLE HMODULE;
typedef HANDLE HGDIOBJ;
typedef HANDLE HBITMAP;
typedef HANDLE HBRUSH;
typedef HANDLE HPEN;
typedef HANDLE HFONT;
typedef HANDLE HRGN;
typedef HANDLE HICON;
typedef HANDLE HCURSOR;
typedef HANDLE HACCEL;
typedef HANDLE HLOCAL;
typedef HANDLE HGLOBAL;
typedef HANDLE HRSRC;
typedef HANDLE HPALETTE;
typedef HANDLE GLOBALHANDLE;
typedef HANDLE LOCALHANDLE;
typedef HANDLE HHOOK;

// The argument is cut to 16 bits first: for 0x12345 that leaves 0x2345, so LOBYTE gives 0x45 and
// HIBYTE 0x23.
#define LOBYTE(w) ((BYTE)((WORD)(w)&0xFF))
#define HIBYTE(w) ((BYTE)(((WORD)(w) >> 8) & 0xFF))
#define LOWORD(l) ((WORD)((DWORD)(l)&0xFFFF))
// The conversion to DWORD before the shift keeps a negative LPARAM from dragging its sign along.
// The result is unsigned; a coordinate taken from it needs a cast to int16_t, as MAKEPOINT does
// below.
#define HIWORD(l) ((WORD)(((DWORD)(l) >> 16) & 0xFFFF))
// Both halves are cut to 16 bits, or a negative low half would spread into the high one:
// MAKELONG(-1, 2) is 0x0002FFFF. The high half is widened to DWORD before the shift because a
// promoted WORD such as 0x8000 would overflow a signed int.
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)((WORD)(hi))) << 16)))
#define MAKELPARAM(lo, hi) MAKELONG(lo, hi)
#define MAKELRESULT(lo, hi) MAKELONG(lo, hi)
// Disguises a 16-bit number as a string pointer so that one parameter can take a name or a number.
// The result is no address and must not be dereferenced.
#define MAKEINTRESOURCE(i) ((LPCSTR)((uintptr_t)((WORD)(i))))
// True when nothing is set above the low 16 bits: 32512 >> 16 is 0, 0x10000 >> 16 is 1. A null
// pointer passes too, as number 0, so code that treats null specially has to test for it first.
#define IS_INTRESOURCE(p) (((uintptr_t)(p) >> 16) == 0)
// Components wrap at 256 rather than saturate, so 256 becomes 0. RGB(255, 128, 0) is 0xFF | 0x8000
// | 0, that is 0x000080FF.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | ((WORD)((BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
// The casts do the masking: for 0x000080FF the three macros give 0xFF, 0x80 and 0. A value in the
// top byte of the colour is dropped by all three.
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

// Far-pointer tokens for addresses carried in an LPARAM or a DWORD.
LPARAM MAKEFARPTR(const void FAR* p);
// The result is untyped and may be null, so check it before use, as WinHelp does with its keyword.
// A token held in a DWORD is cast to LPARAM on the way in, which keeps its bits.
void FAR* FARPTR(LPARAM token);

#pragma pack(push, 1)

// The packing set above holds for the records down to the matching pop. Here it adds nothing, but
// in records that mix sizes it leaves fields at odd or unaligned offsets, so read those by value
// instead of keeping pointers to them.
typedef struct tagPOINT {
  int16_t x;
  int16_t y;
} POINT, *LPPOINT, *PPOINT, *NPPOINT;

// The right and bottom edges lie just outside the area, so the width is right - left with no 1
// added. That difference is computed as int and may not fit back into 16 bits: 20000 - (-20000) is
// 40000, which stored in an int16_t reads -25536.
typedef struct tagRECT {
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
} RECT, *LPRECT, *PRECT, *NPRECT;

// Needed as a type of its own: const LPRECT would make the pointer constant, not the rectangle.
typedef const RECT* LPCRECT;

// Packed to 18 bytes, with lParam at offset 6. The message loop has GetMessage or PeekMessage fill
// one of these and hands the same record to TranslateMessage and DispatchMessage.
typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *LPMSG, *PMSG, *NPMSG;

// Filled by BeginPaint and given back unchanged to EndPaint. The hdc in it is good for drawing
// between those two calls.
typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
} PAINTSTRUCT, *LPPAINTSTRUCT;

// Window procedure, dialog procedure, hook and timer callback types.
typedef LONG(FAR PASCAL* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// Differs from WNDPROC in its return type alone: a dialog procedure answers whether it handled the
// message, while a window procedure returns the message's result.
typedef BOOL(FAR PASCAL* DLGPROC)(HWND, UINT, WPARAM, LPARAM);
// The first argument is signed because hook codes can be negative.
typedef DWORD(FAR PASCAL* HOOKPROC)(int16_t, WPARAM, LPARAM);
typedef void(FAR PASCAL* TIMERPROC)(HWND, UINT, WORD, DWORD);
// In C++ the empty parentheses mean no arguments, so this is a carrier type. A procedure that
// takes arguments has to be turned back into its own type before it is called.
typedef int(FAR PASCAL* FARPROC)();

// A procedure instance is untyped (FARPROC). The calls that take one have overloads
// for the typed procedure further down, so a program hands its procedure over as
// it is declared and the conversion is made here, once each way; the detour
// through void (*)() tells the compiler that the conversion is meant.
namespace platform {
// Converting a function pointer to another function type and back yields the original pointer.
// Calling through the borrowed type is undefined behaviour, hence the pairing with typedProc.
template <typename Proc>
inline FARPROC untypedProc(Proc lpProc) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(lpProc));
}
// Proc has to be named at the call, because nothing in a FARPROC lets the compiler deduce it. A
// wrong type compiles, so it must match the procedure's declaration exactly.
template <typename Proc>
inline Proc typedProc(FARPROC lpProc) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(lpProc));
}
}  // namespace platform

// With 8-byte pointers the packed record takes 38 bytes and lpfnWndProc starts at offset 2. Its
// size follows the machine's pointers, so no size check below covers it.
typedef struct tagWNDCLASS {
  WORD style;
  WNDPROC lpfnWndProc;
  int16_t cbClsExtra;
  int16_t cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  // Takes a brush handle or a system colour index plus one. The extra one is needed because
  // COLOR_SCROLLBAR is 0, which would read as no brush; the window colour, index 5, is written as
  // 6.
  HBRUSH hbrBackground;
  // A name, or a number made with MAKEINTRESOURCE.
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASS, *LPWNDCLASS, *PWNDCLASS, *NPWNDCLASS;

// WM_CREATE carries a token of this record in lParam; FARPTR turns it back into the address. The
// size and position fields run cy, cx, y, x, opposite to the parameters of CreateWindow, so fill
// and read them by name.
typedef struct tagCREATESTRUCT {
  // A full pointer, unlike an LPARAM, so what a program passes as lpParam of CreateWindow fits
  // here without a token.
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int16_t cy;
  int16_t cx;
  int16_t y;
  int16_t x;
  // Signed here, while CreateWindow takes a DWORD. A popup window has the top bit set and reads as
  // a negative number, so test single bits with & instead of comparing the whole value.
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCT, *LPCREATESTRUCT;

typedef struct tagBITMAP {
  int16_t bmType;
  int16_t bmWidth;
  int16_t bmHeight;
  // Bytes in one row of one plane. Rows of a device bitmap are rounded up to 16 bits: 17 pixels at
  // 1 bit each need 32 bits, so 4 bytes.
  int16_t bmWidthBytes;
  BYTE bmPlanes;
  BYTE bmBitsPixel;
  DWORD bmBits;  // 32-bit far pointer field of the original; 0 here
} BITMAP, *LPBITMAP, *PBITMAP, *NPBITMAP;

// Counts the terminating zero, so a face name has at most 31 characters.
#define LF_FACESIZE 32

typedef struct tagLOGFONT {
  // By GDI convention a negative height asks for the character height without internal leading, a
  // positive one for the whole cell. Ten points at 96 dots per inch is -(10 * 96 / 72), that is
  // -13 in whole numbers.
  int16_t lfHeight;
  int16_t lfWidth;
  int16_t lfEscapement;
  int16_t lfOrientation;
  int16_t lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  // Pitch in the low two bits and family in the high four: FIXED_PITCH | FF_MODERN is 1 | 48, or
  // 49.
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
} LOGFONT, *LPLOGFONT, *PLOGFONT, *NPLOGFONT;

// Eight words, nine bytes and three words make 31. The odd count of bytes puts tmOverhang at
// offset 25, which no compiler would choose without the packing.
typedef struct tagTEXTMETRIC {
  int16_t tmHeight;
  int16_t tmAscent;
  int16_t tmDescent;
  int16_t tmInternalLeading;
  // Not part of tmHeight. The step from one text line to the next is tmHeight + tmExternalLeading.
  int16_t tmExternalLeading;
  int16_t tmAveCharWidth;
  int16_t tmMaxCharWidth;
  int16_t tmWeight;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  // The lowest bit reads the other way round than in LOGFONT: by GDI convention it is set for a
  // font of variable pitch, so comparing it with FIXED_PITCH misleads.
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  int16_t tmOverhang;
  int16_t tmDigitizedAspectX;
  int16_t tmDigitizedAspectY;
} TEXTMETRIC, *LPTEXTMETRIC, *PTEXTMETRIC, *NPTEXTMETRIC;

typedef struct tagLOGPEN {
  WORD lopnStyle;
  // The pen width is in x; a pen has no use for y.
  POINT lopnWidth;
  COLORREF lopnColor;
} LOGPEN, *LPLOGPEN;

typedef struct tagLOGBRUSH {
  WORD lbStyle;
  COLORREF lbColor;
  // For a BS_PATTERN brush GDI takes the bitmap handle from this field. It is signed, so a handle
  // above 32767 reads as negative and has to be cast back to HANDLE.
  int16_t lbHatch;
} LOGBRUSH, *LPLOGBRUSH;

// Includes the terminating zero, which leaves 127 characters for the path.
#define OFS_MAXPATHNAME 128

typedef struct tagOFSTRUCT {
  BYTE cBytes;
  BYTE fFixedDisk;
  WORD nErrCode;
  BYTE reserved[4];
  char szPathName[OFS_MAXPATHNAME];
} OFSTRUCT, *LPOFSTRUCT, *POFSTRUCT, *NPOFSTRUCT;

#pragma pack(pop)

// The records checked here hold no pointers, so their sizes can be pinned whatever the machine. If
// a field changes width or the packing is lost, the build stops instead of the layout shifting
// silently.
static_assert(sizeof(POINT) == 4, "POINT keeps its 16-bit layout");
static_assert(sizeof(RECT) == 8, "RECT keeps its 16-bit layout");
// Depends on the packing: with natural alignment two bytes would be inserted before bmBits and the
// record would take 16.
static_assert(sizeof(BITMAP) == 14, "BITMAP keeps its 14-byte layout");
static_assert(sizeof(LOGFONT) == 50, "LOGFONT keeps its 50-byte layout");
// Depends on the packing as well; natural alignment would pad the nine bytes and give 32.
static_assert(sizeof(TEXTMETRIC) == 31, "TEXTMETRIC keeps its 31-byte layout");
static_assert(sizeof(OFSTRUCT) == 136, "OFSTRUCT keeps its 136-byte layout");

// The point packed in a mouse message's lParam: x in the low word, y in the high
// word, both signed.
inline POINT MAKEPOINT(LONG l) {
  // The casts to int16_t restore the sign that LOWORD and HIWORD remove. For 0xFFF6000A, x is 10
  // and y is 65526 read as -10, a point above the window's origin, as happens while the mouse is
  // captured.
  POINT p;
  p.x = static_cast<int16_t>(LOWORD(l));
  p.y = static_cast<int16_t>(HIWORD(l));
  return p;
}

// ---------------------------------------------------------------------------
// Program entry
// ---------------------------------------------------------------------------

// Every program defines WinMain; the layer's main() starts the session and calls it.
int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpszCmdLine, int16_t nCmdShow);

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_QUERYOPEN 0x0013
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_CTLCOLOR 0x0019
#define WM_WININICHANGE 0x001A
#define WM_DEVMODECHANGE 0x001B
#define WM_ACTIVATEAPP 0x001C
#define WM_FONTCHANGE 0x001D
#define WM_TIMECHANGE 0x001E
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_CHILDACTIVATE 0x0022
#define WM_GETMINMAXINFO 0x0024
#define WM_PAINTICON 0x0026
#define WM_ICONERASEBKGND 0x0027
#define WM_NEXTDLGCTL 0x0028
#define WM_SPOOLERSTATUS 0x002A
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSELAST 0x0209
#define WM_PARENTNOTIFY 0x0210
#define WM_MDICREATE 0x0220
#define WM_QUERYDROPOBJECT 0x022B
#define WM_DROPFILES 0x0233
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_RENDERFORMAT 0x0305
#define WM_RENDERALLFORMATS 0x0306
#define WM_DESTROYCLIPBOARD 0x0307
#define WM_DRAWCLIPBOARD 0x0308
#define WM_PAINTCLIPBOARD 0x0309
#define WM_CHANGECBCHAIN 0x030D
#define WM_USER 0x0400

// WM_ACTIVATE
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// WM_SIZE
#define SIZENORMAL 0
#define SIZEICONIC 1
#define SIZEFULLSCREEN 2

// Key state flags in the wParam of mouse messages
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// WM_SYSCOMMAND
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120
#define SC_KEYMENU 0xF100

// WM_GETDLGCODE
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// ---------------------------------------------------------------------------
// Virtual keys
// ---------------------------------------------------------------------------

#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
// '0'..'9' are 0x30..0x39 and 'A'..'Z' 0x41..0x5A, as their characters.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90

// ---------------------------------------------------------------------------
// Window classes and windows
// ---------------------------------------------------------------------------

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_KEYCVTWINDOW 0x0004
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOKEYCVT 0x0100
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW (WS_CHILD)
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
#define WS_EX_ACCEPTFILES 0x00000010L

#define CW_USEDEFAULT ((int16_t)0x8000)

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

#define GWL_WNDPROC (-4)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// System colours; a class background brush is COLOR_xxx + 1.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18

// Has to come before the first CreateWindow that names the class.
BOOL FAR PASCAL RegisterClass(const WNDCLASS FAR* lpWndClass);
BOOL FAR PASCAL UnregisterClass(LPCSTR lpClassName, HINSTANCE hInstance);
BOOL FAR PASCAL GetClassInfo(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASS lpWndClass);

// Returns 0 on failure. For a WS_CHILD window hMenu holds the control's id instead of a menu, and
// lpParam reaches the window procedure through the CREATESTRUCT of WM_CREATE.
HWND FAR PASCAL CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int16_t X, int16_t Y,
                             int16_t nWidth, int16_t nHeight, HWND hWndParent, HMENU hMenu,
                             HINSTANCE hInstance, LPVOID lpParam);
HWND FAR PASCAL CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                               int16_t X, int16_t Y, int16_t nWidth, int16_t nHeight, HWND hWndParent,
                               HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
BOOL FAR PASCAL DestroyWindow(HWND hWnd);
BOOL FAR PASCAL IsWindow(HWND hWnd);
// The result tells whether the window was visible before, not whether the call worked.
BOOL FAR PASCAL ShowWindow(HWND hWnd, int16_t nCmdShow);
void FAR PASCAL UpdateWindow(HWND hWnd);
void FAR PASCAL MoveWindow(HWND hWnd, int16_t X, int16_t Y, int16_t nWidth, int16_t nHeight, BOOL bRepaint);
void FAR PASCAL GetWindowRect(HWND hWnd, LPRECT lpRect);
void FAR PASCAL GetClientRect(HWND hWnd, LPRECT lpRect);
// Overwrites the point in place, so converting the same variable twice shifts it twice. A
// rectangle is converted one corner at a time.
void FAR PASCAL ClientToScreen(HWND hWnd, LPPOINT lpPoint);
void FAR PASCAL ScreenToClient(HWND hWnd, LPPOINT lpPoint);
void FAR PASCAL SetWindowText(HWND hWnd, LPCSTR lpString);
// nMaxCount includes the terminating zero: for the full text, pass GetWindowTextLength plus 1 and
// provide a buffer of that size.
int16_t FAR PASCAL GetWindowText(HWND hWnd, LPSTR lpString, int16_t nMaxCount);
int16_t FAR PASCAL GetWindowTextLength(HWND hWnd);
HWND FAR PASCAL GetParent(HWND hWnd);
HWND FAR PASCAL GetWindow(HWND hWnd, WORD wCmd);
HWND FAR PASCAL SetFocus(HWND hWnd);
HWND FAR PASCAL GetFocus(void);
HWND FAR PASCAL GetActiveWindow(void);
HWND FAR PASCAL SetActiveWindow(HWND hWnd);
BOOL FAR PASCAL EnableWindow(HWND hWnd, BOOL bEnable);
BOOL FAR PASCAL IsWindowEnabled(HWND hWnd);
BOOL FAR PASCAL IsWindowVisible(HWND hWnd);
BOOL FAR PASCAL IsIconic(HWND hWnd);
void FAR PASCAL CloseWindow(HWND hWnd);
BOOL FAR PASCAL IsChild(HWND hWndParent, HWND hWnd);
HWND FAR PASCAL FindWindow(LPCSTR lpClassName, LPCSTR lpWindowName);
WORD FAR PASCAL GetWindowWord(HWND hWnd, int16_t nIndex);
WORD FAR PASCAL SetWindowWord(HWND hWnd, int16_t nIndex, WORD wNewWord);
LONG FAR PASCAL GetWindowLong(HWND hWnd, int16_t nIndex);
LONG FAR PASCAL SetWindowLong(HWND hWnd, int16_t nIndex, LONG dwNewLong);
int16_t FAR PASCAL GetClassName(HWND hWnd, LPSTR lpClassName, int16_t nMaxCount);

// Painting
void FAR PASCAL InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase);
void FAR PASCAL ValidateRect(HWND hWnd, LPCRECT lpRect);
void FAR PASCAL InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
// Ask before BeginPaint, which validates the window and leaves nothing to report.
BOOL FAR PASCAL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
// Belongs in the handling of WM_PAINT and is closed with EndPaint. For drawing at other times use
// GetDC, closed with ReleaseDC.
HDC FAR PASCAL BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
void FAR PASCAL EndPaint(HWND hWnd, const PAINTSTRUCT FAR* lpPaint);
HDC FAR PASCAL GetDC(HWND hWnd);
int16_t FAR PASCAL ReleaseDC(HWND hWnd, HDC hDC);

// ---------------------------------------------------------------------------
// Messages, queue and loops
// ---------------------------------------------------------------------------

BOOL FAR PASCAL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
// Returns at once, with FALSE when nothing is waiting. Without PM_REMOVE the message stays queued
// and the next call finds the same one.
BOOL FAR PASCAL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// Comes before DispatchMessage in the loop: it turns key messages into WM_CHAR, and without it
// typed text does not arrive. The original message still has to be dispatched.
BOOL FAR PASCAL TranslateMessage(const MSG FAR* lpMsg);
LONG FAR PASCAL DispatchMessage(const MSG FAR* lpMsg);
// Runs the window procedure before it returns, so a token of a buffer on the caller's stack is
// good for the whole call. It also means the caller's own procedure can be entered again.
LONG FAR PASCAL SendMessage(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam);
// Returns before the message is handled. Do not post the address of a local buffer: by the time
// the message is read the function may have returned.
BOOL FAR PASCAL PostMessage(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam);
void FAR PASCAL PostQuitMessage(int16_t nExitCode);
LONG FAR PASCAL DefWindowProc(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam);
// Used by a replacement procedure to pass on what it does not handle to the one it replaced.
// Calling itself here instead would recurse without end.
LONG FAR PASCAL CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam);
BOOL FAR PASCAL WaitMessage(void);
// Packed like the lParam of a mouse message; MAKEPOINT takes it apart with the signs intact.
DWORD FAR PASCAL GetMessagePos(void);
LONG FAR PASCAL GetMessageTime(void);
BOOL FAR PASCAL InSendMessage(void);

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// Hooks
#define WH_MSGFILTER (-1)
#define WH_KEYBOARD 2
#define WH_GETMESSAGE 3
#define WH_CALLWNDPROC 4

#define MSGF_DIALOGBOX 0
#define MSGF_MESSAGEBOX 1
#define MSGF_MENU 2
#define MSGF_MOVE 3
#define MSGF_SIZE 4
#define MSGF_SCROLLBAR 5
#define MSGF_NEXTWINDOW 6

#define HC_ACTION 0

// SetWindowsHook returns the hook that was installed before; each hook passes the
// call on with DefHookProc(nCode, wParam, lParam, &previous).
HOOKPROC FAR PASCAL SetWindowsHook(int16_t nFilterType, HOOKPROC lpfn);
BOOL FAR PASCAL UnhookWindowsHook(int16_t nFilterType, HOOKPROC lpfn);
// Takes the address of the variable in which the program keeps the previous hook, not the hook
// itself.
DWORD FAR PASCAL DefHookProc(int16_t nCode, WPARAM wParam, LPARAM lParam, HOOKPROC FAR* lplpfnNextHook);
BOOL FAR PASCAL CallMsgFilter(LPMSG lpMsg, int16_t nCode);

// Timers
WORD FAR PASCAL SetTimer(HWND hWnd, WORD nIDEvent, WORD wElapse, TIMERPROC lpTimerFunc);
BOOL FAR PASCAL KillTimer(HWND hWnd, WORD nIDEvent);
// Milliseconds in 32 bits, which wrap after about 49.7 days. Subtract as DWORDs and the difference
// stays right across the wrap: 0x00000010 - 0xFFFFFFF0 is 0x20, or 32 ms.
DWORD FAR PASCAL GetTickCount(void);
DWORD FAR PASCAL GetCurrentTime(void);

// Keyboard and mouse
int16_t FAR PASCAL GetKeyState(int16_t nVirtKey);
// The key is down when the top bit is set, which for an int16_t means a result below 0. This asks
// about the present moment; GetKeyState answers for the time of the message being handled.
int16_t FAR PASCAL GetAsyncKeyState(int16_t vKey);
// Must be matched by ReleaseCapture, or mouse messages go on arriving at this window wherever the
// pointer is.
HWND FAR PASCAL SetCapture(HWND hWnd);
void FAR PASCAL ReleaseCapture(void);
HWND FAR PASCAL GetCapture(void);
void FAR PASCAL ClipCursor(LPCRECT lpRect);
void FAR PASCAL GetCursorPos(LPPOINT lpPoint);
void FAR PASCAL SetCursorPos(int16_t X, int16_t Y);
WORD FAR PASCAL GetDoubleClickTime(void);

// Accelerators
#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

HACCEL FAR PASCAL LoadAccelerators(HINSTANCE hInstance, LPCSTR lpTableName);
// When the result is nonzero the key has become a command. The loop must then skip
// TranslateMessage and DispatchMessage, or the key is handled a second time.
int16_t FAR PASCAL TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);

// ---------------------------------------------------------------------------
// Menus
// ---------------------------------------------------------------------------

#define MF_INSERT 0x0000
// Several values here coincide: MF_CHANGE, MF_HILITE and MF_END are all 0x0080, MF_APPEND equals
// MF_OWNERDRAW and MF_DELETE equals MF_USECHECKBITMAPS. The call that receives the flag decides
// what it means.
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
// Zero and so the default; without MF_BYPOSITION a number is taken as a command id. MF_ENABLED,
// MF_UNCHECKED and MF_STRING are zero as well and cannot be tested with &; test for the absence of
// their opposites.
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_USECHECKBITMAPS 0x0200
#define MF_STRING 0x0000
#define MF_BITMAP 0x0004
#define MF_OWNERDRAW 0x0100
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_UNHILITE 0x0000
#define MF_HILITE 0x0080
#define MF_SYSMENU 0x2000
#define MF_HELP 0x4000
#define MF_MOUSESELECT 0x8000
#define MF_END 0x0080

HMENU FAR PASCAL LoadMenu(HINSTANCE hInstance, LPCSTR lpMenuName);
HMENU FAR PASCAL CreateMenu(void);
HMENU FAR PASCAL CreatePopupMenu(void);
BOOL FAR PASCAL DestroyMenu(HMENU hMenu);
HMENU FAR PASCAL GetMenu(HWND hWnd);
BOOL FAR PASCAL SetMenu(HWND hWnd, HMENU hMenu);
HMENU FAR PASCAL GetSubMenu(HMENU hMenu, int16_t nPos);
WORD FAR PASCAL GetMenuItemCount(HMENU hMenu);
WORD FAR PASCAL GetMenuItemID(HMENU hMenu, int16_t nPos);
WORD FAR PASCAL GetMenuState(HMENU hMenu, WORD wId, WORD wFlags);
int16_t FAR PASCAL GetMenuString(HMENU hMenu, WORD wIDItem, LPSTR lpString, int16_t nMaxCount, WORD wFlag);
BOOL FAR PASCAL AppendMenu(HMENU hMenu, WORD wFlags, WORD wIDNewItem, LPCSTR lpNewItem);
BOOL FAR PASCAL InsertMenu(HMENU hMenu, WORD nPosition, WORD wFlags, WORD wIDNewItem, LPCSTR lpNewItem);
// With MF_BITMAP, lpNewItem carries the bitmap handle: MAKEINTRESOURCE(hBitmap).
BOOL FAR PASCAL ModifyMenu(HMENU hMenu, WORD nPosition, WORD wFlags, WORD wIDNewItem, LPCSTR lpNewItem);
BOOL FAR PASCAL DeleteMenu(HMENU hMenu, WORD nPosition, WORD wFlags);
BOOL FAR PASCAL RemoveMenu(HMENU hMenu, WORD nPosition, WORD wFlags);
BOOL FAR PASCAL CheckMenuItem(HMENU hMenu, WORD wIDCheckItem, WORD wCheck);
BOOL FAR PASCAL EnableMenuItem(HMENU hMenu, WORD wIDEnableItem, WORD wEnable);
void FAR PASCAL DrawMenuBar(HWND hWnd);
// The layer's own: a line of help the menu shows beside an item while it is
// highlighted (NULL or "" for none), as a program of the era wrote it into its
// status line.
BOOL FAR PASCAL SetMenuItemHelp(HMENU hMenu, WORD wIDItem, LPCSTR lpszHelp);
HMENU FAR PASCAL GetSystemMenu(HWND hWnd, BOOL bRevert);

// ---------------------------------------------------------------------------
// Dialogs and controls
// ---------------------------------------------------------------------------

#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// Buttons
#define BS_PUSHBUTTON 0x00L
#define BS_DEFPUSHBUTTON 0x01L
#define BS_CHECKBOX 0x02L
#define BS_AUTOCHECKBOX 0x03L
#define BS_RADIOBUTTON 0x04L
#define BS_3STATE 0x05L
#define BS_AUTO3STATE 0x06L
#define BS_GROUPBOX 0x07L
#define BS_USERBUTTON 0x08L
#define BS_AUTORADIOBUTTON 0x09L
#define BS_OWNERDRAW 0x0BL
#define BS_LEFTTEXT 0x20L

#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5

#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)

// Statics
#define SS_LEFT 0x00L
#define SS_CENTER 0x01L
#define SS_RIGHT 0x02L
#define SS_ICON 0x03L
#define SS_BLACKRECT 0x04L
#define SS_GRAYRECT 0x05L
#define SS_WHITERECT 0x06L
#define SS_BLACKFRAME 0x07L
#define SS_GRAYFRAME 0x08L
#define SS_WHITEFRAME 0x09L
#define SS_SIMPLE 0x0BL
#define SS_LEFTNOWORDWRAP 0x0CL
#define SS_NOPREFIX 0x80L

#define STM_SETICON (WM_USER + 0)
#define STM_GETICON (WM_USER + 1)

// Edits
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_OEMCONVERT 0x0400L

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

#define EM_GETSEL (WM_USER + 0)
#define EM_SETSEL (WM_USER + 1)
#define EM_GETRECT (WM_USER + 2)
#define EM_GETLINECOUNT (WM_USER + 10)
#define EM_REPLACESEL (WM_USER + 18)
#define EM_LIMITTEXT (WM_USER + 21)
#define EM_CANUNDO (WM_USER + 22)
#define EM_UNDO (WM_USER + 23)
#define EM_GETMODIFY (WM_USER + 8)
#define EM_SETMODIFY (WM_USER + 9)

// List boxes
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

#define LB_ADDSTRING (WM_USER + 1)
#define LB_INSERTSTRING (WM_USER + 2)
#define LB_DELETESTRING (WM_USER + 3)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETSEL (WM_USER + 6)
#define LB_SETCURSEL (WM_USER + 7)
#define LB_GETSEL (WM_USER + 8)
#define LB_GETCURSEL (WM_USER + 9)
#define LB_GETTEXT (WM_USER + 10)
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_SELECTSTRING (WM_USER + 13)
#define LB_DIR (WM_USER + 14)
#define LB_FINDSTRING (WM_USER + 16)
#define LB_GETITEMRECT (WM_USER + 25)
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

// Combo boxes
#define CBS_SIMPLE 0x0001L
#define CBS_DROPDOWN 0x0002L
#define CBS_DROPDOWNLIST 0x0003L
#define CBS_AUTOHSCROLL 0x0040L
#define CBS_SORT 0x0100L
#define CBS_HASSTRINGS 0x0200L

#define CBN_ERRSPACE (-1)
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6

#define CB_GETEDITSEL (WM_USER + 0)
#define CB_LIMITTEXT (WM_USER + 1)
#define CB_SETEDITSEL (WM_USER + 2)
#define CB_ADDSTRING (WM_USER + 3)
#define CB_DELETESTRING (WM_USER + 4)
#define CB_GETCOUNT (WM_USER + 6)
#define CB_GETCURSEL (WM_USER + 7)
#define CB_GETLBTEXT (WM_USER + 8)
#define CB_GETLBTEXTLEN (WM_USER + 9)
#define CB_INSERTSTRING (WM_USER + 10)
#define CB_RESETCONTENT (WM_USER + 11)
#define CB_FINDSTRING (WM_USER + 12)
#define CB_SELECTSTRING (WM_USER + 13)
#define CB_SETCURSEL (WM_USER + 14)
#define CB_ERR (-1)

// Directory lists
#define DDL_READWRITE 0x0000
#define DDL_READONLY 0x0001
#define DDL_HIDDEN 0x0002
#define DDL_SYSTEM 0x0004
#define DDL_DIRECTORY 0x0010
#define DDL_ARCHIVE 0x0020
#define DDL_POSTMSGS 0x2000
#define DDL_DRIVES 0x4000
#define DDL_EXCLUSIVE 0x8000

// DialogBox and CreateDialog take a procedure instance of a DLGPROC.
int16_t FAR PASCAL DialogBox(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                             FARPROC lpDialogFunc);
// dwInitParam arrives as the lParam of WM_INITDIALOG. It has 32 bits, so an address has to travel
// as a token. The result is what EndDialog was given, or -1 when the dialog could not be made, so
// -1 is a poor choice for a result.
int16_t FAR PASCAL DialogBoxParam(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                                  FARPROC lpDialogFunc, LPARAM dwInitParam);
// Returns as soon as the dialog exists. The program's own loop must offer it messages through
// IsDialogMessage, and it is ended with DestroyWindow; EndDialog is for DialogBox.
HWND FAR PASCAL CreateDialog(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                             FARPROC lpDialogFunc);
// Chosen when the argument is a DLGPROC. The inner call passes a FARPROC and so reaches the
// function above instead of this one again. A bare 0 as the procedure would fit both equally well
// and does not compile.
inline int16_t DialogBox(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc) {
  return DialogBox(hInstance, lpTemplateName, hWndParent, platform::untypedProc(lpDialogFunc));
}
inline int16_t DialogBoxParam(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                              DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  return DialogBoxParam(hInstance, lpTemplateName, hWndParent, platform::untypedProc(lpDialogFunc),
                        dwInitParam);
}
inline HWND CreateDialog(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc) {
  return CreateDialog(hInstance, lpTemplateName, hWndParent, platform::untypedProc(lpDialogFunc));
}
// Marks the dialog to end and returns, so the rest of the dialog procedure still runs.
void FAR PASCAL EndDialog(HWND hDlg, int16_t nResult);
// TRUE means the message has been handled, and the loop must neither translate nor dispatch it.
BOOL FAR PASCAL IsDialogMessage(HWND hDlg, LPMSG lpMsg);
LONG FAR PASCAL DefDlgProc(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM lParam);
HWND FAR PASCAL GetDlgItem(HWND hDlg, int16_t nIDDlgItem);
int16_t FAR PASCAL GetDlgCtrlID(HWND hWnd);
void FAR PASCAL SetDlgItemText(HWND hDlg, int16_t nIDDlgItem, LPCSTR lpString);
int16_t FAR PASCAL GetDlgItemText(HWND hDlg, int16_t nIDDlgItem, LPSTR lpString, int16_t nMaxCount);
void FAR PASCAL SetDlgItemInt(HWND hDlg, int16_t nIDDlgItem, WORD wValue, BOOL bSigned);
// A result of 0 may mean the number 0 or unreadable text; lpTranslated tells which. With bSigned
// the sign is packed into the WORD: -5 comes back as 65531 and needs a cast to int16_t.
WORD FAR PASCAL GetDlgItemInt(HWND hDlg, int16_t nIDDlgItem, BOOL FAR* lpTranslated, BOOL bSigned);
LONG FAR PASCAL SendDlgItemMessage(HWND hDlg, int16_t nIDDlgItem, UINT wMsg, WPARAM wParam, LPARAM lParam);
void FAR PASCAL CheckDlgButton(HWND hDlg, int16_t nIDButton, WORD wCheck);
WORD FAR PASCAL IsDlgButtonChecked(HWND hDlg, int16_t nIDButton);
HWND FAR PASCAL GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
void FAR PASCAL MapDialogRect(HWND hDlg, LPRECT lpRect);
// Width in the low word, height in the high word. A dialog unit is a quarter of the width and an
// eighth of the height: with a base of 8 by 16, 40 by 14 units are 80 by 28 pixels. MapDialogRect
// does this for a dialog's own font.
DWORD FAR PASCAL GetDialogBaseUnits(void);
// Writes to lpPathSpec, so pass a writable buffer and not a string literal.
int16_t FAR PASCAL DlgDirList(HWND hDlg, LPSTR lpPathSpec, int16_t nIDListBox, int16_t nIDStaticPath,
                              WORD wFiletype);
BOOL FAR PASCAL DlgDirSelect(HWND hDlg, LPSTR lpString, int16_t nIDListBox);

// Message boxes
#define MB_OK 0x0000
// Buttons, icon, default button and modality each have their own hexadecimal digit, with one
// choice from each: MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x0124. Two icons must not be
// combined, since 0x10 | 0x20 is the exclamation mark.
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
#define MB_NOFOCUS 0x8000

// Answers with one of the ID values, or 0 when the box could not be shown. Messages are handled
// while it is open, so the program's window procedures can run before it returns.
int16_t FAR PASCAL MessageBox(HWND hWndParent, LPCSTR lpText, LPCSTR lpCaption, WORD wType);
void FAR PASCAL MessageBeep(WORD wType);

// ---------------------------------------------------------------------------
// System metrics
// ---------------------------------------------------------------------------

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYKANJIWINDOW 18
#define SM_MOUSEPRESENT 19
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_DEBUG 22
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35

int16_t FAR PASCAL GetSystemMetrics(int16_t nIndex);
// Takes the bare COLOR_xxx index, without the one that a class background adds.
DWORD FAR PASCAL GetSysColor(int16_t nIndex);

// ---------------------------------------------------------------------------
// Resources, icons, cursors
// ---------------------------------------------------------------------------

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)

// Icons and cursors share numbers: IDI_APPLICATION and IDC_ARROW are both 32512. LoadIcon or
// LoadCursor settles which is meant; for these predefined ones hInstance is 0.
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

// nBufferMax includes the terminating zero, the returned length does not. 0 means no such string.
int16_t FAR PASCAL LoadString(HINSTANCE hInstance, WORD wID, LPSTR lpBuffer, int16_t nBufferMax);
HICON FAR PASCAL LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName);
BOOL FAR PASCAL DestroyIcon(HICON hIcon);
HCURSOR FAR PASCAL LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
// Returns the previous cursor, which a program keeps to put back after showing a wait cursor.
HCURSOR FAR PASCAL SetCursor(HCURSOR hCursor);
// Works on a counter, not a switch: each hide needs one show, and the cursor is visible while the
// count is 0 or more.
int16_t FAR PASCAL ShowCursor(BOOL bShow);
// The program owns the bitmap and releases it with DeleteObject once no device context has it
// selected.
HBITMAP FAR PASCAL LoadBitmap(HINSTANCE hInstance, LPCSTR lpBitmapName);

// Procedure instances for callbacks; the layer counts them.
FARPROC FAR PASCAL MakeProcInstance(FARPROC lpProc, HINSTANCE hInstance);
void FAR PASCAL FreeProcInstance(FARPROC lpProc);
// The instance of a typed procedure keeps the procedure's type, so it goes to
// DialogBox, CreateDialog, SetWindowsHook, EnumFonts or SETABORTPROC as it is.
template <typename R, typename... Args>
inline auto MakeProcInstance(R(FAR PASCAL* lpProc)(Args...), HINSTANCE hInstance) -> R (*)(Args...) {
  // The compiler works out R and Args from the procedure. The inner call has a FARPROC argument,
  // for which the ordinary function is preferred to this template, so it does not call itself.
  return platform::typedProc<R (*)(Args...)>(MakeProcInstance(platform::untypedProc(lpProc), hInstance));
}
// Takes back what the typed MakeProcInstance returned. As there, the FARPROC passed on selects the
// ordinary function.
template <typename R, typename... Args>
inline void FreeProcInstance(R(FAR PASCAL* lpProc)(Args...)) {
  FreeProcInstance(platform::untypedProc(lpProc));
}

// ---------------------------------------------------------------------------
// GDI
// ---------------------------------------------------------------------------

// Device capabilities
#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
// Turns points into device units: 12 points at 96 dots per inch are 12 * 96 / 72, or 16. Multiply
// before dividing, or whole-number division loses the fraction.
#define LOGPIXELSY 90

#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2

// Bits of the RASTERCAPS answer, to be tested with & before relying on the operation, above all
// for a printer.
#define RC_BITBLT 0x0001
#define RC_BANDING 0x0002
#define RC_SCALING 0x0004
#define RC_BITMAP64 0x0008
#define RC_STRETCHBLT 0x0800

// Mapping modes
#define MM_TEXT 1
#define MM_LOMETRIC 2
// In this mode and the other metric and English ones y grows upwards, so what lies below the
// origin has negative y. A unit is 0.01 mm, and 16-bit coordinates therefore end at about 327 mm.
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
// 1440 units to the inch, so the 16-bit limit of 32767 lies near 22.7 inches.
#define MM_TWIPS 6
// One unit has the same length both ways. Set the window extent before the viewport extent,
// because the latter is adjusted to keep that ratio. In MM_TEXT and the fixed modes the extents
// have no effect.
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

// Background modes
#define TRANSPARENT 1
#define OPAQUE 2

// Binary raster operations (SetROP2)
#define R2_BLACK 1
// Each code is one more than a 4-bit truth table, whose bits from the lowest stand for pen and
// screen 00, 01, 10 and 11. XOR is true for 01 and 10, which is 6, so R2_XORPEN is 7; copying the
// pen is true for 10 and 11, which is 12, so R2_COPYPEN is 13.
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
// Drawing the same figure twice restores the screen, which suits drag outlines.
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Ternary raster operations (BitBlt, StretchBlt)
#define SRCCOPY 0x00CC0020L
// The third byte is a truth table: take 0xF0 for the pattern, 0xCC for the source and 0xAA for the
// destination and combine them. SRCPAINT is 0xCC | 0xAA, or 0xEE; SRCAND is 0xCC & 0xAA, or 0x88.
// Pass the whole constant, not that byte alone.
#define SRCPAINT 0x00EE0086L
#define SRCAND 0x008800C6L
#define SRCINVERT 0x00660046L
#define SRCERASE 0x00440328L
#define NOTSRCCOPY 0x00330008L
#define NOTSRCERASE 0x001100A6L
#define MERGECOPY 0x00C000CAL
#define MERGEPAINT 0x00BB0226L
#define PATCOPY 0x00F00021L
#define PATPAINT 0x00FB0A09L
#define PATINVERT 0x005A0049L
#define DSTINVERT 0x00550009L
#define BLACKNESS 0x00000042L
#define WHITENESS 0x00FF0062L

// Stretch modes
#define BLACKONWHITE 1
#define WHITEONBLACK 2
// Drops surplus rows and columns. The two modes before it combine them with AND and OR, which
// distorts the colours of anything but black and white.
#define COLORONCOLOR 3

// Stock objects
#define WHITE_BRUSH 0
// These are indexes for GetStockObject, not handles: WHITE_BRUSH passed straight to FillRect would
// be the null handle 0.
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16

// Pen and brush styles
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6

// Brush styles share the BS_ prefix with the button styles and overlap them in value: BS_PATTERN
// and BS_AUTOCHECKBOX are both 3. They belong in the lbStyle of a LOGBRUSH.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3

// Object types (GetObject) and region results
#define ERROR 0
// An empty region is a successful result; failure is 0. A nonzero answer therefore does not mean
// that there is something to draw in.
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
// The order of the sources matters here: the first region without the part it shares with the
// second.
#define RGN_DIFF 4
#define RGN_COPY 5

// Text alignment
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
// Contains the bit of TA_RIGHT, as TA_BASELINE contains that of TA_BOTTOM. Mask with TA_CENTER or
// TA_BASELINE and compare, rather than testing for one bit.
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

// Font weights, character sets, pitch and family, output precision
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE (0 << 4)
// The family sits above the low four bits, so mask with 0xF0 before comparing: FF_SWISS is 32.
#define FF_ROMAN (1 << 4)
#define FF_SWISS (2 << 4)
#define FF_MODERN (3 << 4)
#define FF_SCRIPT (4 << 4)
#define FF_DECORATIVE (5 << 4)

// Device contexts
HDC FAR PASCAL CreateDC(LPCSTR lpDriverName, LPCSTR lpDeviceName, LPCSTR lpOutput,
                        const void FAR* lpInitData);
HDC FAR PASCAL CreateIC(LPCSTR lpDriverName, LPCSTR lpDeviceName, LPCSTR lpOutput,
                        const void FAR* lpInitData);
// A new memory context holds a bitmap of a single monochrome pixel. Select a real bitmap before
// drawing, and put the old one back before DeleteDC.
HDC FAR PASCAL CreateCompatibleDC(HDC hDC);
// For contexts made with CreateDC, CreateIC or CreateCompatibleDC. One from GetDC goes back
// through ReleaseDC.
BOOL FAR PASCAL DeleteDC(HDC hDC);
int16_t FAR PASCAL SaveDC(HDC hDC);
// Takes the number SaveDC returned, or -1 for the latest state. Going back to an older state drops
// those saved after it.
BOOL FAR PASCAL RestoreDC(HDC hDC, int16_t nSavedDC);
int16_t FAR PASCAL GetDeviceCaps(HDC hDC, int16_t nIndex);

// Mapping
int16_t FAR PASCAL SetMapMode(HDC hDC, int16_t nMapMode);
int16_t FAR PASCAL GetMapMode(HDC hDC);
// Returns the previous origin packed with x in the low word and y in the high word; MAKEPOINT
// recovers the signs.
DWORD FAR PASCAL SetWindowOrg(HDC hDC, int16_t X, int16_t Y);
DWORD FAR PASCAL GetWindowOrg(HDC hDC);
DWORD FAR PASCAL SetWindowExt(HDC hDC, int16_t X, int16_t Y);
DWORD FAR PASCAL GetWindowExt(HDC hDC);
DWORD FAR PASCAL SetViewportOrg(HDC hDC, int16_t X, int16_t Y);
DWORD FAR PASCAL GetViewportOrg(HDC hDC);
DWORD FAR PASCAL SetViewportExt(HDC hDC, int16_t X, int16_t Y);
DWORD FAR PASCAL GetViewportExt(HDC hDC);
// Converts nCount points in place. A RECT is two points in a row, so its count is 2.
BOOL FAR PASCAL LPtoDP(HDC hDC, LPPOINT lpPoints, int16_t nCount);
BOOL FAR PASCAL DPtoLP(HDC hDC, LPPOINT lpPoints, int16_t nCount);

// Attributes
int16_t FAR PASCAL SetBkMode(HDC hDC, int16_t nBkMode);
int16_t FAR PASCAL GetBkMode(HDC hDC);
COLORREF FAR PASCAL SetBkColor(HDC hDC, COLORREF crColor);
COLORREF FAR PASCAL GetBkColor(HDC hDC);
COLORREF FAR PASCAL SetTextColor(HDC hDC, COLORREF crColor);
COLORREF FAR PASCAL GetTextColor(HDC hDC);
int16_t FAR PASCAL SetROP2(HDC hDC, int16_t nDrawMode);
int16_t FAR PASCAL GetROP2(HDC hDC);
int16_t FAR PASCAL SetStretchBltMode(HDC hDC, int16_t nStretchMode);
int16_t FAR PASCAL GetStretchBltMode(HDC hDC);
WORD FAR PASCAL SetTextAlign(HDC hDC, WORD wFlags);
WORD FAR PASCAL GetTextAlign(HDC hDC);

// Objects
HGDIOBJ FAR PASCAL GetStockObject(int16_t nIndex);
// Returns the object that was selected before. Keep it and select it again before deleting the new
// one, because an object must not be deleted while a context has it selected.
HGDIOBJ FAR PASCAL SelectObject(HDC hDC, HGDIOBJ hObject);
BOOL FAR PASCAL DeleteObject(HGDIOBJ hObject);
// nCount is the size of the receiving record in bytes: sizeof(BITMAP) is 14 here and
// sizeof(LOGFONT) 50.
int16_t FAR PASCAL GetObject(HGDIOBJ hObject, int16_t nCount, LPVOID lpObject);
HPEN FAR PASCAL CreatePen(int16_t nPenStyle, int16_t nWidth, COLORREF crColor);
HPEN FAR PASCAL CreatePenIndirect(const LOGPEN FAR* lpLogPen);
HBRUSH FAR PASCAL CreateSolidBrush(COLORREF crColor);
HBRUSH FAR PASCAL CreateBrushIndirect(const LOGBRUSH FAR* lpLogBrush);
HBRUSH FAR PASCAL CreatePatternBrush(HBITMAP hBitmap);

// Bitmaps
HBITMAP FAR PASCAL CreateBitmap(int16_t nWidth, int16_t nHeight, BYTE nPlanes, BYTE nBitCount,
                                const void FAR* lpBits);
HBITMAP FAR PASCAL CreateBitmapIndirect(const BITMAP FAR* lpBitmap);
// Takes its colour format from hDC. Given a fresh memory context, whose bitmap is monochrome, it
// makes a monochrome bitmap too, so pass the window's context.
HBITMAP FAR PASCAL CreateCompatibleBitmap(HDC hDC, int16_t nWidth, int16_t nHeight);
// The full size is bmWidthBytes * bmHeight * bmPlanes, best kept in 32 bits: 80 * 480 * 4 is
// 153600, more than a WORD holds.
LONG FAR PASCAL GetBitmapBits(HBITMAP hBitmap, LONG dwCount, LPVOID lpBits);
LONG FAR PASCAL SetBitmapBits(HBITMAP hBitmap, DWORD dwCount, const void FAR* lpBits);
BOOL FAR PASCAL BitBlt(HDC hDestDC, int16_t X, int16_t Y, int16_t nWidth, int16_t nHeight, HDC hSrcDC,
                       int16_t XSrc, int16_t YSrc, DWORD dwRop);
BOOL FAR PASCAL StretchBlt(HDC hDestDC, int16_t X, int16_t Y, int16_t nWidth, int16_t nHeight, HDC hSrcDC,
                           int16_t XSrc, int16_t YSrc, int16_t nSrcWidth, int16_t nSrcHeight, DWORD dwRop);
// Has no source, so it suits codes that need none: PATCOPY, PATINVERT, DSTINVERT, BLACKNESS and
// WHITENESS.
BOOL FAR PASCAL PatBlt(HDC hDC, int16_t X, int16_t Y, int16_t nWidth, int16_t nHeight, DWORD dwRop);
COLORREF FAR PASCAL GetPixel(HDC hDC, int16_t X, int16_t Y);
COLORREF FAR PASCAL SetPixel(HDC hDC, int16_t X, int16_t Y, COLORREF crColor);

// Drawing
BOOL FAR PASCAL Rectangle(HDC hDC, int16_t X1, int16_t Y1, int16_t X2, int16_t Y2);
DWORD FAR PASCAL MoveTo(HDC hDC, int16_t X, int16_t Y);
// Starts at the current position and moves it to the end point, which itself is not drawn. Chained
// lines therefore do not draw their joints twice.
BOOL FAR PASCAL LineTo(HDC hDC, int16_t X, int16_t Y);
DWORD FAR PASCAL GetCurrentPosition(HDC hDC);
BOOL FAR PASCAL Ellipse(HDC hDC, int16_t X1, int16_t Y1, int16_t X2, int16_t Y2);
// Uses the brush it is given, whatever is selected, and leaves out the right and bottom edges.
int16_t FAR PASCAL FillRect(HDC hDC, LPCRECT lpRect, HBRUSH hBrush);
int16_t FAR PASCAL FrameRect(HDC hDC, LPCRECT lpRect, HBRUSH hBrush);
void FAR PASCAL InvertRect(HDC hDC, LPCRECT lpRect);
BOOL FAR PASCAL DrawIcon(HDC hDC, int16_t X, int16_t Y, HICON hIcon);

// Regions and clipping
HRGN FAR PASCAL CreateRectRgn(int16_t X1, int16_t Y1, int16_t X2, int16_t Y2);
HRGN FAR PASCAL CreateRectRgnIndirect(LPCRECT lpRect);
// hDestRgn must be an existing region, whose content is replaced; create a small dummy one first
// if need be.
int16_t FAR PASCAL CombineRgn(HRGN hDestRgn, HRGN hSrcRgn1, HRGN hSrcRgn2, int16_t nCombineMode);
// The region counts in device units, not in those of the mapping mode. A region of 0 takes the
// clipping away.
int16_t FAR PASCAL SelectClipRgn(HDC hDC, HRGN hRgn);
int16_t FAR PASCAL GetClipBox(HDC hDC, LPRECT lpRect);
int16_t FAR PASCAL IntersectClipRect(HDC hDC, int16_t X1, int16_t Y1, int16_t X2, int16_t Y2);
BOOL FAR PASCAL PtInRegion(HRGN hRgn, int16_t X, int16_t Y);

// Fonts and text
HFONT FAR PASCAL CreateFont(int16_t nHeight, int16_t nWidth, int16_t nEscapement, int16_t nOrientation,
                            int16_t nWeight, BYTE cItalic, BYTE cUnderline, BYTE cStrikeOut, BYTE nCharSet,
                            BYTE nOutPrecision, BYTE nClipPrecision, BYTE nQuality, BYTE nPitchAndFamily,
                            LPCSTR lpFacename);
HFONT FAR PASCAL CreateFontIndirect(const LOGFONT FAR* lpLogFont);
BOOL FAR PASCAL GetTextMetrics(HDC hDC, LPTEXTMETRIC lpMetrics);
int16_t FAR PASCAL GetTextFace(HDC hDC, int16_t nCount, LPSTR lpFacename);
DWORD FAR PASCAL GetTextExtent(HDC hDC, LPCSTR lpString, int16_t nCount);
BOOL FAR PASCAL TextOut(HDC hDC, int16_t X, int16_t Y, LPCSTR lpString, int16_t nCount);

// Font enumeration. The callback gets each font's description and metrics in the
// logical units of the context, its type, and the caller's data; it returns
// nonzero to go on. A face that comes only in fixed sizes is RASTER_FONTTYPE, a
// printer's own face DEVICE_FONTTYPE; a scalable face has neither bit.
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
typedef int16_t(FAR PASCAL* FONTENUMPROC)(const LOGFONT FAR* lpLogFont, const TEXTMETRIC FAR* lpTextMetric,
                                          int16_t nFontType, LPARAM lpData);
// Every face once (lpFacename null) or every font of one face; the result is the
// callback's last answer. lpFontFunc is a FONTENUMPROC passed as a FARPROC.
int16_t FAR PASCAL EnumFonts(HDC hDC, LPCSTR lpFacename, FARPROC lpFontFunc, LPARAM lpData);
inline int16_t EnumFonts(HDC hDC, LPCSTR lpFacename, FONTENUMPROC lpFontFunc, LPARAM lpData) {
  return EnumFonts(hDC, lpFacename, platform::untypedProc(lpFontFunc), lpData);
}

// Printer escapes.
#define NEWFRAME 1
#define ABORTDOC 2
#define QUERYESCSUPPORT 8
#define SETABORTPROC 9
#define STARTDOC 10
#define ENDDOC 11
// The paper in device pixels and where the printable area (the origin of the page)
// lies on it; lpOutData is a POINT.
#define GETPHYSPAGESIZE 12
#define GETPRINTINGOFFSET 13
// The layer's own escapes. SETPAGETITLE: lpInData names the page about to be drawn
// ("card.vmd, sheet 2 of 3"); a driver that hands every page to its printer as a
// job of its own gives the job that name. GETERRORTEXT: after STARTDOC, NEWFRAME or
// ENDDOC failed, what went wrong in the driver's words, at most nCount bytes with
// the zero into lpOutData; answers the length, 0 when the driver has nothing to say.
#define SETPAGETITLE 0x7F01
#define GETERRORTEXT 0x7F02
// The layer's own: before a document is started, what keeps the printer from
// printing now (a queue that is paused, refuses jobs or cannot be reached), in
// the driver's words, at most nCount bytes with the zero into lpOutData; answers
// the length, 0 when nothing does or the driver cannot tell. STARTDOC still fails
// on it.
#define GETPRINTERTROUBLE 0x7F04
// The layer's own: the calibration the driver applies to every page, as a
// CALIBRATION. A page's point p (device pixels from the printable area's corner)
// lands at shift + scale * p.
#define GETCALIBRATION 0x7F03
typedef struct tagCALIBRATION {
  int16_t xShift;  // device pixels, to the right
  int16_t yShift;  // device pixels, downward
  int16_t scale;   // per mille
} CALIBRATION;
#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)
// The abort procedure that SETABORTPROC registers (passed as lpInData): called
// while a page is output; returning FALSE abandons the job.
typedef BOOL(FAR PASCAL* ABORTPROC)(HDC hPr, int16_t nCode);
int16_t FAR PASCAL Escape(HDC hDC, int16_t nEscape, int16_t nCount, LPCSTR lpInData, LPVOID lpOutData);
// SETABORTPROC with the abort procedure itself as the input block. A template only
// so that a null input block still chooses the call above.
template <typename = void>
inline int16_t Escape(HDC hDC, int16_t nEscape, int16_t nCount, ABORTPROC lpAbortProc, LPVOID lpOutData) {
  return Escape(hDC, nEscape, nCount, reinterpret_cast<LPCSTR>(lpAbortProc), lpOutData);
}

// A printer driver's setup entry, exported as "EXTDEVICEMODE": owner, driver module,
// output block, device name, port name, input block, profile name, mode. With mode
// 0 it answers the size of its device-mode block; otherwise IDOK or IDCANCEL (or a
// negative value on failure). Every device-mode block starts with the device name.
#define DM_UPDATE 1
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_MODIFY 8
#define DM_IN_BUFFER DM_MODIFY
#define DM_IN_PROMPT DM_PROMPT
#define DM_OUT_BUFFER DM_COPY
#define DM_OUT_DEFAULT DM_UPDATE
typedef int16_t(FAR PASCAL* LPFNDEVMODE)(HWND hWnd, HMODULE hDriver, void FAR* lpDevModeOutput,
                                         LPSTR lpDeviceName, LPSTR lpPort, void FAR* lpDevModeInput,
                                         LPSTR lpProfile, WORD wMode);

// Rectangles
void FAR PASCAL SetRect(LPRECT lpRect, int16_t X1, int16_t Y1, int16_t X2, int16_t Y2);
void FAR PASCAL SetRectEmpty(LPRECT lpRect);
void FAR PASCAL CopyRect(LPRECT lpDestRect, LPCRECT lpSourceRect);
// Moves both edges on each axis, so the width changes by twice X. Edges 0 and 10 with X = -1
// become 1 and 9.
void FAR PASCAL InflateRect(LPRECT lpRect, int16_t X, int16_t Y);
void FAR PASCAL OffsetRect(LPRECT lpRect, int16_t X, int16_t Y);
int16_t FAR PASCAL IntersectRect(LPRECT lpDestRect, LPCRECT lpSrc1Rect, LPCRECT lpSrc2Rect);
// An empty rectangle is left out of the union, so collecting areas can start from SetRectEmpty.
int16_t FAR PASCAL UnionRect(LPRECT lpDestRect, LPCRECT lpSrc1Rect, LPCRECT lpSrc2Rect);
BOOL FAR PASCAL IsRectEmpty(LPCRECT lpRect);
// The left and top edges count as inside, the right and bottom ones do not: between 0 and 10, 9 is
// inside and 10 is not. MAKEPOINT(lParam) supplies the point for a mouse message.
BOOL FAR PASCAL PtInRect(LPCRECT lpRect, POINT Point);
BOOL FAR PASCAL EqualRect(LPCRECT lpRect1, LPCRECT lpRect2);

// ---------------------------------------------------------------------------
// Kernel: strings, memory, files, profile
// ---------------------------------------------------------------------------

int16_t FAR CDECL wsprintf(LPSTR lpOutput, LPCSTR lpFormat, ...);
// The output size is not passed, so the caller must provide room for the longest possible result,
// its terminating zero included.
int16_t FAR PASCAL wvsprintf(LPSTR lpOutput, LPCSTR lpFormat, va_list arglist);
// The result is an int16_t, so lengths above 32767 cannot be reported.
int16_t FAR PASCAL lstrlen(LPCSTR lpString);
LPSTR FAR PASCAL lstrcpy(LPSTR lpString1, LPCSTR lpString2);
LPSTR FAR PASCAL lstrcat(LPSTR lpString1, LPCSTR lpString2);
int16_t FAR PASCAL lstrcmp(LPCSTR lpString1, LPCSTR lpString2);
int16_t FAR PASCAL lstrcmpi(LPCSTR lpString1, LPCSTR lpString2);
LPSTR FAR PASCAL AnsiUpper(LPSTR lpString);
LPSTR FAR PASCAL AnsiLower(LPSTR lpString);
LPSTR FAR PASCAL AnsiNext(LPCSTR lpCurrentChar);

int16_t FAR PASCAL GetProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                                    LPSTR lpReturnedString, int16_t nSize);
// The default is signed and the result is not: a default of -1 comes back as 65535.
WORD FAR PASCAL GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, int16_t nDefault);
BOOL FAR PASCAL WriteProfileString(LPCSTR lpApplicationName, LPCSTR lpKeyName, LPCSTR lpString);

// Local and global memory blocks; the layer counts them.
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_NOCOMPACT 0x0010
#define LMEM_NODISCARD 0x0020
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
// Differs from GMEM_DISCARDABLE, 0x0100, so the two families of flags are not interchangeable even
// though most of the values agree.
#define LMEM_DISCARDABLE 0x0F00
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_DDESHARE 0x2000
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// The 16-bit handle cannot hold an address on this machine, not even for LMEM_FIXED. Get the
// pointer with LocalLock and do not cast the handle to one.
HLOCAL FAR PASCAL LocalAlloc(WORD wFlags, WORD wBytes);
char NEAR* FAR PASCAL LocalLock(HLOCAL hMem);
// Pairs with one LocalLock. Do not use the pointer after the last unlock.
BOOL FAR PASCAL LocalUnlock(HLOCAL hMem);
// Returns 0 on success and the handle itself on failure.
HLOCAL FAR PASCAL LocalFree(HLOCAL hMem);
WORD FAR PASCAL LocalSize(HLOCAL hMem);
HGLOBAL FAR PASCAL GlobalAlloc(WORD wFlags, DWORD dwBytes);
char FAR* FAR PASCAL GlobalLock(HGLOBAL hMem);
BOOL FAR PASCAL GlobalUnlock(HGLOBAL hMem);
HGLOBAL FAR PASCAL GlobalFree(HGLOBAL hMem);
// May exceed the size asked for, because blocks can be rounded up. Keep the length of the data
// separately.
DWORD FAR PASCAL GlobalSize(HGLOBAL hMem);

// Files
#define OF_READ 0x0000
// The access modes are the numbers 0, 1 and 2, not bits: OF_READ | OF_WRITE is 1, which is write
// access alone. The share modes are numbers as well, 0x30 being a mode of its own.
#define OF_WRITE 0x0001
#define OF_READWRITE 0x0002
#define OF_SHARE_COMPAT 0x0000
#define OF_SHARE_EXCLUSIVE 0x0010
#define OF_SHARE_DENY_WRITE 0x0020
#define OF_SHARE_DENY_READ 0x0030
#define OF_SHARE_DENY_NONE 0x0040
#define OF_PARSE 0x0100
#define OF_DELETE 0x0200
#define OF_VERIFY 0x0400
#define OF_CANCEL 0x0800
#define OF_CREATE 0x1000
#define OF_PROMPT 0x2000
#define OF_EXIST 0x4000
#define OF_REOPEN 0x8000

// Compare with this rather than with 0, since 0 can be a valid file handle. _lread and _lwrite
// report failure as the WORD 65535, which does not equal the int16_t -1 until one of them is cast.
#define HFILE_ERROR ((int16_t)-1)

int16_t FAR PASCAL OpenFile(LPCSTR lpFileName, LPOFSTRUCT lpReOpenBuff, WORD wStyle);
WORD FAR PASCAL _lread(int16_t hFile, LPVOID lpBuffer, WORD wBytes);
WORD FAR PASCAL _lwrite(int16_t hFile, const void FAR* lpBuffer, WORD wBytes);
int16_t FAR PASCAL _lclose(int16_t hFile);
LONG FAR PASCAL _llseek(int16_t hFile, LONG lOffset, int16_t nOrigin);
int16_t FAR PASCAL _lcreat(LPCSTR lpPathName, int16_t iAttribute);
int16_t FAR PASCAL _lopen(LPCSTR lpPathName, int16_t iReadWrite);
// The same as _lclose, under the C library's name the programs use for it.
int16_t FAR PASCAL close(int16_t hFile);
// The layer's own: a path in the program's characters as the file system spells
// it (the very file a name this layer gave out came from), and back. With
// bRemember, the name given back leads OpenFile to that very file, even where
// another file's name shows alike. Both answer the length copied, 0 when the
// result does not fit into cb bytes with its zero.
WORD FAR PASCAL GetSystemFileName(LPCSTR lpszProgramPath, LPSTR lpszSystemPath, WORD cb);
WORD FAR PASCAL GetProgramFileName(LPCSTR lpszSystemPath, LPSTR lpszProgramPath, WORD cb, BOOL bRemember);
// The layer's own: a text that is no file name between the program's characters
// and the system's encoding (the locale's, as a terminal shows it and win.ini holds
// a printer's name): a letter the program's characters lack becomes the substitute
// character. Both answer the length copied, 0 when the result does not fit into cb
// bytes with its zero.
WORD FAR PASCAL GetSystemText(LPCSTR lpszProgramText, LPSTR lpszSystemText, WORD cb);
WORD FAR PASCAL GetProgramText(LPCSTR lpszSystemText, LPSTR lpszProgramText, WORD cb);

// Modules
HINSTANCE FAR PASCAL LoadLibrary(LPCSTR lpLibFileName);
// Balances one LoadLibrary; a handle from GetModuleHandle is not to be freed. Procedures obtained
// from the library must not be called afterwards.
void FAR PASCAL FreeLibrary(HINSTANCE hLibModule);
HMODULE FAR PASCAL GetModuleHandle(LPCSTR lpModuleName);
// Returns null when the name is not found. Turn the result back into the procedure's own type
// before calling it.
FARPROC FAR PASCAL GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
int16_t FAR PASCAL GetModuleFileName(HINSTANCE hModule, LPSTR lpFilename, int16_t nSize);

// ---------------------------------------------------------------------------
// Clipboard
// ---------------------------------------------------------------------------

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9

BOOL FAR PASCAL OpenClipboard(HWND hWnd);
BOOL FAR PASCAL CloseClipboard(void);
BOOL FAR PASCAL EmptyClipboard(void);
HANDLE FAR PASCAL SetClipboardData(WORD wFormat, HANDLE hMem);
HANDLE FAR PASCAL GetClipboardData(WORD wFormat);
BOOL FAR PASCAL IsClipboardFormatAvailable(WORD wFormat);
HWND FAR PASCAL GetClipboardOwner(void);

// ---------------------------------------------------------------------------
// Files dropped on a window (the shell's drag and drop of files)
// ---------------------------------------------------------------------------

// A window that accepts files (DragAcceptFiles) is asked, while files are dragged
// over it, whether it takes them: WM_QUERYDROPOBJECT with wParam 0 and lParam the
// HDROP of the dragged files; an answer of 0 refuses them (the pointer shows the
// refusal), DefWindowProc takes them. Files dropped on it come as WM_DROPFILES
// with wParam the HDROP, which the window reads with DragQueryFile and releases
// with DragFinish. Names are full paths in the programs' characters.
typedef HANDLE HDROP;
void FAR PASCAL DragAcceptFiles(HWND hWnd, BOOL fAccept);
// With iFile 0xFFFF the number of files; else the length of that file's name, which
// is copied (cut to cb - 1 characters) when lpszFile is not NULL.
WORD FAR PASCAL DragQueryFile(HDROP hDrop, WORD iFile, LPSTR lpszFile, WORD cb);
// Where the files were dropped, in the client coordinates of the window; TRUE.
BOOL FAR PASCAL DragQueryPoint(HDROP hDrop, LPPOINT lppt);
void FAR PASCAL DragFinish(HDROP hDrop);

// ---------------------------------------------------------------------------
// Help
// ---------------------------------------------------------------------------

#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_INDEX 0x0003
#define HELP_HELPONHELP 0x0004
#define HELP_SETINDEX 0x0005
#define HELP_KEY 0x0101
#define HELP_MULTIKEY 0x0201

// For HELP_KEY, dwData is a far-pointer token of the keyword: MAKEFARPTR("keys").
BOOL FAR PASCAL WinHelp(HWND hWndMain, LPCSTR lpszHelp, WORD wCommand, DWORD dwData);

#endif  // WIN16_H
