/*
 * Declares the state machine and its data. Init must run first: it supplies the scene frame and
 * the code ranges that the other calls build on. From then on the owner forwards timers to OnTimer
 * and rectangles to Layout, while the character drives the rest through the ICharacterNotify
 * overrides. Those overrides and OnTimer change m_state only through the private MoveTo.
 */
#pragma once
// The downed manager: while the controlled character is downed, dead or in
// profession state 5, a screen effect fades in and the downed widgets show
// at the bottom centre, driven by a small state machine.

#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/Frame.h"
#include "Game/Char/CharNotify.h"

namespace CharClient {
class CCharacter;
}

namespace Ui::Gameplay {

// MoveTo packs two of these values into one decimal number, so each must stay a single digit.
enum EDownedState : uint32_t {
    UI_STATE_NORMAL = 0,
    UI_STATE_GOING_DOWNED = 1,
    UI_STATE_DOWNED = 2,
    UI_STATE_DEAD = 3,
    UI_STATE_PROFESSION = 5,
    UI_STATE_UNINITIALIZED = 6,
};

// The screen effect calls; tests record them.
struct DownedEffects {
    void (*setColors)(const uint8_t tint[3], const uint8_t key[3], float a, float b, float c);
    void (*fadeIn)(float seconds);
    void (*fadeOut)(float seconds);
};

class CDownedManager final : public CharClient::ICharacterNotify {
public:
    // Size that Init demands of the child and layer ranges; it must not drop below WIDGETS.
    static constexpr uint32_t CHILDREN = 7;
    static constexpr uint32_t TIMERS = 3;
    // The values serve as child code offsets, layer offsets, table indices and bit numbers.
    // WIDGETS is the count and must stay last.
    enum EWidget : uint32_t { BANNER, HEALTH_BAR, LIFE_FORCE_BAR, RALLY, RALLY_BANNER, SKILLBAR, WIDGETS };

    CDownedManager() = default;
    ~CDownedManager();
    // The character holds this object's address as its listener, so a copy would not be registered
    // and its destructor would still try to unregister.
    CDownedManager(const CDownedManager&) = delete;
    CDownedManager& operator=(const CDownedManager&) = delete;

    void Init(FrameId sceneFrameId, uint32_t childFirst, uint32_t childTerm, uint32_t layerFirst, uint32_t layerTerm,
              uint32_t timerFirst, uint32_t timerTerm);
    int32_t OnTimer(uint32_t timerId);
    void Layout(const RectF& rect);
    uint32_t GetState() const { return m_state; }
    FrameId Widget(EWidget widget) const;
    static void SetEffectsForTest(const DownedEffects* effects);

    // CharClient::ICharacterNotify
    void OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t kind) override;
    void OnProfessionStateChanged(CharClient::ICharacter* character, uint32_t previousState) override;
    void OnDestroy(CharClient::ICharacter* character) override;

private:
    enum EEffect { EFFECT_DEAD, EFFECT_DOWNED, EFFECT_PROFESSION };
    bool IsListened(CharClient::ICharacter* character) const;
    void MoveTo(uint32_t state);
    void EnterUnlisted(uint32_t from, uint32_t state);
    void Effect(EEffect effect);
    void Revert();
    void Show(EWidget widget, bool atOnce);
    void Hide(EWidget widget);

    uint32_t m_childFirst = 0;
    // Not owned. Null without a controlled character and again after OnDestroy.
    CharClient::CCharacter* m_controlledCharacter = nullptr;
    uint32_t m_layerFirst = 0;
    FrameId m_sceneFrameId = 0;
    // Differs from every state Init can choose, so the first MoveTo is never taken for a repeat.
    uint32_t m_state = UI_STATE_UNINITIALIZED;
    uint32_t m_timerFirst = 0;
};

}  // namespace Ui::Gameplay
