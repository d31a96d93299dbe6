#pragma once
// Test support: a composite that does nothing, ready at once and without a
// model; a test's fake overrides what it records.

#include "Game/Composite/CpsComposite.h"

#include <cstdint>

namespace Composite {

class CStubComposite : public IComposite {
public:
    void AddRef() override {}
    void Release() override {}
    NModel::CModel* GetModel() override { return nullptr; }
    uint64_t GetRaceToken() const override { return 0; }
    bool IsReady() const override { return true; }
    bool IsLoading() const override { return false; }
    void AddPart(uint64_t, const DyeColor*) override {}
    void GetAppearance(AppearanceRecord* out) const override { *out = {}; }
    void SetModelFlag(uint32_t, bool) override {}
    void AttachToScene(CIGrScene*) override {}
    void PlayAnimation(uint64_t, uint32_t, float) override {}
    bool GetBonePosition(uint64_t, Vec3*) const override { return false; }
    float GetValue(uint64_t, float fallback) const override { return fallback; }
    void SetWorldScale(float) override {}
    void SetOpacity(float) override {}
    void Update() override {}
};

}  // namespace Composite
