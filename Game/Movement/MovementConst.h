#pragma once
// The movement module's angle constants, computed at start-up at single
// precision.

#include "Core/Basics/Types.h"

struct MovementAngles {
    float cos45;
    float cos30;
    float sin45;
    float sin30;
    float cos30Turn;
    float cos7_5;
    float cos1;
    // A copy of cos30Turn.
    float cos30TurnCopy;
};

const MovementAngles* MovementGetAngles();
