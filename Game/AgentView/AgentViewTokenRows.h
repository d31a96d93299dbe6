#pragma once
// Test commands of the character-model view.
// Row order is part of each table.

#include "Services/TokenTable/TokenTable.h"

// Test commands.
inline constexpr TokenPair AGENT_VIEW_TEST_CMD_ROWS[] = {
    {u"head", 0}, {u"effect", 1}, {u"enableeffects", 2}, {u"shapeshift", 3},
};
