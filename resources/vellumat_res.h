/* vellumat_res.h - the resource, control, command and help numbers of VELLUMAT.
 *
 * Shared by the resource script vellumat.rc and the program's code, so that no
 * procedure carries a bare number. Command ids follow the menu: item k of the
 * popup at position p of the menu bar has id 1000 * (p + 1) + 50 * (k + 1),
 * separators counted, except About, which keeps 5250, the number of its help
 * topic, where its position gives 5300; help context numbers follow the ids, and
 * each dialog's context number is 10000 + 1000 * (its resource number - 1).
 * Items added later (Undo, Redo, the recent cards) stand before the items of
 * their popup and keep ids off that rule, between their neighbours' ids, so no
 * other item's id or help topic moves.
 *
 * Only #define lines: the resource compiler reads this file too.
 */
#ifndef VELLUMAT_RES_H
#define VELLUMAT_RES_H

/* Controls without an id. */
#define IDC_STATIC -1

/* File popup (position 0). */
#define IDM_FILE 1000
#define IDM_FILE_NEW 1050
#define IDM_FILE_OPEN 1100
#define IDM_FILE_SAVE 1200
#define IDM_FILE_SAVEAS 1250
#define IDM_FILE_PRINT 1350
/* Print preview, right after Print: an id between the menu's own, so that it
 * takes no number a position of the menu gives. */
#define IDM_FILE_PREVIEW 1375
#define IDM_FILE_PRINTSETUP 1400
#define IDM_FILE_EXIT 1500
/* The recent cards, newest first, between Printer setup and Exit. */
#define IDM_FILE_RECENT1 1460
#define IDM_FILE_RECENT2 1470
#define IDM_FILE_RECENT3 1480
#define IDM_FILE_RECENT4 1490

/* Edit popup (position 1). */
#define IDM_EDIT 2000
#define IDM_EDIT_UNDO 2010
#define IDM_EDIT_REDO 2020
#define IDM_EDIT_PASTE 2050
#define IDM_EDIT_DELETE 2100
#define IDM_EDIT_ADDTEXT 2200
#define IDM_EDIT_AUTONUMBER 2250
#define IDM_EDIT_AUTOTEXT 2300
#define IDM_EDIT_AUTOTEXTFILE 2350

/* Options popup (position 2). */
#define IDM_OPTIONS 3000
#define IDM_OPTIONS_BUSINESS 3050
#define IDM_OPTIONS_INDEX 3100
#define IDM_OPTIONS_INVITATION 3150
#define IDM_OPTIONS_SNAP 3250

/* Font popup (position 3). */
#define IDM_FONT 4000
#define IDM_FONT_SELECT 4050

/* Help popup (position 4); 5000 itself is taken as a command like 5050. */
#define IDM_HELP 5000
#define IDM_HELP_HELPFORHELP 5050
#define IDM_HELP_EXTENDED 5100
#define IDM_HELP_KEYS 5150
#define IDM_HELP_INDEX 5200
#define IDM_HELP_ABOUT 5250

/* Help context numbers of the dialogs. */
#define HELPID_ABOUT 10000
#define HELPID_FILEOPEN 11000
#define HELPID_SAVEAS 12000
#define HELPID_SELFONT 13000
#define HELPID_PRABORT 14000
#define HELPID_PRREQ 15000
#define HELPID_TEXTEDIT 16000
#define HELPID_TEXT4 17000
#define HELPID_INTRO 18000
#define HELPID_AUTOINC 19000
#define HELPID_PFEED 20000
#define HELPID_PREVIEW 21000

/* String table. */
#define IDS_ERR_REGISTER_CLASS 1
#define IDS_ERR_CREATE_WINDOW 2
#define IDS_ERR_REQUIRED_FIELD 3

/* Start-up chooser INTRO. */
#define IDC_INTRO_BUSICON 100
#define IDC_INTRO_IDXICON 101
#define IDC_INTRO_INVICON 102
#define IDC_INTRO_BUSINESS 103
#define IDC_INTRO_INDEX 104
#define IDC_INTRO_INVITATION 105

/* Edit Text TEXTEDIT: the one line. */
#define IDC_TEXTEDIT_TEXT 101

/* Add Text TEXT4: the four lines. */
#define IDC_TEXT4_TEXT1 100
#define IDC_TEXT4_TEXT2 101
#define IDC_TEXT4_TEXT3 102
#define IDC_TEXT4_TEXT4 103

/* Auto Numbering AUTOINC. */
#define IDC_AUTOINC_START 200
#define IDC_AUTOINC_INCREMENT 201

/* Select Font SELFONT. */
#define IDC_SELFONT_SIZE 200
#define IDC_SELFONT_FACES 201
#define IDC_SELFONT_BOLD 202
#define IDC_SELFONT_ITALIC 203
#define IDC_SELFONT_UNDERLINE 204

/* The file dialogs FILEOPEN and SAVEAS. */
#define IDC_FILE_NAME 100
#define IDC_FILE_FILES 102
#define IDC_FILE_PATH 103
#define IDC_FILE_DIRS 106

/* Print dialog PRREQ; its print buttons' ids are the print modes. */
#define IDC_PRREQ_SAMPLE 200
#define IDC_PRREQ_FINAL 201
#define IDC_PRREQ_FOIL 202
#define IDC_PRREQ_COPIES 203
#define IDC_PRREQ_PRINTER 204

/* Print progress dialog PRABORT. */
#define IDC_PRABORT_STATUS 109

/* Paper prompt PFEED. */
#define IDC_PFEED_TEXT 100

/* Print preview PREVIEW: its buttons and the line that says which sheet shows. */
#define IDC_PREVIEW_PREV 101
#define IDC_PREVIEW_NEXT 102
#define IDC_PREVIEW_MODE 103
#define IDC_PREVIEW_STATUS 104

#endif /* VELLUMAT_RES_H */
