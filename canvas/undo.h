// undo.h - module UNDO: Edit > Undo and Redo, the steps of the card's history.
//
// Every change of the card (a drag, a paste, a delete, a line added or edited, a
// font, a card type) ends with RecordUndoStep, which keeps a copy of the card as
// the change left it. Undo and Redo put an earlier or later copy back. New and
// Open start the history afresh; a save marks the copy that is on disk, so undoing
// back to it leaves the card unchanged for the save prompt. Start reading at
// RecordUndoStep in undo.cpp.
#pragma once

#include "win16.h"

#define UNDO_LIMIT 100  // steps kept each way

// What a step did; the Undo and Redo items name it.
#define UNDO_MOVE 0
#define UNDO_STRETCH 1
#define UNDO_PASTE 2
#define UNDO_DELETE 3
#define UNDO_ADDTEXT 4
#define UNDO_EDITTEXT 5
#define UNDO_FONT 6
#define UNDO_AUTONUMBER 7
#define UNDO_AUTOTEXT 8
#define UNDO_CARDTYPE 9
#define UNDO_KIND_COUNT 10

// How a step stands to the steps around it.
#define UNDO_ALONE 0     // a step of its own
#define UNDO_RUN 1       // the first of a run (keyboard moves of one object)
#define UNDO_RUN_NEXT 2  // joins the newest step when that is of the same run

void ClearUndo(void);
void RecordUndoStep(int16_t kind, int16_t run);
void MarkUndoSaved(void);
void KeepUndoName(void);
void UndoCardChange(HWND hWnd);
void RedoCardChange(HWND hWnd);
void SetUndoMenu(HMENU hMenu);
void KillUndo(void);
int16_t nUndoSteps(void);
int16_t nRedoSteps(void);
