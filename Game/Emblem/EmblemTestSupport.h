/*
 * Implements Emblem::IContext with stubs that return null or do nothing and keep no state, so a
 * derived fake needs to write only the calls its test looks at, and calls may come in any order.
 */
#pragma once
// For tests: an emblem module that builds nothing and knows no image; tests
// override what they need.

#include "Game/Emblem/EmblemContext.h"

namespace EmblemTest {

class CIdleContext : public Emblem::IContext {
public:
    void Update(uint32_t) override {}
    const Content::CColorPaletteDef* GetColorPaletteDef() override { return nullptr; }
    // Null counts as no emblem, so EmblemApplyToModel falls back to its transparent texture. An
    // override that returns a texture must add a reference, because the loader code releases one.
    CIGrTexture* AcquireTexture(const Content::CEmblemImage*, const Content::CEmblemImage*, Emblem::ColorRefs,
                                uint32_t) override {
        return nullptr;
    }
    CIGrTexture* CreateBackgroundTexture(const Content::CEmblemImage*, Emblem::ColorRefs, uint32_t) override {
        return nullptr;
    }
    CIGrTexture* CreateForegroundTexture(const Content::CEmblemImage*, Emblem::ColorRefs, uint32_t) override {
        return nullptr;
    }
    void ReleaseAll() override {}
    void Shutdown() override {}
    const Content::CEmblemImage* GetBackgroundById(uint16_t) override { return nullptr; }
    const Content::CEmblemImageListDef* GetBackgroundListDef() override { return nullptr; }
    const Content::CEmblemImage* GetForegroundById(uint16_t) override { return nullptr; }
    const Content::CEmblemImageListDef* GetForegroundListDef() override { return nullptr; }
};

}  // namespace EmblemTest
