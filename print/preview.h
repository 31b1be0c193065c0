// preview.h - module PRINT, its preview side: File > Print preview, the sheet as
// the print job would print it, on the printer's paper.
//
// Start reading at PreviewCard in preview.cpp.
#pragma once

#include "win16.h"

// Shows the preview dialog over the main window: the sheets of Print Final with
// the Copies of the Print dialog, or the Sample. Nothing of the card changes.
void PreviewCard(HWND hWnd);
BOOL FAR PASCAL PREVIEWMsgProc(HWND hWndDlg, UINT Message, WPARAM wParam, LPARAM lParam);
