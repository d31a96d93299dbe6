/*
 * Declares a bar frame and the special skill frame it shows as a child, both of which listen to a
 * character's kennel. Each is handed its character through SetCharacter and then follows the pet
 * through the IKennelNotify callbacks it overrides. Both hold plain character and kennel pointers
 * that start out null, and OnKennelDestroyed reports the end of a kennel they may still point to.
 */
#pragma once
// The pet skill bar of a character with a dedera pet: buttons that open
// the kennel, send the pet to attack, summon or swap it and switch its
// behaviour mode, the swap cooldown, and the pet's special skill.

#include "Core/Basics/Types.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharKennel.h"
#include "Game/Ui/Widgets/Skill/SkillImage.h"

struct FrameLayoutRec;

namespace Ui {
namespace Skillbar {

// These values are the child codes passed to FrameGetChild, so renumbering one changes which child
// a lookup finds.
enum : int32_t {
    PET_BAR_CHILD_KENNEL = 0,
    PET_BAR_CHILD_ATTACK = 1,
    PET_BAR_CHILD_SUMMON = 2,
    PET_BAR_CHILD_MODE = 3,
    PET_BAR_CHILD_SWAP = 4,
    PET_BAR_CHILD_COOLDOWN = 5,
    PET_BAR_CHILD_SPECIAL = 6,
};
// The parameter is an ICharacter pointer, and null is accepted: it takes the character away from
// the bar.
constexpr uint32_t PET_BAR_MSG_SET_CHARACTER = 71;
constexpr uint32_t PET_SLOT_NONE = 4;
constexpr uint32_t PET_MODES = 2;
constexpr uint32_t PET_SPECIAL_SLOT = 11;

class CSkillbarPetFrame final : public TCtlInstance<CSkillbarPetFrame>, public CharClient::IKennelNotify {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void SetCharacter(CharClient::ICharacter* character);
    void Refresh();

    // IKennelNotify
    void OnPetActivated(CharClient::IKennel* kennel, uint32_t slot) override;
    void OnPetSlotChanged(CharClient::IKennel* kennel, uint32_t slot) override;
    void OnPetDeactivated(CharClient::IKennel* kennel, uint32_t previousSlot) override;
    void OnPetModeChanged(CharClient::IKennel* kennel) override;
    void OnKennelDestroyed(CharClient::IKennel* kennel) override;

private:
    void SetModeArt();
    void OnChildClicked(int32_t childCode);
    void Layout(const FrameLayoutRec& rec);
    void UpdateSwap();
    void LeaveKennel();

    CharClient::ICharacter* m_character = nullptr;
    // Kept apart from m_character because a character can exist without a kennel, and a kennel can
    // be destroyed while its character stays.
    CharClient::IKennel* m_kennel = nullptr;
};

class ISkillbarPetSpecialSkillFrame {
public:
    virtual void SetCharacter(CharClient::ICharacter* character) = 0;

protected:
    // Protected and not virtual, so code holding just this interface can't delete the frame
    // through it.
    ~ISkillbarPetSpecialSkillFrame() = default;
};

// Registers for kennel notifications in its own right and overrides activation, deactivation and
// destruction. Slot and mode changes are overridden by the bar alone.
class CSkillbarPetSpecialSkillFrame final : public TFrame<CSkillbarPetSpecialSkillFrame, ISkillbarPetSpecialSkillFrame>,
                                            public CharClient::IKennelNotify,
                                            public ISkillImageNotify {
public:
    void SetCharacter(CharClient::ICharacter* character) override;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void Refresh();
    const Content::CSkillDef* GetSkill() const { return m_skillDef; }

    // IKennelNotify
    void OnPetActivated(CharClient::IKennel* kennel, uint32_t slot) override;
    void OnPetDeactivated(CharClient::IKennel* kennel, uint32_t previousSlot) override;
    void OnKennelDestroyed(CharClient::IKennel* kennel) override;
    // ISkillImageNotify
    void OnSkillImageFlip() override {}

private:
    SkillImage::CSkillImage* Image() const;
    void Press(bool down);
    void Hover(bool inside);

    CharClient::ICharacter* m_character = nullptr;
    CharClient::IKennel* m_kennel = nullptr;
    // Null until a skill has been found, so callers of GetSkill have to allow for null.
    const Content::CSkillDef* m_skillDef = nullptr;
};

}  // namespace Skillbar
}  // namespace Ui
