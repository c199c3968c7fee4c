#pragma once
#include <string>
#include <vector>

#include "platform/platform.h"

// One line of a replay script.
struct ScriptCommand {
    enum Kind { Key, Move, Left, Right, DoubleLeft, DoubleMiddle, Answer, Open, Expose, Resize, Menu, Choose, SaveAs, Close, Wait, Wheel, Option, Recent, Kill };
    Kind kind;
    int line;
    int a = 0;              // key code, x, width, milliseconds, or recent entry
    int b = 0;              // key flags, y, or height
    unsigned modifiers = 0; // MOD_ bits held with a key
    std::string text;       // open, saveas or choose path (empty: cancelled), menu name
    std::vector<int> answers;
    int steps = 0;          // wheel steps, positive away from the user
    unsigned keys = 0;      // MK_ keys held with the wheel
};

struct Script {
    int width = 800;
    int height = 600;
    // The answer to each recovery question of the start.
    int recoveryAnswer = IDCANCEL;
    std::vector<ScriptCommand> commands;
};

// Parses a whole script. Returns true, or false with "line N: reason" in error.
bool parseScript(const std::string& source, Script& script, std::string& error);

// Returns the virtual-key code of a script key name, or -1.
int virtualKeyOf(const std::string& name);
