// print.h - module PRINT: the sheet layouts and the print request.
//
// Start reading at SetCardType in print.cpp.
#pragma once

#include "win16.h"

#define BUS_CARDS_PER_SHEET 10
#define INV_CARDS_PER_SHEET 4

// The Print dialog's transfer record.
typedef struct tagPRREQStruct {
  int32_t copyCount;  // low 16 bits: the number of sheets, signed; high 16 bits 0
} PRREQStruct;

extern PRREQStruct Prreq;

extern const RECT busCardRects[BUS_CARDS_PER_SHEET];  // business and index cards on a sheet, twips
extern const RECT invCardRects[INV_CARDS_PER_SHEET];  // invitations on a sheet, twips
extern const RECT* cardRects;                         // the layout in use
extern int16_t maxCards;                              // places on a sheet: 10 or 4

void SetCardType(void);
