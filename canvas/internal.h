// internal.h - what the two modules of the card canvas, PAINT and MENU, share
// besides the document in shell/state.h: the card's geometry and the mouse's drag.
// All of it is defined in paint.cpp; nothing outside canvas/ (and its tests) uses it.
#pragma once

#include "shell/state.h"
#include "win16.h"

extern const WORD cardTypeIDs[CARD_TYPE_COUNT];  // Options command of each card type

extern POINT cardDimLP;    // the card's size in twips (x > 0, y < 0)
extern POINT cardDimDP;    // the same in client pixels
extern RECT cardClipSC;    // the card in screen pixels: the cursor's bounds during a drag
extern RECT screenClipSC;  // the whole screen: the cursor's bounds otherwise

extern int16_t mouseDown;     // 1 while the left button holds the selected object
extern POINT moveTextBaseLP;  // working base point of the selected text line
extern RECT rStretch;         // 0/1 factors: which edges follow the mouse
extern POINT ptMouseDP;       // latest mouse position, client pixels
extern POINT ptPrevDP;        // previous mouse position, client pixels
extern WORD selectedItem;     // the card-type menu item that carries the check mark

// A drag never makes an object smaller than this, nor does the snap after it.
#define MIN_OBJECT_SIZE 40  // twips
// Keeps destRectLP at least MIN_OBJECT_SIZE wide and high; the right and bottom
// edges give way, whichever edge was dragged.
void KeepMinimumSize(void);
