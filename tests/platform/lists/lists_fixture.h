// lists_fixture.h - what the list tests share: the ids of lists_test.rc and a dialog
// procedure that writes down every notification it gets.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "testing/harness.h"
#include "win16.h"

constexpr int IDC_SIZES = 200;
constexpr int IDC_SORTED = 201;
constexpr int IDC_PLAIN = 202;

struct Notification {
  WORD id;
  WORD code;
  HWND from;
};

struct ListsLog {
  HWND dlg = 0;
  std::function<void(HWND)> onInit;
  std::vector<Notification> commands;
};

extern ListsLog listsLog;

// Runs the dialog template `name` modally with the recording procedure.
int16_t runDialog(const char* name);

HWND item(int id);
// The codes one control sent, in order.
std::vector<WORD> codesFrom(int id);
// The rows of a list box, top to bottom.
std::vector<std::string> rowsOf(HWND list);
std::string textOf(HWND hwnd);
// Clicks the middle of a list box row, as the user does.
void clickRow(platform::testing::Session& s, HWND list, int row);
