#pragma once
// The profession panel beside the main skill bar: one child, the frame of
// the controlled character's profession, rebuilt when the agent, the
// profession or a panel-hiding transformation changes. The profession
// frames with skill slots place the character's profession slots.

#include "Core/Basics/Ref.h"
#include "Core/Basics/SpringDamper.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharProfession.h"
#include "Game/Char/CharTransformation.h"

struct FrameLayoutRec;

namespace Ui {
namespace AgentStatus {

constexpr uint32_t PROFESSION_MSG_SET_AGENT = 71;
constexpr float PROFESSION_PANEL_WIDTH = 256.0f;
constexpr float PROFESSION_PANEL_HEIGHT = 64.0f;
// A transformation with this flag hides the panel.
constexpr uint32_t PROFESSION_TRANSFORMATION_HIDES = 0x8;

// The frame procedure of a profession's frame, or null for none.
FrameProc SelectProfessionFrameProc(Agent::IAgent* agent);

class CProfessionFrame final : public TCtlInstance<CProfessionFrame>,
                               public CharClient::ITransformationMgrNotify,
                               public CharClient::ICoreStatsNotify {
public:
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void SetAgent(Agent::IAgent* agent);

    // CharClient::ITransformationMgrNotify
    void OnTransformationChanged(CharClient::CTransformationMgr* transformationMgr,
                                 const Content::CTransformationDef* previous) override;
    void OnTransformationMgrDestroyed(CharClient::CTransformationMgr* transformationMgr) override;
    // CharClient::ICoreStatsNotify
    void OnProfessionValueChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override;

private:
    void Refresh();
    void RegisterNotifies();
    void UnregisterNotifies();

    TRef<Agent::IAgent> m_agent;
    CharClient::CCharacter* m_character = nullptr;
};

// A profession frame that shows some of the profession slots 12..15 in a
// row of squares.
struct ProfessionSlotLayout {
    uint32_t profession;
    float side;
    uint32_t count;
    Vec2 centres[4];
    bool mouse;  // takes the mouse for its tooltips
};
const ProfessionSlotLayout* ProfessionSlotLayoutGet(uint32_t profession);

// The thief's initiative pips: the floor of the maximum, in the strip
// (45, 5)-(259, 26), the first floor(shown) of them full. A maximum of one
// pip puts it at the strip's left edge; none (or a broken maximum) draws
// nothing. Returns the number of pips written (at most max).
constexpr RectF PROFESSION_THIEF_STRIP = {45.0f, 5.0f, 259.0f, 26.0f};
uint32_t ProfessionThiefPips(float maximum, float shown, RectF* pips, bool* full, uint32_t max);

// The warrior's adrenaline bars: the emptied part (0 full to 1 empty) of
// bar i with f full bars and the fill p of the one being filled, and the
// bar frame's reveal for u usable bars.
constexpr uint32_t PROFESSION_WARRIOR_BARS = 3;
float ProfessionWarriorEmpty(uint32_t bar, uint32_t full, float fill);
float ProfessionWarriorFrameReveal(uint32_t usable);
// The alpha of a full bar's glow at the millisecond clock t.
uint32_t ProfessionWarriorGlowAlpha(uint32_t nowMs);

// A tooltip percentage, "%d%%" of the rounded value (negative or broken
// values read 0).
constexpr uint32_t PROFESSION_PERCENT_CHARS = 32;
void ProfessionPercentText(float percent, wchar (&out)[PROFESSION_PERCENT_CHARS]);

class CProfessionSlotsFrame : public TCtlInstance<CProfessionSlotsFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

private:
    CharClient::CProfession* Profession() const;
    void UpdateThief(float seconds);
    void BuildThiefContent() const;
    void UpdateNecro(float seconds);
    void BuildNecroContent() const;
    void BuildDiruzoContent() const;
    float DiruzoCell() const;
    void UpdateWarrior(float seconds);
    void BuildWarriorContent() const;
    void ShowTooltip() const;

    TRef<Agent::IAgent> m_agent;
    const ProfessionSlotLayout* m_layout = nullptr;
    CSpringDamper m_initiativeShown{1.0f, 0.0f, 0.0f, 0.0f};
    CSpringDamper m_lifeForceShown{0.1f, 0.0f, 0.0f, 0.0f};
    CSpringDamper m_barReveal[PROFESSION_WARRIOR_BARS] = {
        {0.1f, 0.0f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f, 0.0f}, {0.1f, 0.0f, 0.0f, 0.0f}};
    CSpringDamper m_barEmpty[PROFESSION_WARRIOR_BARS] = {
        {0.05f, 0.0f, 0.0f, 0.0f}, {0.05f, 0.0f, 0.0f, 0.0f}, {0.05f, 0.0f, 0.0f, 0.0f}};
};

// The diruzo's clone cells: n cells sharing a row 100 wide, the first a
// active; none for n = 0. Returns the number written (at most max).
uint32_t ProfessionDiruzoCells(uint32_t active, uint32_t n, RectF* cells, bool* on, uint32_t max);

// The necromancer's displayed life-force ratio's target: 0 without a
// maximum.
float ProfessionNecroRatio(float current, float maximum);

// The dedera's frame: the pet status host (child 0) and the pet skill bar
// (child 1), which rises 17 units while a pet status is shown.
constexpr uint32_t DEDERA_NO_PET_SLOT = 4;

class CProfessionDederaFrame : public TCtlInstance<CProfessionDederaFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

private:
    TRef<Agent::IAgent> m_agent;
    CSpringDamper m_petShown{0.2f, 0.0f, 0.0f, 0.0f};
};

// The raravaderudu's frame: one slot per available attunement (profession
// slots 12..15) in a row, the current attunement's slot grown to 48.
constexpr uint32_t ELEMENTAL_ATTUNEMENTS = 4;
constexpr float ELEMENTAL_SLOT_CURRENT = 48.0f;
constexpr float ELEMENTAL_SLOT_OTHER = 32.0f;

class CProfessionElementalFrame : public TCtlInstance<CProfessionElementalFrame>,
                                  public CharClient::IProfessionNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // CharClient::IProfessionNotify
    void OnProfessionStateChanged(CharClient::ICharacter* character, uint32_t previousState) override;
    void OnProfessionSignal(CharClient::ICharacter* character, uint32_t attunement) override;
    void OnProfessionDestroyed(CharClient::ICharacter* character) override;

private:
    void CreateAttunementSlot(uint32_t attunement);
    void Layout(const FrameLayoutRec& rec);

    TRef<Agent::IAgent> m_agent;
    CharClient::ICharacter* m_character = nullptr;
    bool m_isRegistered = false;
    CSpringDamper m_slotSize[ELEMENTAL_ATTUNEMENTS] = {
        {1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f, 0.0f}};
};

}  // namespace AgentStatus
}  // namespace Ui
