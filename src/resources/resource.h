// Resource identifiers of Zandrel.dll.
//
// Plain #defines only, so that this header can be included both by C++
// sources and by the resource script (Zandrel.rc).
//
// Prefixes: IDS_ strings, IDB_ bitmaps, IDD_ dialog templates, IDM_ menus and
// menu items, IDC_ controls and commands of the docked bar.

#ifndef ZANDREL_RESOURCES_RESOURCE_H
#define ZANDREL_RESOURCES_RESOURCE_H

// ---------------------------------------------------------------------------
// Strings: plug-in information (there is no string 6).
#define IDS_UNINSTALL_QUESTION 1 // text of the uninstall message box
#define IDS_VERSION 2            // version text
#define IDS_PLUGIN_NAME 3        // menu text, caption of message boxes and of IDD_ABOUT
#define IDS_STATUS_MESSAGE 4     // status bar message of the command
#define IDS_BAR_TITLE 5          // title of the docked bar
#define IDS_VERSION_REQUIRED 7   // host too old

// Strings: find box and the find toolbar's tooltips.  The tooltip of each
// button is the string whose id equals the button's command id (IDC_ below).
#define IDS_FIND 40000
#define IDS_BROWSE_REGEX 40001
#define IDS_FIND_PREVIOUS 40002
#define IDS_FIND_NEXT 40003
#define IDS_INCREMENTAL 40004
#define IDS_SEARCH_ALL 40005
#define IDS_MATCH_CASE 40006
#define IDS_REGEX 40007
#define IDS_ESCAPE_SEQUENCE 40008
#define IDS_ONLY_WORD 40009
#define IDS_MOVE_TO_END 40010

// ---------------------------------------------------------------------------
// Bitmaps: the command's image, 24 bits per pixel, magenta (0xFF00FF)
// background.  16 by 16 for small toolbars and menus, 24 by 24 for large
// toolbars, each in a plain look and three state looks.
#define IDB_COMMAND 101                // 16x16, plain
#define IDB_COMMAND_HOT 109            // 16x16, highlighted
#define IDB_COMMAND_CHECKED 110        // 16x16, pressed / checked
#define IDB_COMMAND_DISABLED 111       // 16x16, greyed out
#define IDB_COMMAND_LARGE_HOT 112      // 24x24, highlighted
#define IDB_COMMAND_LARGE_CHECKED 113  // 24x24, pressed / checked
#define IDB_COMMAND_LARGE_DISABLED 114 // 24x24, greyed out
#define IDB_COMMAND_LARGE 115          // 24x24, plain

// The find toolbar's image strip: ten 16x16 cells side by side (160x16),
// magenta transparent.  Cell n is the image of the button with image index n.
#define IDB_FIND_TOOLBAR 142

// ---------------------------------------------------------------------------
// Dialog templates.
#define IDD_ABOUT 116 // small modal dialog with a Cancel button
#define IDD_BAR 117   // hidden parent of the find toolbar

// ---------------------------------------------------------------------------
// Menus.  IDM_REGEX_PIECES holds one popup; the text of each item is the
// piece to insert, a tab, and a description.
#define IDM_REGEX_PIECES 195

#define IDM_REGEX_LINE_START 1        // ^      (inserted before the box's text)
#define IDM_REGEX_LINE_END 2          // $
#define IDM_REGEX_ANY_CHAR 3          // .
#define IDM_REGEX_ZERO_OR_MORE 4      // *
#define IDM_REGEX_ONE_OR_MORE 5       // +
#define IDM_REGEX_ZERO_OR_ONE 6       // ?
#define IDM_REGEX_RANGE 7             // {n,m}
#define IDM_REGEX_LAZY_ZERO_OR_MORE 8 // *?
#define IDM_REGEX_LAZY_ONE_OR_MORE 9  // +?
#define IDM_REGEX_LAZY_ZERO_OR_ONE 10 // ??
#define IDM_REGEX_LAZY_RANGE 11       // {n,m}?
#define IDM_REGEX_GROUP 12            // ()
#define IDM_REGEX_OR 13               // |
#define IDM_REGEX_CHAR_SET 14         // []
#define IDM_REGEX_NOT_CHAR_SET 15     // [^]
#define IDM_REGEX_NEWLINE 16          // \n
#define IDM_REGEX_TAB 18              // \t   (there is no item 17)
#define IDM_REGEX_WORD 19             // \w
#define IDM_REGEX_SPACE 20            // \s
#define IDM_REGEX_DIGIT 21            // \d
#define IDM_REGEX_LOWERCASE 22        // \l
#define IDM_REGEX_UPPERCASE 23        // \u
#define IDM_REGEX_BEGIN_QUOTE 24      // \Q
#define IDM_REGEX_END_QUOTE 25        // \E
#define IDM_REGEX_ESCAPE 26           // a single backslash
#define IDM_REGEX_HELP 99             // opens the host's help on regular expressions

// ---------------------------------------------------------------------------
// Controls of the docked bar and commands sent to the bar dialog.
#define IDC_FIND_TOOLBAR 100
#define IDC_COMMAND_LINE 30000         // command-line box
#define IDC_BAR_FIND_FROM_BOX 30001    // search with the find box's text
#define IDC_BAR_RUN_COMMAND_LINE 30002 // run the command-line box's text
#define IDC_FIND_BOX 40000
#define IDC_BROWSE_REGEX 40001
#define IDC_FIND_PREVIOUS 40002
#define IDC_FIND_NEXT 40003
#define IDC_INCREMENTAL 40004
#define IDC_SEARCH_ALL 40005
#define IDC_MATCH_CASE 40006
#define IDC_REGEX 40007
#define IDC_ESCAPE_SEQUENCE 40008
#define IDC_ONLY_WORD 40009
#define IDC_MOVE_TO_END 40010

#endif // ZANDREL_RESOURCES_RESOURCE_H
