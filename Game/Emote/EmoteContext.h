#pragma once
// The emote module: the table of the two timing values an emote takes on a
// character model. The context lives in module slot 22; the table is
// process-wide, loaded once under one lock and read without it.

#include "Core/Basics/Types.h"
#include "Game/Emote/EmoteManager.h"

// The timing values of an emote without a record for the model.
constexpr float EMOTE_DEFAULT_TIMING = 0.25f;

namespace Emote {

using EmoteRecord = PackEmoteTimingV2;

class IContext {
public:
    virtual ~IContext() = default;
    // Loads the shared table once; true when it is loaded.
    virtual bool Load() = 0;
    // The record of an emote token for a model file id, or null.
    virtual const EmoteRecord* FindEmoteRecord(uint32_t tokenLow, uint32_t tokenHigh, uint32_t modelFileId) = 0;
    virtual uint32_t Query(uint32_t a, uint32_t b) = 0;
};

class CContext final : public IContext {
public:
    bool Load() override;
    const EmoteRecord* FindEmoteRecord(uint32_t tokenLow, uint32_t tokenHigh, uint32_t modelFileId) override;
    uint32_t Query(uint32_t, uint32_t) override { return 0; }
};

}  // namespace Emote

// The context of module slot 22, or the one a test installed.
Emote::IContext* EmoteContext();
// Installs a context in place of the slot's (null: the slot's again).
void EmoteContextSet(Emote::IContext* context);
