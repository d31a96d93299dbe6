#pragma once
// The trait slots along a trait line: a minor slot shows a minor trait the
// points in the line earn; a major slot is the place of a major trait the
// player picks from a list once the line has the points for it.

#include "Core/Basics/SpringDamper.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharTraitMgr.h"
#include "Game/Ui/Widgets/Trait/TraitSelect.h"

struct FrameLayoutRec;

namespace Content {
struct CProfessionTraitLine;
struct CTraitDef;
}  // namespace Content

namespace Ui {

enum : int32_t {
    TRAIT_SLOT_MINOR_CHILD_TOOLTIP = 0,
    TRAIT_SLOT_MINOR_CHILD_IMAGE = 1,
    TRAIT_SLOT_MAJOR_CHILD_BUTTON = 0,
    TRAIT_SLOT_MAJOR_CHILD_IMAGE = 1,
    TRAIT_SLOT_MAJOR_CHILD_SELECT = 2,
    TRAIT_SLOT_MAJOR_CHILD_TOOLTIP = 3,
};

// The points at which a slot opens: the first p up to the tier-3 cap at
// which the count reaches index + 1; 0 when none.
uint32_t ChtrSlotUnlockPoint(bool major, uint32_t index);
// The coded name of a trait line type; a type above 64 names type 0.
const wchar* ChtrLineName(uint32_t lineType);
// Whether a point (slot coordinates) lies inside a major slot's diamond.
bool ChtrMajorSlotHit(float x, float y, float width, float height);

namespace CharacterTraits {

class ITraitSlotMinor {
public:
    virtual void SetTrait(const Content::CProfessionTraitLine* traitLine, int32_t minorTraitIndex,
                          CharClient::ICharacter* character) = 0;

protected:
    ~ITraitSlotMinor() = default;
};

class CTraitSlotMinor final : public TFrame<CTraitSlotMinor, ITraitSlotMinor>, public CharClient::ITraitMgrNotify {
public:
    void SetTrait(const Content::CProfessionTraitLine* traitLine, int32_t minorTraitIndex,
                  CharClient::ICharacter* character) override;

    void Create(const FrameParam* createParam);
    void Teardown() { SetTrait(nullptr, -1, nullptr); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1) const;

    // ITraitMgrNotify
    void OnLinePointsChanged(CharClient::CTraitMgr* mgr, uint32_t lineKey) override;
    void OnTraitMgrDestroy(CharClient::CTraitMgr* mgr) override;

private:
    void UpdateState() const;
    void UpdateTooltip();

    CharClient::ICharacter* m_character = nullptr;
    int32_t m_minorTraitIndex = -1;
    const Content::CProfessionTraitLine* m_traitLine = nullptr;
    CharClient::CTraitMgr* m_traitMgr = nullptr;
    bool m_mouseOver = false;
};

}  // namespace CharacterTraits

class ITraitSlotMajor {
public:
    virtual void SetTrait(CharClient::ICharacter* character, const Content::CProfessionTraitLine* traitLine,
                          int32_t majorTraitIndex) = 0;

protected:
    ~ITraitSlotMajor() = default;
};

class CTraitSlotMajor final : public TFrame<CTraitSlotMajor, ITraitSlotMajor>,
                              public CharClient::ICharacterNotify,
                              public CharClient::ITraitMgrNotify,
                              public ITraitSelectNotify {
public:
    void SetTrait(CharClient::ICharacter* character, const Content::CProfessionTraitLine* traitLine,
                  int32_t majorTraitIndex) override;

    void Create(const FrameParam* createParam);
    void Teardown() { SetTrait(nullptr, nullptr, -1); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1) const;

    bool IsLocked() const;
    float GetOpacity() const { return m_opacity.m_value; }

    // ICharacterNotify
    void OnDestroy(CharClient::ICharacter* character) override;
    // The server-set state flag (IsFlag4) changed.
    void OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) override;
    // ITraitMgrNotify
    void OnLineTraitChanged(CharClient::CTraitMgr* mgr, uint32_t lineKey, uint32_t traitIndex) override;
    void OnLinePointsChanged(CharClient::CTraitMgr* mgr, uint32_t lineKey) override;
    void OnTraitMgrDestroy(CharClient::CTraitMgr* mgr) override;
    // ITraitSelectNotify
    void OnTraitSelected(FrameId selectFrame, const Content::CTraitDef* trait, uint32_t value) override;

private:
    void Build();
    void ShowChosenTrait();
    void UpdateState();
    void UpdateTooltip();
    void ToggleSelect();
    void Layout(const FrameLayoutRec& rec) const;

    CharClient::ICharacter* m_character = nullptr;
    int32_t m_majorTraitIndex = -1;
    CSpringDamper m_opacity = {1.0f, 0.0f, 0.0f, 0.0f};
    const Content::CProfessionTraitLine* m_traitLine = nullptr;
    CharClient::CTraitMgr* m_traitMgr = nullptr;
    bool m_mouseOver = false;
};

}  // namespace Ui

int32_t ChtrTraitSlotMinorProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t ChtrTraitSlotMajorProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
