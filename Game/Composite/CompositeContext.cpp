/*
 * Carries the view's calls over to the composite module's free functions and keeps the installed
 * context in a slot. Start hands the module the path of its data file, Advance drives it and Stop
 * shuts it down. The creation methods return what the module made, so the reference it carries
 * passes on to the caller.
 */
#include "Game/Composite/CompositeContext.h"

#include "Core/Common/ContextSlot.h"
#include "Core/Platform/Common/Log.h"
#include "Services/File3/FileArchive.h"

namespace Composite {

void IContext::Start() {
    wchar path[FILE_ID_PATH_CHARS];
    // On failure the module is not started, and the caller learns of it from the log alone.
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

IComposite* IContext::CreateComposite(const CompositeAppearanceData& appearance, uint32_t kind) {
    (void)kind;
    return CompositeCreateFromAppearance(appearance, 0, nullptr, 0);
}

IComposite* IContext::CreateCharacterComposite(const CompositeAppearanceData& appearance, uint32_t flags,
                                               uint32_t priority) {
    IComposite* composite = CompositeCreateFromAppearance(appearance, flags, nullptr, 0);
    // The priority is applied after creation, as the factory call takes none; a null composite
    // goes straight back to the caller.
    if (composite)
        composite->SetPriority(priority);
    return composite;
}

IComposite* IContext::CreateCompositeFromTokens(uint64_t raceToken, uint64_t variantToken, uint64_t modelToken,
                                                uint32_t flags, uint32_t priority) {
    IComposite* composite = CompositeCreate(flags, nullptr, raceToken, variantToken, modelToken);
    if (composite)
        composite->SetPriority(priority);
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
