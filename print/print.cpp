// print.cpp - module PRINT: the sheet layouts and the print request.
//
// Sheet coordinates are twips from the top-left corner of the printable area, y
// upward, so places below the top are negative. A card placed at sheet rectangle R
// shows its point (x, y) at (R.left + x, R.top + y). Start reading at SetCardType.
#include "print/print.h"

#include "canvas/paint.h"

PRREQStruct Prreq;

// Two columns 1800 twips apart; the rows are 360, 720, 720 and 360 twips apart.
const RECT busCardRects[BUS_CARDS_PER_SHEET] = {{180, -180, 4860, -2700},    {6660, -180, 11340, -2700},
                                                {180, -3060, 4860, -5580},   {6660, -3060, 11340, -5580},
                                                {180, -6300, 4860, -8820},   {6660, -6300, 11340, -8820},
                                                {180, -9540, 4860, -12060},  {6660, -9540, 11340, -12060},
                                                {180, -12420, 4860, -14940}, {6660, -12420, 11340, -14940}};

// Two columns and two rows, 1440 twips apart.
const RECT invCardRects[INV_CARDS_PER_SHEET] = {{360, -360, 5040, -6840},
                                                {6480, -360, 11160, -6840},
                                                {360, -8280, 5040, -14760},
                                                {6480, -8280, 11160, -14760}};

const RECT* cardRects = busCardRects;
int16_t maxCards = BUS_CARDS_PER_SHEET;

void SetCardType(void) {
  if (sys.cardType == CARD_INVITATION) {
    maxCards = INV_CARDS_PER_SHEET;
    cardRects = invCardRects;
  } else {
    maxCards = BUS_CARDS_PER_SHEET;
    cardRects = busCardRects;
  }
}
