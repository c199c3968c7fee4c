#pragma once

// Command numbers of the frame's menu, accelerators and toolbar.
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
constexpr int ID_FILE_MRU_FILE1 = 57616;
constexpr int RECENT_FILE_COUNT = 4;
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_EDIT_REDO = 57644;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_NEXT_PANE = 57680;
constexpr int ID_PREV_PANE = 57681;
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;
constexpr int ID_SHOW_README = 32772;
constexpr int ID_BRUSH_INTERPOLATION = 32783;

constexpr const char* APP_TITLE = "Ochrelab";
constexpr const char* ABOUT_TEXT = "Ochrelab, Version 3.91";
constexpr const char* ABOUT_SECOND_LINE = "塗装面積と塗装密度の集計";

// Returns whether a command of the menu, toolbar or accelerators has a
// handler: those without are always disabled, while the view disables the
// document commands and Edit's clipboard items have no handler at all. Undo
// and redo have one; whether they can run now, commandAvailable says. The recent-file entries count as
// handled; the frame greys the list's placeholder while the list is empty.
constexpr bool commandEnabled(int id)
{
    switch (id) {
    case ID_FILE_OPEN:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
    case ID_APP_EXIT:
    case ID_VIEW_TOOLBAR:
    case ID_VIEW_STATUS_BAR:
    case ID_APP_ABOUT:
    case ID_SHOW_README:
    case ID_BRUSH_INTERPOLATION:
        return true;
    default:
        return id >= ID_FILE_MRU_FILE1 && id < ID_FILE_MRU_FILE1 + RECENT_FILE_COUNT;
    }
}

// The status text of a program at rest, written by commands that end work.
constexpr const char* READY_TEXT = "レディ";

// Returns whether a command can run now: as commandEnabled, with undo and
// redo only while there is a step to take back or again and no polygon is
// being entered and paint is shown.
bool commandAvailable(int id);
