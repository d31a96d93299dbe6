#pragma once
// The downed-state bars: the character's health while downed, and the
// necromancer's life force with its profession skill slot. Both wipe in
// when created and destroy themselves at the end of a wipe-out or when
// their character goes away.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharComponents.h"
#include "Game/Char/CharNotify.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/Downed/DwnBanner.h"

struct FrameBuildContentRec;

namespace Ui::Downed {

enum : uint32_t {
    DOWNED_MSG_WIPE_IN = 71,
    DOWNED_MSG_GET_CHARACTER = 72,
};

// Whether the character's profession stands in the life-force state, in
// which the downed widgets show the necromancer's slot and skills.
bool DownedInLifeForceState(const CharClient::ICharacter* character);

// What the two bars share: the character, its listener registration and
// the wipe.
class CDownedBar : public CharClient::ICharacterNotify, public Ui::IWipeTransitionNotify {
public:
    void OnDestroy(CharClient::ICharacter* character) override;
    void OnWipeStateChanged(uint32_t) override {}
    void OnWipeTweenChanged(float, float) override;

protected:
    CDownedBar() = default;
    ~CDownedBar() = default;
    bool Begin(FrameId frame, const FrameParam* createParam);
    virtual void Unregister();
    void End();
    void RestoreReviveMarker();
    // Message 61: the wipe steps and the bar goes at the end of a wipe-out.
    void Step(float seconds);
    void Control(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    static int32_t BarNativeSize(FrameParam p1);
    // The four layers over the mapped art rect, filled to f.
    void DrawBar(const FrameBuildContentRec& rec, const uint32_t files[5], float f);

    FrameId m_frame = 0;
    CharClient::ICharacter* m_character = nullptr;
    uint32_t m_registered = 0;
    bool m_reviveMarkerRemoved = false;
    Ui::CWipeTransition m_wipe;
};

class CDownedHealthBarFrame final : public TCtlInstance<CDownedHealthBarFrame>,
                                    public CDownedBar,
                                    public CharClient::IHealthNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) { Control(hdr, p1, p2); }

    void OnHealthDelta(CharClient::ICharacter* character, float, uint32_t, const Content::CSkillDef*, Agent::IAgent*,
                       uint32_t) override;
    void OnHealthValueSet(CharClient::ICharacter* character, float) override;
    void OnHealthDestroyed(CharClient::ICharacter* character) override;
    void OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;

private:
    void Unregister() override;
};

}  // namespace Ui::Downed

int32_t DownedHealthBarProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
