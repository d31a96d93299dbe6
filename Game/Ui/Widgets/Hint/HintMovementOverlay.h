#pragma once
// The movement hint's overlay: key-cap labels for the four movement
// directions over the panel's picture, and the hint text naming the keys
// the player has bound.

#include "Engine/Controls/CtlInstance.h"

namespace Ui {

class IHintMovementOverlay {
protected:
    ~IHintMovementOverlay() = default;
};

namespace Hint {

constexpr uint32_t CHILD_HOTKEY_END = 3;
constexpr uint32_t HINT_MOVEMENT_NO_KEY = 47388;

struct MovementKey {
    uint32_t keyId;
    uint32_t defaultKey;
};
constexpr MovementKey HINT_MOVEMENT_KEYS[4] = {{201, 87}, {183, 65}, {199, 83}, {184, 68}};

class CHintMovementOverlay final : public TFrame<CHintMovementOverlay, IHintMovementOverlay> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    void SetKeyLabel(uint32_t index, const wchar* text);
};

}  // namespace Hint
}  // namespace Ui
