// inifile_watch_test.cpp - an edit of win.ini on disk reaches every top-level
// window of a running program as WM_WININICHANGE; a new win.ini names a printer.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "testing/harness.h"

namespace {

int changes = 0;
LONG FAR PASCAL CountingWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_WININICHANGE) ++changes;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND makeWindow(HINSTANCE inst) {
  WNDCLASS wc{};
  wc.lpfnWndProc = CountingWndProc;
  wc.hInstance = inst;
  wc.lpszClassName = "IniWatchTest";
  RegisterClass(&wc);
  return CreateWindow("IniWatchTest", "watch", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, inst, nullptr);
}

TEST(WinIniWatch, AnEditOnDiskSendsWinIniChangeToTopLevelWindows) {
  platform::testing::Session s;
  HWND a = makeWindow(s.instance());
  HWND b = makeWindow(s.instance());
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  char device[160];
  ASSERT_GT(GetProfileString("windows", "device", "", device, sizeof device), 0);

  changes = 0;
  std::string path = s.tempDir() + "/config/vellumate/win.ini";
  {
    std::ofstream out(path + ".new");
    out << "[windows]\ndevice=Other,PDF,/tmp/other.pdf\n";
  }
  std::rename((path + ".new").c_str(), path.c_str());  // as an editor saves it

  // Let the loop run until both windows have heard of it; the harness ends the
  // test if nothing ever arrives.
  int spins = 0;
  std::function<void()> poll = [&] {
    if (changes < 2 && ++spins < 200000) s.then(poll);
  };
  s.then(poll);
  MSG msg;
  while (changes < 2 && GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  EXPECT_EQ(changes, 2);
  GetProfileString("windows", "device", "", device, sizeof device);
  EXPECT_STREQ(device, "Other,PDF,/tmp/other.pdf");
  DestroyWindow(a);
  DestroyWindow(b);
}

// A FIFO put in win.ini's place is seen as a change without the watch ever
// opening it (which would wait for a writer for good), and the program that reads
// the profile then hears once, in a box, that win.ini was not read and why.
TEST(WinIniWatch, AFifoInItsPlaceIsAChangeToldOnceInABox) {
  platform::testing::Session s;
  HWND a = makeWindow(s.instance());
  char device[160];
  ASSERT_GT(GetProfileString("windows", "device", "", device, sizeof device), 0);

  changes = 0;
  std::string path = s.tempDir() + "/config/vellumate/win.ini";
  ASSERT_EQ(mkfifo((path + ".new").c_str(), 0600), 0);
  std::rename((path + ".new").c_str(), path.c_str());
  int spins = 0;
  std::function<void()> poll = [&] {
    if (changes < 1 && ++spins < 200000) s.then(poll);
  };
  s.then(poll);
  MSG msg;
  while (changes < 1 && GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  ASSERT_EQ(changes, 1);

  for (int read = 0; read < 2; ++read) {
    EXPECT_EQ(GetProfileString("windows", "device", "none", device, sizeof device), 4);
    EXPECT_EQ(GetProfileInt("windows", "x", 3), 3);
  }
  s.then([] {});  // the box opens once the program waits
  s.then([&] { s.key(VK_RETURN); });
  s.runSteps();
  ASSERT_EQ(s.records().messageBoxes.size(), 1u);
  const std::string& text = s.records().messageBoxes[0].text;
  EXPECT_NE(text.find(path + " was not read: it is not a regular file"), std::string::npos) << text;
  DestroyWindow(a);
}

TEST(WinIniWatch, ANewWinIniNamesAPrinter) {
  platform::testing::Session s;
  // No CUPS server answers inside the test: the PDF printer that asks for a file.
  char device[160];
  GetProfileString("windows", "device", "", device, sizeof device);
  std::string d = device;
  EXPECT_TRUE(d == "PDF Printer,PDF,FILE:" || d.find(",CUPS,") != std::string::npos) << d;
}

}  // namespace
