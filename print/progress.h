// progress.h - module PRINT, its progress side: the modeless progress dialog with
// its Cancel, the abort procedure that keeps the program answering during page
// output, and the paper prompt before every sheet. All three meet in printerAbort
// (print/internal.h).
//
// Start reading at PrintAbortProc in progress.cpp.
#pragma once

#include "win16.h"

BOOL FAR PASCAL PrintAbortProc(HDC hPr, int16_t code);
BOOL FAR PASCAL PRABORTMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam);
BOOL FAR PASCAL PFEEDMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam);
void PromptPaperLoad(HWND hWnd);
