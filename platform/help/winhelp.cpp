// winhelp.cpp - WinHelp, the programs' one door to the help viewer.
//
// With a test's recorder in place every call is recorded first, so tests see each
// request even when it fails. A request that shows something asks help.cpp for the page, keeps
// the caller among those who need the viewer, and shows the viewer window; HELP_QUIT
// closes the viewer once every caller has quit.
#include "help/help.h"

#include "backend/backend.h"
#include "kernel/session.h"
#include "user/window.h"
#include "win16.h"

namespace {

bool isLiveWindow(uint16_t hwnd) {
  return platform::findWindow(hwnd) != nullptr;
}

}  // namespace

BOOL FAR PASCAL WinHelp(HWND hWndMain, LPCSTR lpszHelp, WORD wCommand, DWORD dwData) {
  namespace help = platform::help;
  std::string file = lpszHelp ? lpszHelp : "";
  std::string keyword;
  if (wCommand == HELP_KEY) {
    if (const char* k = static_cast<const char*>(FARPTR(static_cast<LPARAM>(dwData)))) keyword = k;
  }
  platform::noteHelp(hWndMain, file, wCommand, dwData, keyword);

  help::HelpView view;
  switch (wCommand) {
    case HELP_QUIT:
      if (help::removeRequester(hWndMain, isLiveWindow)) help::closeViewer();
      return TRUE;
    case HELP_SETINDEX:
      help::setIndexTopic(file, dwData);
      return TRUE;
    case HELP_HELPONHELP:
      view = help::lookupHelp("WINHELP.HLP", HELP_INDEX, 0, "");
      break;
    case HELP_CONTEXT:
    case HELP_INDEX:
    case HELP_KEY:
      view = help::lookupHelp(file, wCommand, dwData, keyword);
      break;
    default:
      return FALSE;
  }
  help::addRequester(hWndMain, isLiveWindow(hWndMain));
  help::present(view);
  return platform::backend::showHelpViewer(hWndMain) ? TRUE : FALSE;
}
