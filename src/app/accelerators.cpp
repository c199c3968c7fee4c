/*
 * Maps a key press with modifier bits to a frame command by scanning a fixed table for an entry
 * matching both exactly. A key the table lacks goes to the view, unless Alt is held.
 */
#include "app/accelerators.h"

#include "app/commands.h"
#include "platform/virtual_keys.h"

namespace {

struct Accelerator {
    unsigned vk;
    unsigned modifiers;
    int command;
};

// Modifiers must match exactly, so Ctrl+Shift+Y matches nothing here; undo has two keys and redo
// has two.
constexpr Accelerator ACCELERATORS[] = {
    {'N', MOD_CTRL, ID_FILE_NEW},
    {'O', MOD_CTRL, ID_FILE_OPEN},
    {'S', MOD_CTRL, ID_FILE_SAVE},
    {'P', MOD_CTRL, ID_FILE_PRINT},
    {'Z', MOD_CTRL, ID_EDIT_UNDO},
    {'Y', MOD_CTRL, ID_EDIT_REDO},
    {'Z', MOD_CTRL | MOD_SHIFT, ID_EDIT_REDO},
    {'X', MOD_CTRL, ID_EDIT_CUT},
    {'C', MOD_CTRL, ID_EDIT_COPY},
    {'V', MOD_CTRL, ID_EDIT_PASTE},
    {VK_BACK, MOD_ALT, ID_EDIT_UNDO},
    {VK_DELETE, MOD_SHIFT, ID_EDIT_CUT},
    {VK_INSERT, MOD_CTRL, ID_EDIT_COPY},
    {VK_INSERT, MOD_SHIFT, ID_EDIT_PASTE},
    {VK_F6, 0, ID_NEXT_PANE},
    {VK_F6, MOD_SHIFT, ID_PREV_PANE},
};

} // namespace

int routeKeyPress(unsigned vk, unsigned modifiers)
{
    for (const Accelerator& a : ACCELERATORS)
        if (a.vk == vk && a.modifiers == modifiers)
            return a.command;
    return (modifiers & MOD_ALT) != 0 ? KEY_TO_NOTHING : KEY_TO_VIEW;
}
