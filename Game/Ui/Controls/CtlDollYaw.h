#pragma once
// The doll yaw control: an invisible frame over a character preview that
// turns horizontal mouse drags into a yaw angle in degrees, kept within
// (-360, 360). The owning scene reads the yaw each frame and turns its
// model; the control draws nothing and notifies nobody.

#include "Engine/Controls/CtlInstance.h"

namespace Ui {

class IDollYawControl {
public:
    virtual void ResetYaw() = 0;
    virtual float GetYaw() const = 0;

protected:
    ~IDollYawControl() = default;
};

// Degrees of yaw per unit of horizontal drag.
constexpr float DOLL_YAW_PER_DRAG = 0.25f;

// One step of the wrap: 360 or more loses 360, else -360 or less gains 360.
float DollYawWrap(float yaw);

class CDollYawControl final : public TFrame<CDollYawControl, IDollYawControl> {
public:
    void ResetYaw() override { m_yaw = 0.0f; }
    float GetYaw() const override { return m_yaw; }

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

private:
    float m_yaw = 0.0f;
};

}  // namespace Ui

int32_t DollYawControlProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
