/*
 * Connects the emote table to the module slot system: at startup it registers how a slot's context
 * is made and destroyed, and hands back the table's unload function for exit. EmoteContext prefers
 * an installed context, then the thread's slot, then a static one, so it does not return null.
 */
#include "Game/Emote/EmoteContext.h"

#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Emote/EmoteManager.h"

namespace {

constexpr uint32_t EMOTE_MEM_CATEGORY = 128;

Emote::IContext* s_installed = nullptr;
// For threads without a module slot table; the context holds no state.
Emote::CContext s_unslotted;

void* EmoteContextCreate() {
    return static_cast<Emote::IContext*>(MEM_NEW(MEM_ARENA_DEFAULT, EMOTE_MEM_CATEGORY, Emote::CContext)());
}

void EmoteContextDestroy(void* context) {
    // The slot stores an IContext pointer as void, so it must be cast back to that type before
    // going down to CContext.
    MemDelete(static_cast<Emote::CContext*>(static_cast<Emote::IContext*>(context)));
}

StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_EMOTE, EmoteContextCreate);
    PropSetDestroyFunc(PROP_SLOT_EMOTE, EmoteContextDestroy);
    return EmoteTableUnload;
}

STARTUP_INIT(STARTUP_GAME_EMOTE, "Game.Emote", Startup);

}  // namespace

namespace Emote {

bool CContext::Load() {
    return EmoteTableLoad();
}

const EmoteRecord* CContext::FindEmoteRecord(uint32_t tokenLow, uint32_t tokenHigh, uint32_t modelFileId) {
    // The high word is widened before the shift, which would otherwise lose it: high 1 and low 2
    // give 0x100000002.
    return EmoteTableFind(uint64_t(tokenHigh) << 32 | tokenLow, modelFileId);
}

}  // namespace Emote

Emote::IContext* EmoteContext() {
    if (s_installed)
        return s_installed;
    PropContext* prop = PropContextGet();
    if (prop && prop->slot[PROP_SLOT_EMOTE])
        return static_cast<Emote::IContext*>(prop->slot[PROP_SLOT_EMOTE]);
    return &s_unslotted;
}

void EmoteContextSet(Emote::IContext* context) {
    s_installed = context;
}
