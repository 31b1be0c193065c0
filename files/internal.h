// internal.h - what only the card file module SAVE (and its tests) reaches of
// its own state; defined in save.cpp.
#pragma once

#include "files/save.h"

extern tFILEHEADER fileHeader;  // the header written by every save
