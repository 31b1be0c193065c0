/* framelet_res.h - the command numbers of FRAMELET's menu bar.
 *
 * Shared by the resource script framelet.rc and capture/framelet.cpp.
 * Only #define lines: the resource compiler reads this file too.
 */
#ifndef FRAMELET_RES_H
#define FRAMELET_RES_H

#define IDM_STARTCAPTURE 1
#define IDM_CLEARBUFFER 2
#define IDM_ABOUT 3
#define IDM_HELP 4

#endif
