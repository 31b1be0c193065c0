// static.cpp - the STATIC class: texts (left, centred, right, with or without word
// wrap) and icons.
//
// A text static shows its window text, with "&" marking a mnemonic unless the style
// has SS_NOPREFIX; the dialog manager uses that mnemonic to move the focus to the
// control that follows. An icon static's text names an icon resource of the
// dialog's instance; the control takes the icon's size. WM_GETFONT answers the
// font its text is drawn in, so a program can measure a text before it sets it.
#include <cstring>

#include "backend/backend.h"
#include "gdi/printer.h"
#include "user/dialog.h"
#include "user/window.h"

namespace platform {

namespace {

struct StaticData : ControlData {
  HICON icon = 0;
};

int kindOf(const Window* w) {
  return static_cast<int>(w->style & 0x0F);
}

void makeTextWidget(HWND hwnd, const Window* w) {
  backend::TextAlign align = backend::TextAlign::Left;
  bool wrap = true;
  switch (kindOf(w)) {
    case SS_CENTER:
      align = backend::TextAlign::Center;
      break;
    case SS_RIGHT:
      align = backend::TextAlign::Right;
      break;
    case SS_SIMPLE:
    case SS_LEFTNOWORDWRAP:
      wrap = false;
      break;
    default:
      break;
  }
  backend::createStaticText(hwnd, w->text, align, wrap, !(w->style & SS_NOPREFIX));
}

void showIcon(HWND hwnd, HICON icon) {
  Window* w = findWindow(hwnd);
  auto* d = controlData<StaticData>(hwnd);
  d->icon = icon;
  backend::createStaticIcon(hwnd, icon);
  MoveWindow(hwnd, static_cast<int16_t>(w->x), static_cast<int16_t>(w->y),
             static_cast<int16_t>(GetSystemMetrics(SM_CXICON)),
             static_cast<int16_t>(GetSystemMetrics(SM_CYICON)), FALSE);
}

LONG onCreate(HWND hwnd) {
  Window* w = findWindow(hwnd);
  w->control = std::make_unique<StaticData>();
  if (kindOf(w) == SS_ICON) {
    HICON icon = w->text.empty() ? 0 : LoadIcon(w->instance, w->text.c_str());
    if (icon != 0) {
      showIcon(hwnd, icon);
      return 0;
    }
    // FIXME: an icon static whose icon is missing shows nothing; the original fails the dialog.
    backend::createStaticText(hwnd, "", backend::TextAlign::Left, false, false);
    return 0;
  }
  // FIXME: rectangles and frames (SS_BLACKRECT ...) are drawn as empty statics.
  if (kindOf(w) > SS_RIGHT && kindOf(w) != SS_SIMPLE && kindOf(w) != SS_LEFTNOWORDWRAP) {
    backend::createStaticText(hwnd, "", backend::TextAlign::Left, false, false);
    return 0;
  }
  makeTextWidget(hwnd, w);
  return 0;
}

}  // namespace

void setStaticSystemIcon(HWND hwnd, WORD mbIcon) {
  backend::createStaticSystemIcon(hwnd, mbIcon);
}

// A font of the layer's that no program owns: it is never deleted.
static HFONT textFont() {
  backend::FontRequest r = backend::dialogFont();
  LOGFONT lf{};
  lf.lfHeight = static_cast<int16_t>(r.height);
  lf.lfWeight = static_cast<int16_t>(r.weight);
  lf.lfCharSet = ANSI_CHARSET;
  lf.lfPitchAndFamily = static_cast<BYTE>(r.pitchAndFamily);
  std::strncpy(lf.lfFaceName, r.face.c_str(), LF_FACESIZE - 1);
  return gdi::deviceFont(lf);
}

LONG FAR PASCAL StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return onCreate(hwnd);
    case WM_DESTROY:
      destroyControl(hwnd);
      return 0;
    case WM_SETTEXT: {
      LONG r = DefWindowProc(hwnd, msg, wParam, lParam);
      Window* w = findWindow(hwnd);
      if (w != nullptr && kindOf(w) != SS_ICON) backend::setStaticText(hwnd, w->text);
      return r;
    }
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_GETFONT:
      return textFont();
    case STM_GETICON: {
      auto* d = controlData<StaticData>(hwnd);
      return d != nullptr ? d->icon : 0;
    }
    case STM_SETICON: {
      auto* d = controlData<StaticData>(hwnd);
      if (d == nullptr) return 0;
      HICON old = d->icon;
      if (wParam != 0) showIcon(hwnd, wParam);
      return old;
    }
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace platform
