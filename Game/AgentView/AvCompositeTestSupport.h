#pragma once
// Test support: a composite whose model is a real engine model the test
// hands it; it records the parts added and its one observer.

#include "Game/Composite/CpsStubCompositeTestSupport.h"

#include <cstdint>
#include <vector>

namespace AvTest {

class CEngineComposite : public Composite::CStubComposite {
public:
    explicit CEngineComposite(NModel::CModel* engineModel) : model(engineModel) {}
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    NModel::CModel* GetModel() override { return model; }
    uint64_t GetRaceToken() const override { return race; }
    bool IsReady() const override { return ready; }
    void AddNotify(Composite::ICompositeNotify* notify) override { listener = notify; }
    void RemoveNotify(Composite::ICompositeNotify* notify) override {
        if (listener == notify)
            listener = nullptr;
    }
    bool IsLoading() const override { return !ready; }
    void AddPart(uint64_t part, const Composite::DyeColor*) override { parts.push_back(part); }

    NModel::CModel* model;
    uint64_t race = 0;
    bool ready = false;
    int refs = 1;
    std::vector<uint64_t> parts;
    Composite::ICompositeNotify* listener = nullptr;
};

}  // namespace AvTest
