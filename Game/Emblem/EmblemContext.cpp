#include "Game/Emblem/EmblemContext.h"

#include "Core/Common/ContextSlot.h"

namespace {

TContextSlot<Emblem::IContext> s_slot;

}  // namespace

Emblem::IContext* EmblemContext() {
    return s_slot.Get();
}

void EmblemContextSet(Emblem::IContext* context) {
    s_slot.Set(context);
}

void EmblemApplyToModel(const uint8_t guildId[16], NModel::CModel* model) {
    if (!guildId || !model)
        return;
    for (uint32_t i = 0; i < 16; ++i) {
        if (guildId[i]) {
            EmblemContext()->ApplyToModel(guildId, model);
            return;
        }
    }
}
