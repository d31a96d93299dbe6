#include "Game/Composite/CompositeContext.h"

#include "Core/Common/ContextSlot.h"
#include "Core/Platform/Common/Log.h"
#include "Services/File3/FileArchive.h"

namespace Composite {

void IContext::Start() {
    wchar path[FILE_ID_PATH_CHARS];
    if (!FileGetDefaultArchive() || !FileMakeIdPath(COMPOSITE_DATA_FILE_ID, path)) {
        LogPrintf(LOG_ERROR, "Composite: no archive to load the composite data from");
        return;
    }
    CompositeStartup(path);
}

void IContext::Stop() {
    CompositeShutdown();
}

void IContext::Advance(float seconds, float unscaledSeconds) {
    (void)unscaledSeconds;
    CompositeAdvance(seconds);
}

IComposite* IContext::CreateComposite(const AppearanceRecord& request, uint32_t kind) {
    (void)kind;
    CompositeAppearanceData appearance;
    appearance.raceToken = request.raceToken;
    IComposite* composite = CompositeCreateFromAppearance(appearance, 0, nullptr, 0);
    if (!composite)
        return nullptr;
    for (uint32_t type = 0; type < COMPOSITE_TYPES; ++type)
        if (request.entries[type]) {
            const CompositeColor neutral[COMPOSITE_COLOR_CHANNELS] = {
                COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL, COMPOSITE_COLOR_NEUTRAL};
            composite->SetComponent(request.entries[type], neutral);
        }
    return composite;
}

}  // namespace Composite

namespace {

TContextSlot<Composite::IContext> s_slot;

}  // namespace

Composite::IContext* CompositeContext() {
    return s_slot.Get();
}

void CompositeContextSet(Composite::IContext* context) {
    s_slot.Set(context);
}
