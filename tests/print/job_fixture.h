// job_fixture.h - what the print job tests share: the recording printer at 144
// dots per inch (one device pixel is 10 twips, so a sheet place lands on whole
// pixels), the sheet place a printed text landed on, a name for the window that
// is up when a step runs, a run of VELLUMAT and the texts of its message boxes.
#pragma once

#include <string>
#include <vector>

#include "resources/vellumat_res.h"
#include "shell/state.h"
#include "shell/vellumat.h"
#include "testing/harness.h"
#include "testing/recording_driver.h"

namespace printjob {

constexpr int kTwipsPerPixel = 10;

inline platform::testing::RecordingPrinter& useRecorder() {
  platform::testing::RecordingPrinter& rec = platform::testing::installRecordingDriver();
  rec.resolution = 144;
  rec.pageWidth = 1152;   // 8 inches
  rec.pageHeight = 1512;  // 10.5 inches
  WriteProfileString("windows", "device", "Proof,RECORD,LPT1:");
  return rec;
}

// The place of `places` (twips, y up) a printed text's top-left corner lies in, or
// -1 for none.
inline int placeOf(const platform::testing::RecordingPrinter::Text& t, const RECT* places, int placeCount) {
  int x = t.x * kTwipsPerPixel, y = -t.y * kTwipsPerPixel;
  for (int p = 0; p < placeCount; p++)
    if (x >= places[p].left && x < places[p].right && y <= places[p].top && y > places[p].bottom) return p;
  return -1;
}

// What the active window is, as a user would name it.
inline std::string whatIsUp() {
  HWND hWnd = GetActiveWindow();
  if (hWnd == 0) return "nothing";
  if (GetDlgItem(hWnd, IDC_PFEED_TEXT) != 0) return "paper prompt";
  if (GetDlgItem(hWnd, IDC_PRREQ_COPIES) != 0) return "print dialog";
  if (hWnd == hWndMain) return "main window";
  return "other";
}

// Runs VELLUMAT; a later session of the same test finds its class registered.
inline int run(platform::testing::Session& s) {
  WNDCLASS wc;
  return s.runProgram(WinMain, GetClassInfo(s.instance(), "VELLUMAT", &wc) ? s.instance() : 0);
}

inline std::vector<std::string> boxTexts(platform::testing::Session& s) {
  std::vector<std::string> out;
  for (const auto& b : s.records().messageBoxes) out.push_back(b.text);
  return out;
}

}  // namespace printjob
