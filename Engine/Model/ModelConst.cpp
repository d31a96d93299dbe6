/*
 * Keeps the model runtime's two tangents and two random generators, which the start-up entry
 * registered at the end fills in; until it has run, the tangents read zero and the generators are
 * unseeded.
 */
#include "Engine/Model/ModelConst.h"

#include "Core/Common/Startup.h"

#include <cmath>

float g_modelTan10;
float g_modelTan30;

namespace {

RandState s_randA;
RandState s_randB;

float TanDegrees(float degrees) {
    const float radians = degrees * (static_cast<float>(M_PI) / 180.0f);
    return std::tan(radians);
}

StartupExitFn ModelConstStartup() {
    RandSeed(&s_randA, MODEL_RAND_SEED_A);
    g_modelTan10 = TanDegrees(10.0f);
    g_modelTan30 = TanDegrees(30.0f);
    RandSeed(&s_randB, MODEL_RAND_SEED_B);
    return nullptr;
}
STARTUP_INIT(STARTUP_ENGINE_MODEL, "Engine.ModelConst", ModelConstStartup);

}  // namespace

RandState* ModelRandA() {
    return &s_randA;
}

RandState* ModelRandB() {
    return &s_randB;
}
