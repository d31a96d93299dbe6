// The device's side of the performance HUD: its show command, its samples,
// its drawing at the end of a frame and its keys.

#include "Engine/Gr/Dx9/Dx9Draw.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrHud.h"
#include "Engine/Input/Input.h"
#include "Kits/Window/InputRecord.h"
#include "Kits/Window/WindowMsg.h"

uint32_t Dx9CmdPerfHud(const GrCmdWord& cmd) {
    // A debug mode can be chosen before the first device is made: the HUD
    // then waits for the next show command.
    Dx9Context* context = s_dxContext;
    if (!context || !context->device)
        return GR_RESULT_NO_DEVICE;
    if (context->devLost)
        return GR_RESULT_LOST;
    if (cmd.value) {
        if (!context->perfHud)
            context->perfHud = GrHudCreate(context->device);
        else
            context->perfHud->visible = true;
    } else if (context->perfHud) {
        context->perfHud->visible = false;
    }
    return GR_RESULT_OK;
}

uint32_t Dx9CmdPerfGraph(const GrCmdPerfGraph& cmd) {
    Dx9Context* context = s_dxContext;
    if (context && context->perfHud)
        GrHudAddSample(context->perfHud, cmd.graphId, cmd.values.Get<float>());
    return GR_RESULT_OK;
}

void Dx9PerfHudDrawFrame(Dx9Context* context) {
    GrHud* hud = context->perfHud;
    if (!hud || !hud->visible || context->devLost || !context->device)
        return;
    DxShaderContext* shaders = Dx9ShaderContextGet(context);
    if (!shaders)
        return;
    Dx9ShaderSetFixedFunctionMode(shaders);
    GrHudDraw(hud);
    // The HUD set the vertex format and sampler 0 behind the draw caches,
    // and drew from memory.
    Dx9ResetCurrentFvf(context);
    Dx9DrawForgetStreams(false);
    context->device->SetTexture(0, nullptr);
    Dx9TexForgetSampler(context, 0);
}

void Dx9PerfHudReleaseGraph(Dx9Context* context, uint32_t graphId) {
    if (context && context->perfHud)
        GrHudReleaseGraph(context->perfHud, graphId);
}

void Dx9PerfHudDestroy(Dx9Context* context) {
    GrHudDestroy(context->perfHud);
    context->perfHud = nullptr;
}

void Dx9PerfHudWindowMessage(Dx9Context* context, const WindowMsg& msg) {
    GrHud* hud = context->perfHud;
    if (!hud)
        return;
    if (msg.message == WINDOW_MSG_CHAR && msg.wParam == 9)
        GrHudCyclePage(hud, InputKeyIsDown(INPUT_KEY_SHIFT) != 0);
    else if (msg.message == WINDOW_MSG_SYSCHAR)
        GrHudOnChar(hud, static_cast<uint32_t>(msg.wParam));
}
