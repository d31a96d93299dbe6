#pragma once
// The gameplay cursor: once a frame, the cursor over the world says what a
// click would do (attack, talk, loot, use, place a ground-targeted skill).

#include "Engine/Frame/Frame.h"

namespace Agent {
class IAgent;
}

namespace Ui::Gameplay {

// A cursor choice: the art file and hot spot, the frame's default cursor,
// or no change.
struct CursorChoice {
    enum EKind : uint32_t { KEEP, DEFAULT, ART };
    EKind kind;
    uint32_t art;
    int32_t hotX;
    int32_t hotY;
    bool operator==(const CursorChoice&) const = default;
};

class CCursor {
public:
    void Init(FrameId frameId);
    void Update(bool targetingActive, bool targetingValid);
    static CursorChoice Choose(bool targetingActive, bool targetingValid);

private:
    FrameId m_frameId = 0;
};

}  // namespace Ui::Gameplay
