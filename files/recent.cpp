// recent.cpp - module RECENT: the list of recent cards in the File menu.
//
// win.ini keeps the list in the section [Vellumate] as Recent1 (the newest) to
// Recent4, each a card's full path as the file system spells it (so two cards
// whose names show alike stay two, and a UTF-8 editor reads the file right); an
// entry an older version wrote in the program's characters still counts, as the
// file it names. The menu shows the names in the program's characters. Every open and every save puts its
// card at the top (AddRecentCard). The File menu shows the list each time the menu bar is prepared
// (SetRecentMenu), so a list another run of the program changed shows too: "&1 name" to "&4 name" with a
// separator, just above Exit, each with its full path as its help line. Choosing an item opens that card
// (OpenRecentCard) as File > Open would, in the card's own folder; a card that is no longer there is taken
// off the list. A card file dropped on the window from a file manager opens the same way (OpenDroppedCard);
// the window takes a drop of one card file and nothing else (IsCardDrop). Start reading at SetRecentMenu.
#include "files/recent.h"

#include <unistd.h>

#include <cstring>

#include "files/save.h"
#include "resources/vellumat_res.h"
#include "shell/state.h"

#define RECENT_KEY "Recent%d"
#define RECENT_SHOWN 32      // characters of a name the menu shows
#define RECENT_ITEM_SIZE 48  // "&1 " and a shortened name, with its zero
#define MSG_RECENT_GONE "%s is no longer there. It is taken off the list of recent cards."
#define MSG_NAME_TOO_LONG "The name %s is too long for a card."
#define MSG_NO_FOLDER "Cannot open the folder of %s."
#define MSG_SIZE (RECENT_PATH_SIZE + 80)

static const WORD recentIDs[RECENT_COUNT] = {IDM_FILE_RECENT1, IDM_FILE_RECENT2, IDM_FILE_RECENT3,
                                             IDM_FILE_RECENT4};

static BOOL bRecentSeparator = FALSE;  // the File menu holds the separator after the list

static int16_t ReadRecentList(char list[RECENT_COUNT][RECENT_PATH_SIZE]);
static void WriteRecentList(char list[RECENT_COUNT][RECENT_PATH_SIZE], int16_t count);
static void RemoveRecentCard(int16_t index);
static LPCSTR BaseNameOf(LPCSTR lpszPath);
static int16_t nItemPosition(HMENU hPopup, WORD wID);
static void OpenCardPath(HWND hWnd, LPSTR lpszPath);
static BOOL IsUtf8(LPCSTR lpsz);

// The card file lpszName (full, or in the current folder) is the newest of the list.
void AddRecentCard(LPCSTR lpszName) {
  char list[RECENT_COUNT][RECENT_PATH_SIZE];
  char szFull[RECENT_PATH_SIZE], szName[RECENT_PATH_SIZE];
  int16_t count, i, n;

  if (GetSystemFileName(lpszName, szName, sizeof(szName)) == 0) return;
  if (szName[0] == '/') {
    lstrcpy(szFull, szName);
  } else {
    if (getcwd(szFull, sizeof(szFull)) == NULL) return;
    if (lstrlen(szFull) + 1 + lstrlen(szName) >= RECENT_PATH_SIZE) return;
    if (lstrcmp(szFull, "/") != 0) lstrcat(szFull, "/");
    lstrcat(szFull, szName);
  }

  count = ReadRecentList(list);
  // The card moves to the top; the others keep their order below it. The
  // paths are the system's bytes, compared as bytes.
  for (i = 0, n = 0; i < count; i++)
    if (std::strcmp(list[i], szFull) != 0) {
      if (n != i) lstrcpy(list[n], list[i]);
      n++;
    }
  if (n == RECENT_COUNT) n--;
  for (i = n; i > 0; i--) lstrcpy(list[i], list[i - 1]);
  lstrcpy(list[0], szFull);
  WriteRecentList(list, n + 1);
}

// The list's items stand above Exit, with a separator between them and Exit.
void SetRecentMenu(HMENU hMenu) {
  char list[RECENT_COUNT][RECENT_PATH_SIZE];
  char szShort[RECENT_SHOWN + 1], szItem[RECENT_ITEM_SIZE], szShown[RECENT_PATH_SIZE];
  HMENU hFile;
  int16_t count, i, pos;

  hFile = GetSubMenu(hMenu, 0);
  if (hFile == 0) return;
  for (i = 0; i < RECENT_COUNT; i++) DeleteMenu(hFile, recentIDs[i], MF_BYCOMMAND);
  pos = nItemPosition(hFile, IDM_FILE_EXIT);
  if (pos < 0) return;
  if (bRecentSeparator && pos > 0) {
    DeleteMenu(hFile, pos - 1, MF_BYPOSITION);
    pos--;
  }
  bRecentSeparator = FALSE;

  count = ReadRecentList(list);
  if (count == 0) return;
  for (i = 0; i < count; i++) {
    if (GetProgramFileName(list[i], szShown, sizeof(szShown), FALSE) == 0) lstrcpy(szShown, list[i]);
    ShortenName(szShort, BaseNameOf(szShown), RECENT_SHOWN);
    wsprintf(szItem, "&%d %s", i + 1, (LPSTR)szShort);
    InsertMenu(hFile, pos + i, MF_BYPOSITION | MF_STRING, recentIDs[i], szItem);
    SetMenuItemHelp(hFile, recentIDs[i], szShown);
  }
  InsertMenu(hFile, pos + count, MF_BYPOSITION | MF_SEPARATOR, 0, NULL);
  bRecentSeparator = TRUE;
}

// Opens the card at index (0 the newest) after the save prompt, in its own folder,
// so it is named as File > Open names a card; a card no longer there leaves the list.
void OpenRecentCard(HWND hWnd, int16_t index) {
  char szPath[RECENT_PATH_SIZE], szShown[RECENT_PATH_SIZE], szMsg[MSG_SIZE];

  if (!nGetRecentCard(index, szPath, sizeof(szPath))) return;
  if (access(szPath, F_OK) != 0) {
    if (GetProgramFileName(szPath, szShown, sizeof(szShown), FALSE) == 0) lstrcpy(szShown, szPath);
    wsprintf(szMsg, MSG_RECENT_GONE, (LPSTR)szShown);
    Alert(hWnd, szMsg);
    RemoveRecentCard(index);
    return;
  }
  OpenCardPath(hWnd, szPath);
}

// One card file, and nothing else, is a drop the window takes.
BOOL IsCardDrop(HDROP hDrop) {
  char szPath[RECENT_PATH_SIZE];
  int16_t len;

  if (DragQueryFile(hDrop, 0xFFFF, NULL, 0) != 1) return FALSE;
  len = (int16_t)DragQueryFile(hDrop, 0, szPath, sizeof(szPath));
  if (len >= (int16_t)sizeof(szPath) || len <= lstrlen(CARD_EXT)) return FALSE;
  return lstrcmpi(szPath + len - lstrlen(CARD_EXT), CARD_EXT) == 0;
}

// A card file dropped on the window opens after the save prompt, as a recent one does.
void OpenDroppedCard(HWND hWnd, HDROP hDrop) {
  char szPath[RECENT_PATH_SIZE], szSystem[RECENT_PATH_SIZE];
  BOOL bCard;

  bCard = IsCardDrop(hDrop);
  if (bCard) {
    DragQueryFile(hDrop, 0, szPath, sizeof(szPath));
    bCard = GetSystemFileName(szPath, szSystem, sizeof(szSystem)) != 0;
  }
  DragFinish(hDrop);
  if (!bCard) {
    MessageBeep(0);
    return;
  }
  OpenCardPath(hWnd, szSystem);
}

// Opens the card file at the full path lpszPath, as the file system spells it
// (which this changes), after the save prompt, with its folder current and the
// card named by the file's own name. That name leads back to this very file.
static void OpenCardPath(HWND hWnd, LPSTR lpszPath) {
  char szMsg[MSG_SIZE], szShown[RECENT_PATH_SIZE];
  LPSTR lpszName;

  if (GetProgramFileName(lpszPath, szShown, sizeof(szShown), FALSE) == 0) return;
  lpszName = (LPSTR)BaseNameOf(szShown);
  if (lstrlen(lpszName) >= CARD_FILENAME_SIZE) {
    wsprintf(szMsg, MSG_NAME_TOO_LONG, (LPSTR)lpszName);
    Alert(hWnd, szMsg);
    return;
  }
  if (lpszName == szShown) return;
  if (QuerySaveFile(hWnd) == IDCANCEL) return;

  lpszName = (LPSTR)BaseNameOf(lpszPath);
  lpszName[-1] = '\0';  // the folder, without the slash before the name
  if (chdir(lpszPath[0] != '\0' ? lpszPath : "/") != 0) {
    wsprintf(szMsg, MSG_NO_FOLDER, (LPSTR)szShown);
    Alert(hWnd, szMsg);
    return;
  }
  lpszName[-1] = '/';
  // Named only now, so that no listing made meanwhile leads the name elsewhere.
  if (GetProgramFileName(lpszPath, szShown, sizeof(szShown), TRUE) == 0) return;
  OpenCardFile(hWnd, BaseNameOf(szShown));
}

// The full path of the card at index into lpszPath; 0 when the list has none there.
int16_t nGetRecentCard(int16_t index, LPSTR lpszPath, int16_t cbPath) {
  char list[RECENT_COUNT][RECENT_PATH_SIZE];
  int16_t count;

  count = ReadRecentList(list);
  if (index < 0 || index >= count || lstrlen(list[index]) >= cbPath) return 0;
  lstrcpy(lpszPath, list[index]);
  return 1;
}

// A name longer than cchMax characters keeps its beginning and its end, with
// "..." in place of its middle.
void ShortenName(LPSTR lpszDest, LPCSTR lpszName, int16_t cchMax) {
  int16_t len, head, tail;

  len = lstrlen(lpszName);
  if (len <= cchMax) {
    lstrcpy(lpszDest, lpszName);
    return;
  }
  head = (cchMax - 3) / 2;
  tail = cchMax - 3 - head;
  CopyName(lpszDest, lpszName, head + 1);
  lstrcat(lpszDest, "...");
  lstrcat(lpszDest, lpszName + len - tail);
}

// The list as win.ini holds it, each a path as the file system spells it; an
// entry that is not UTF-8 is an older version's, in the program's characters.
// Entries that are empty or not full paths are passed over.
static int16_t ReadRecentList(char list[RECENT_COUNT][RECENT_PATH_SIZE]) {
  char szKey[16], szEntry[RECENT_PATH_SIZE];
  int16_t i, count;

  for (i = 0, count = 0; i < RECENT_COUNT; i++) {
    wsprintf(szKey, RECENT_KEY, i + 1);
    GetProfileString(RECENT_SECTION, szKey, "", szEntry, sizeof(szEntry));
    if (szEntry[0] != '/') continue;
    if (IsUtf8(szEntry))
      lstrcpy(list[count], szEntry);
    else if (GetSystemFileName(szEntry, list[count], RECENT_PATH_SIZE) == 0)
      continue;
    count++;
  }
  return count;
}

// Every byte from 0x80 on is part of a well-formed UTF-8 sequence.
static BOOL IsUtf8(LPCSTR lpsz) {
  const unsigned char* p = (const unsigned char*)lpsz;
  int16_t follow;

  while (*p != 0) {
    if (*p < 0x80) {
      p++;
      continue;
    }
    if (*p >= 0xC2 && *p <= 0xDF)
      follow = 1;
    else if (*p >= 0xE0 && *p <= 0xEF)
      follow = 2;
    else if (*p >= 0xF0 && *p <= 0xF4)
      follow = 3;
    else
      return FALSE;
    for (p++; follow > 0; follow--, p++)
      if ((*p & 0xC0) != 0x80) return FALSE;
  }
  return TRUE;
}

static void WriteRecentList(char list[RECENT_COUNT][RECENT_PATH_SIZE], int16_t count) {
  char szKey[16];
  int16_t i;

  for (i = 0; i < RECENT_COUNT; i++) {
    wsprintf(szKey, RECENT_KEY, i + 1);
    WriteProfileString(RECENT_SECTION, szKey, i < count ? list[i] : NULL);
  }
}

static void RemoveRecentCard(int16_t index) {
  char list[RECENT_COUNT][RECENT_PATH_SIZE];
  int16_t count, i;

  count = ReadRecentList(list);
  if (index < 0 || index >= count) return;
  for (i = index; i < count - 1; i++) lstrcpy(list[i], list[i + 1]);
  WriteRecentList(list, count - 1);
}

static LPCSTR BaseNameOf(LPCSTR lpszPath) {
  LPCSTR lpszName = lpszPath;

  for (; *lpszPath != '\0'; lpszPath++)
    if (*lpszPath == '/') lpszName = lpszPath + 1;
  return lpszName;
}

// The position of the item wID in a popup, -1 when it has none.
static int16_t nItemPosition(HMENU hPopup, WORD wID) {
  int16_t i, count;

  count = GetMenuItemCount(hPopup);
  for (i = 0; i < count; i++)
    if (GetMenuItemID(hPopup, i) == wID) return i;
  return -1;
}
