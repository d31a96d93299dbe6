/*
 * Fills one shared table of cosines and sines when its start-up entry runs; until then the pointer
 * handed out reads zeros, as the table has static storage.
 */
#include "Game/Movement/MovementConst.h"

#include "Core/Common/Startup.h"

#include <cmath>

namespace {

MovementAngles s_angles;

float Radians(float degrees) {
    return degrees * (static_cast<float>(M_PI) / 180.0f);
}

StartupExitFn MovementConstStartup() {
    s_angles.cos45 = std::cos(Radians(45.0f));
    s_angles.cos30 = std::cos(Radians(30.0f));
    s_angles.sin45 = std::sin(Radians(45.0f));
    s_angles.sin30 = std::sin(Radians(30.0f));
    s_angles.cos30Turn = std::cos(Radians(30.0f));
    s_angles.cos7_5 = std::cos(Radians(7.5f));
    s_angles.cos1 = std::cos(Radians(1.0f));
    // Must follow the cos30Turn line, or it would copy a zero.
    s_angles.cos30TurnCopy = s_angles.cos30Turn;
    return nullptr;
}
STARTUP_INIT(STARTUP_GAME_MOVEMENT, "Game.MovementConst", MovementConstStartup);

}  // namespace

const MovementAngles* MovementGetAngles() {
    return &s_angles;
}
