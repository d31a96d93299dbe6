#pragma once
// Two HUD widgets of large-scale PvP maps: the score timer, shown in the
// last minute before each score pulse, and the supply counter, the supply
// the player carries. Both fade and publish an anchor point for hints.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharInventory.h"
#include "Game/Ui/Widgets/Pvp/PvpFade.h"

namespace Ui {

class ITvtScoreTimer {
protected:
    ~ITvtScoreTimer() = default;
};
class ITvtPlayerSupplyCounter {
protected:
    ~ITvtPlayerSupplyCounter() = default;
};

namespace Tvt {

constexpr uint32_t TVT_ANCHOR_SCORE_TIMER = 52;
constexpr uint32_t TVT_ANCHOR_SUPPLY_COUNTER = 53;
constexpr uint32_t TVT_TEXT_TIMER_CAPTION = 47009;
constexpr uint32_t TVT_TEXT_TIMER = 49119;
constexpr uint32_t TVT_TEXT_SUPPLY = 48765;
// The score timer is shown while 500 < t <= 60500 ms remain to the pulse.
constexpr uint32_t TVT_TIMER_SHOW_FIRST_MS = 500;
constexpr uint32_t TVT_TIMER_SHOW_LAST_MS = 60500;

class CTvtScoreTimer final : public TFrame<CTvtScoreTimer, ITvtScoreTimer> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    const Pvp::CPvpFade& GetFade() const { return m_fade; }

private:
    void Advance(float dt);
    Pvp::CPvpFade m_fade;
};

class CTvtPlayerSupplyCounter final : public TFrame<CTvtPlayerSupplyCounter, ITvtPlayerSupplyCounter>,
                                      public CharClient::IInventoryNotify {
public:
    CTvtPlayerSupplyCounter();
    ~CTvtPlayerSupplyCounter();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    const Pvp::CPvpFade& GetFade() const { return m_fade; }

    // CharClient::IInventoryNotify
    void OnTvtSupplyChanged(CharClient::ICharacter* character, uint32_t supply) override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;

private:
    void Advance(float dt);
    Pvp::CPvpFade m_fade;
    CharClient::IInventory* m_inventory = nullptr;
};

}  // namespace Tvt
}  // namespace Ui
