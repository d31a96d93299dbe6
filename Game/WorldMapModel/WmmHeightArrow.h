#pragma once
// The height arrow beside a marker or resource node icon: shown when the
// thing lies well above or below the controlled character, turned round
// when it lies below; rechecked every 500 ms.

#include "Core/Basics/Vector.h"
#include "Engine/Agent/AgentTimer.h"
#include "Game/WorldMapModel/WmmObject.h"

namespace WorldMapModel {

// What an arrow asks of its target.
class IHeightArrowObject {
public:
    virtual ~IHeightArrowObject() = default;
    virtual uint32_t GetCoordType() const = 0;
    virtual void GetSize(float out[2], Renderer* renderer) = 0;
    virtual void GetPosition(float out[2], Renderer* renderer) = 0;
    virtual Vec3 GetPosition3D() = 0;
    virtual float GetRotation(Renderer* renderer) = 0;
    virtual float GetScale(Renderer* renderer) = 0;
};

class CWorldMapHeightArrow final : public Agent::CAgentTimer, public IWorldMapObject {
public:
    static constexpr uint32_t CHECK_MS = 500;
    static constexpr uint32_t STATE_UNSET = 3;

    explicit CWorldMapHeightArrow(IHeightArrowObject* target);
    ~CWorldMapHeightArrow() override;
    uint32_t GetState() const { return m_state; }
    void UpdateState();

    void OnTimer() override;
    uint32_t GetCoordType() const override { return m_target->GetCoordType(); }
    CIGrModel* GetGrModel(Renderer* renderer) override;
    void GetPosition(float out[2], Renderer* renderer) override;
    float GetRotation(Renderer* renderer) override;
    float GetScale(Renderer* renderer) override { return m_target->GetScale(renderer); }

private:
    CIGrModel* m_model;
    IHeightArrowObject* m_target;
    uint32_t m_state = STATE_UNSET;
};

}  // namespace WorldMapModel
