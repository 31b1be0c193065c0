// dialog.cpp - the dialog manager: dialogs made from templates, the modal loop of
// DialogBox, EndDialog and the dialog class procedure DefDlgProc.
//
// A dialog is a top-level popup window of the dialog class, owned by the window the
// program names; its controls are child windows made from the template's items. The
// template gives everything in dialog units; the base units are those of the system
// font (dialog.h). Start reading at DialogBoxParam. Keyboard navigation is in
// dialog_keys.cpp, the item calls in dialog_items.cpp.
#include "user/dialog.h"

#include <strings.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "kernel/resource.h"
#include "kernel/session.h"
#include "user/internal.h"
#include "user/window.h"

namespace platform {

namespace {

// The data of the dialog being created: DefDlgProc hangs it on the window at the
// first message the window gets, so it is there before any control exists.
std::unique_ptr<DialogData> pendingData;

DialogSpec specFromTemplate(const res::Dialog& t) {
  DialogSpec tmpl;
  tmpl.style = t.style;
  tmpl.x = dialogUnitsToPixelsX(t.x);
  tmpl.y = dialogUnitsToPixelsY(t.y);
  tmpl.cx = dialogUnitsToPixelsX(t.cx);
  tmpl.cy = dialogUnitsToPixelsY(t.cy);
  if (t.caption != nullptr) tmpl.caption = t.caption;
  for (uint16_t i = 0; i < t.count; ++i) {
    const res::DialogItem& it = t.items[i];
    DialogItemSpec item;
    item.className = it.className != nullptr ? it.className : "STATIC";
    if (it.text != nullptr) item.text = it.text;
    item.id = it.id;
    item.x = dialogUnitsToPixelsX(it.x);
    item.y = dialogUnitsToPixelsY(it.y);
    item.cx = dialogUnitsToPixelsX(it.cx);
    item.cy = dialogUnitsToPixelsY(it.cy);
    item.style = it.style;
    tmpl.items.push_back(std::move(item));
  }
  return tmpl;
}

const res::Dialog* findTemplate(HINSTANCE instance, LPCSTR name) {
  const res::Entry* e = findResource(instance, res::Type::Dialog, name);
  if (e == nullptr && instance != programInstance())
    e = findResource(programInstance(), res::Type::Dialog, name);
  return e != nullptr ? static_cast<const res::Dialog*>(e->data) : nullptr;
}

// Moves the dialog so that its client area has exactly this screen rectangle,
// whatever frame the window core puts around it.
void placeClientArea(HWND hDlg, int x, int y, int cx, int cy) {
  RECT wr, cr;
  GetWindowRect(hDlg, &wr);
  GetClientRect(hDlg, &cr);
  POINT origin = {0, 0};
  ClientToScreen(hDlg, &origin);
  int dx = origin.x - wr.left, dy = origin.y - wr.top;
  int extraW = (wr.right - wr.left) - (cr.right - cr.left);
  int extraH = (wr.bottom - wr.top) - (cr.bottom - cr.top);
  MoveWindow(hDlg, static_cast<int16_t>(x - dx), static_cast<int16_t>(y - dy),
             static_cast<int16_t>(cx + extraW), static_cast<int16_t>(cy + extraH), FALSE);
}

void freeDialogData(HWND hDlg) {
  Window* w = findWindow(hDlg);
  if (w != nullptr) w->dialog.reset();
}

// A procedure instance is the procedure itself on this layer.
DLGPROC asDialogProc(FARPROC f) {
  return reinterpret_cast<DLGPROC>(reinterpret_cast<void (*)()>(f));
}

bool isInDialog(HWND hDlg, HWND hwnd) {
  return hwnd != 0 && (hwnd == hDlg || IsChild(hDlg, hwnd));
}

void restoreFocus(HWND hDlg) {
  DialogData* d = dialogData(hDlg);
  if (d == nullptr) return;
  HWND target = d->focus;
  if (target == 0 || !IsWindow(target) || !IsChild(hDlg, target)) target = GetNextDlgTabItem(hDlg, 0, FALSE);
  if (target != 0 && GetFocus() != target) SetFocus(target);
}

// --- names for a screen reader -----------------------------------------------------

bool isTextStatic(const DialogItemSpec& it) {
  if (strcasecmp(it.className.c_str(), "STATIC") != 0) return false;
  DWORD kind = it.style & 0x0F;
  return kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT || kind == SS_SIMPLE ||
         kind == SS_LEFTNOWORDWRAP;
}

// Controls that show no text of their own, which a screen reader names by their label.
bool needsLabel(const DialogItemSpec& it) {
  for (const char* cls : {"EDIT", "LISTBOX", "COMBOBOX"})
    if (strcasecmp(it.className.c_str(), cls) == 0) return true;
  return false;
}

// A label's text as it reads: no mnemonic marks ("&&" is one "&"), no blanks around.
std::string spokenText(const std::string& text, bool prefix) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (prefix && text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i] == '\n' || text[i] == '\t' ? ' ' : text[i];
  }
  size_t first = out.find_first_not_of(' '), last = out.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : out.substr(first, last - first + 1);
}

// The label of a control: the nearest static text that ends left of its first
// row, else the nearest one above it that overlaps it across, as a reader of the
// dialog takes them; -1 when there is none.
int labelOf(const DialogSpec& tmpl, const DialogItemSpec& c) {
  const int firstRow = dialogUnitsToPixelsY(12);
  int beside = -1, above = -1;
  for (size_t i = 0; i < tmpl.items.size(); ++i) {
    const DialogItemSpec& s = tmpl.items[i];
    if (!isTextStatic(s) || spokenText(s.text, true).empty()) continue;
    // Beside a list means beside its first row, as high as a one-line field.
    bool sameRow = s.y < c.y + std::min(c.cy, firstRow) && c.y < s.y + s.cy;
    bool acrossOverlap = s.x < c.x + c.cx && c.x < s.x + s.cx;
    if (sameRow && s.x + s.cx <= c.x + 2) {
      if (beside < 0 || s.x + s.cx > tmpl.items[beside].x + tmpl.items[beside].cx)
        beside = static_cast<int>(i);
    } else if (acrossOverlap && s.y + s.cy <= c.y + 2 && c.y - (s.y + s.cy) <= 2 * s.cy) {
      if (above < 0 || s.y + s.cy > tmpl.items[above].y + tmpl.items[above].cy) above = static_cast<int>(i);
    }
  }
  return beside >= 0 ? beside : above;
}

// Every edit field, list and combo box gets the name of its label; those without
// one are named after the dialog's title, numbered in the template's order when there are
// several (the four lines of a dialog that adds text).
void nameControls(HWND hDlg, const DialogSpec& tmpl, const std::vector<HWND>& controls) {
  std::vector<std::string> names(tmpl.items.size());
  std::vector<size_t> unlabelled;
  for (size_t i = 0; i < tmpl.items.size(); ++i) {
    if (!needsLabel(tmpl.items[i])) continue;
    int label = labelOf(tmpl, tmpl.items[i]);
    if (label >= 0)
      names[i] = spokenText(tmpl.items[label].text, !(tmpl.items[label].style & SS_NOPREFIX));
    else
      unlabelled.push_back(i);
  }
  std::string dialog;
  for (char ch : spokenText(tmpl.caption, false))
    if (ch != ' ' || (!dialog.empty() && dialog.back() != ' ')) dialog += ch;
  for (size_t n = 0; n < unlabelled.size(); ++n)
    names[unlabelled[n]] = unlabelled.size() == 1 ? dialog : dialog + " " + std::to_string(n + 1);
  for (size_t i = 0; i < controls.size(); ++i) {
    if (names[i].empty()) continue;
    backend::setAccessibleName(controls[i], names[i]);
    // A combo box's edit field and list are windows of their own.
    for (HWND part : childWindows(controls[i])) backend::setAccessibleName(part, names[i]);
  }
  backend::setWindowRole(hDlg, backend::WindowRole::Dialog);
  // A dialog without a title (the start-up chooser) is called by its first text.
  if (tmpl.caption.empty())
    for (const DialogItemSpec& it : tmpl.items)
      if (isTextStatic(it) && !spokenText(it.text, true).empty()) {
        backend::setAccessibleName(hDlg, spokenText(it.text, !(it.style & SS_NOPREFIX)));
        break;
      }
}

}  // namespace

DialogData* dialogData(HWND hDlg) {
  Window* w = findWindow(hDlg);
  return w != nullptr ? static_cast<DialogData*>(w->dialog.get()) : nullptr;
}

void centreOverOwner(DialogSpec& tmpl, HWND owner) {
  int cx = 0, cy = 0, cw = 0, ch = 0;
  if (owner != 0 && IsWindow(owner)) {
    RECT r;
    GetWindowRect(owner, &r);
    cx = r.left;
    cy = r.top;
    cw = r.right - r.left;
    ch = r.bottom - r.top;
  } else {
    backend::screenSize(cw, ch);
  }
  tmpl.x = cx + (cw - tmpl.cx) / 2;
  tmpl.y = cy + (ch - tmpl.cy) / 2;
}

HWND createDialogWindow(HINSTANCE instance, const DialogSpec& tmpl, HWND owner, DLGPROC proc,
                        LPARAM initParam, bool modal, bool show) {
  auto data = std::make_unique<DialogData>();
  data->modal = modal;
  for (const DialogItemSpec& it : tmpl.items)
    if (strcasecmp(it.className.c_str(), "BUTTON") == 0 && buttonKind(it.style) == BS_DEFPUSHBUTTON) {
      data->defaultId = static_cast<WORD>(it.id);
      break;
    }

  // Where the client area goes: dialog coordinates count from the owner's client
  // origin, or from the screen's for a dialog without owner or with DS_ABSALIGN.
  int x = tmpl.x, y = tmpl.y;
  if (!tmpl.hasPosition) {
    int sw, sh;
    backend::screenSize(sw, sh);
    x = (sw - tmpl.cx) / 2;
    y = (sh - tmpl.cy) / 3;
  } else if (owner != 0 && !(tmpl.style & DS_ABSALIGN)) {
    POINT o = clientOriginOnScreen(owner);
    x += o.x;
    y += o.y;
  }

  DWORD style = tmpl.style & ~(WS_VISIBLE | WS_CHILD);
  if (!(style & WS_POPUP)) style |= WS_POPUP;
  DWORD exStyle = (tmpl.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;

  // The window is made with its frame around the client area it must have, so
  // that its surface is made once; placeClientArea puts right what the frame
  // turns out to be.
  Window framed;
  framed.style = style;
  framed.exStyle = exStyle;
  NonClient nc = nonClientOf(framed);
  pendingData = std::move(data);
  HWND hDlg =
      CreateWindowEx(exStyle, kDialogClass, tmpl.caption.c_str(), style, static_cast<int16_t>(x - nc.left),
                     static_cast<int16_t>(y - nc.top), static_cast<int16_t>(tmpl.cx + nc.left + nc.right),
                     static_cast<int16_t>(tmpl.cy + nc.top + nc.bottom), owner, 0, instance, nullptr);
  // The dialog's first message took the data; a window that got none takes it now.
  std::unique_ptr<DialogData> unclaimed = std::move(pendingData);
  if (hDlg == 0) return 0;
  Window* w = findWindow(hDlg);
  if (w->dialog == nullptr) w->dialog = std::move(unclaimed);
  placeClientArea(hDlg, x, y, tmpl.cx, tmpl.cy);

  std::vector<HWND> controls;
  for (const DialogItemSpec& it : tmpl.items) {
    HWND hCtl =
        CreateWindowEx(0, it.className.c_str(), it.text.c_str(), it.style | WS_CHILD,
                       static_cast<int16_t>(it.x), static_cast<int16_t>(it.y), static_cast<int16_t>(it.cx),
                       static_cast<int16_t>(it.cy), hDlg, static_cast<HMENU>(it.id), instance, nullptr);
    if (hCtl == 0) {
      trace("dialog: control of class %s (id %d) could not be made", it.className.c_str(), it.id);
      DestroyWindow(hDlg);
      return 0;
    }
    controls.push_back(hCtl);
  }
  nameControls(hDlg, tmpl, controls);

  // The procedure hears from the dialog from WM_INITDIALOG on.
  if (DialogData* d = dialogData(hDlg)) d->proc = proc;
  HWND candidate = GetNextDlgTabItem(hDlg, 0, FALSE);
  LONG wantFocus = SendMessage(hDlg, WM_INITDIALOG, candidate, initParam);
  if (!IsWindow(hDlg)) return 0;
  if (wantFocus && candidate != 0) setDialogFocus(hDlg, candidate);
  if (DialogData* d = dialogData(hDlg)) {
    HWND f = GetFocus();
    if (isInDialog(hDlg, f) && f != hDlg)
      d->focus = f;
    else if (d->focus == 0)
      d->focus = candidate;
    updateDefaultLook(hDlg, d->focus);
  }
  if (show) {
    ShowWindow(hDlg, SW_SHOWNORMAL);
    restoreFocus(hDlg);
  }
  return hDlg;
}

int16_t runModalDialog(HWND hDlg, HWND owner, int16_t msgf) {
  int16_t result = 0;
  auto ended = [&] {
    DialogData* d = dialogData(hDlg);
    if (d == nullptr) return true;  // destroyed under our feet
    result = d->result;
    return d->ended;
  };
  bool ownerWasEnabled = owner != 0 && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  if (!ended()) {
    ShowWindow(hDlg, SW_SHOWNORMAL);
    restoreFocus(hDlg);
    runModalLoop(owner, msgf, hDlg, ended);
  }
  ended();
  // The owner is enabled again before the dialog goes, so activation returns to it.
  if (ownerWasEnabled) EnableWindow(owner, TRUE);
  if (IsWindow(hDlg)) DestroyWindow(hDlg);
  if (owner != 0 && IsWindowVisible(owner) && GetActiveWindow() == 0) SetActiveWindow(owner);
  return result;
}

}  // namespace platform

using namespace platform;

int16_t FAR PASCAL DialogBoxParam(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                                  FARPROC lpDialogFunc, LPARAM dwInitParam) {
  const res::Dialog* t = findTemplate(hInstance, lpTemplateName);
  if (t == nullptr) return -1;
  HWND owner = hWndParent != 0 ? topLevelOf(hWndParent) : 0;
  HWND hDlg = createDialogWindow(hInstance, specFromTemplate(*t), owner, asDialogProc(lpDialogFunc),
                                 dwInitParam, true, false);
  if (hDlg == 0) return -1;
  return runModalDialog(hDlg, owner, MSGF_DIALOGBOX);
}

int16_t FAR PASCAL DialogBox(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                             FARPROC lpDialogFunc) {
  return DialogBoxParam(hInstance, lpTemplateName, hWndParent, lpDialogFunc, 0);
}

HWND FAR PASCAL CreateDialog(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                             FARPROC lpDialogFunc) {
  const res::Dialog* t = findTemplate(hInstance, lpTemplateName);
  if (t == nullptr) return 0;
  HWND owner = hWndParent != 0 ? topLevelOf(hWndParent) : 0;
  return createDialogWindow(hInstance, specFromTemplate(*t), owner, asDialogProc(lpDialogFunc), 0, false,
                            (t->style & WS_VISIBLE) != 0);
}

void FAR PASCAL EndDialog(HWND hDlg, int16_t nResult) {
  DialogData* d = dialogData(hDlg);
  if (d == nullptr) return;
  d->result = nResult;
  d->ended = true;
}

LONG FAR PASCAL DefDlgProc(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  Window* w = findWindow(hDlg);
  if (w != nullptr && w->dialog == nullptr && pendingData != nullptr) w->dialog = std::move(pendingData);
  DialogData* d = dialogData(hDlg);
  if (d != nullptr && d->proc != nullptr) {
    BOOL handled = d->proc(hDlg, wMsg, wParam, lParam);
    if (wMsg == WM_INITDIALOG) return handled;
    if (handled) return handled;
    d = dialogData(hDlg);  // the procedure may have destroyed the dialog
  }

  switch (wMsg) {
    case WM_CLOSE:
      // Closing the window is the Cancel road.
      PostMessage(hDlg, WM_COMMAND, IDCANCEL, MAKELONG(GetDlgItem(hDlg, IDCANCEL), BN_CLICKED));
      return 0;
    case WM_ACTIVATE:
      if (d != nullptr) {
        if (LOWORD(wParam) == WA_INACTIVE) {
          HWND f = GetFocus();
          if (f != 0 && f != hDlg && IsChild(hDlg, f)) d->focus = f;
        } else {
          restoreFocus(hDlg);
        }
      }
      return 0;
    case WM_SETFOCUS:
      restoreFocus(hDlg);
      return 0;
    case WM_NEXTDLGCTL:
      if (LOWORD(lParam) != 0)
        setDialogFocus(hDlg, wParam);
      else
        setDialogFocus(hDlg, GetNextDlgTabItem(hDlg, GetFocus(), wParam != 0));
      return 0;
    case WM_GETDLGCODE:
      return 0;
    case WM_DESTROY:
      freeDialogData(hDlg);
      break;
    default:
      break;
  }
  return DefWindowProc(hDlg, wMsg, wParam, lParam);
}
