#pragma once
// Commands of the portal context.
// Row order is part of each table.

#include "Services/TokenTable/TokenTable.h"

// Commands of the "/.partycli" command.
inline constexpr TokenPair PORTAL_CMD_ROWS[] = {
    {u"info", 0},
};
