// The library's resource ids, by name in the tests, pinned here to the
// numbers the host knows them by: the command's bitmap, the dialogs, the
// controls of the bar and the find toolbar's commands.
#pragma once

#include "resources/resource.h"

static_assert(IDB_COMMAND == 101 && IDB_FIND_TOOLBAR == 142);
static_assert(IDD_ABOUT == 116 && IDD_BAR == 117 && IDM_REGEX_PIECES == 195);
static_assert(IDC_FIND_TOOLBAR == 100 && IDC_COMMAND_LINE == 30000 && IDC_BAR_FIND_FROM_BOX == 30001 &&
              IDC_BAR_RUN_COMMAND_LINE == 30002);
static_assert(IDC_FIND_BOX == 40000 && IDC_BROWSE_REGEX == 40001 && IDC_FIND_PREVIOUS == 40002 &&
              IDC_FIND_NEXT == 40003 && IDC_INCREMENTAL == 40004 && IDC_SEARCH_ALL == 40005 &&
              IDC_MATCH_CASE == 40006 && IDC_REGEX == 40007 && IDC_ESCAPE_SEQUENCE == 40008 &&
              IDC_ONLY_WORD == 40009 && IDC_MOVE_TO_END == 40010);
