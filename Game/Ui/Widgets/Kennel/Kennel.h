#pragma once
// The pet kennel window: the page with the four pet slots as portrait
// buttons and the details of the pet that is out, the companion picker of
// a slot, the rename dialog of a pet and the notice of a newly unlocked
// companion. Every request goes to the owner's kennel; the widgets change
// when the kennel reports the change.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharKennel.h"
#include "Game/Char/CharNotify.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Common/GridSelect.h"
#include "Game/Ui/Widgets/Skill/SkillImage.h"

struct FrameLayoutRec;
struct FrameNotifyRec;

namespace Content {
struct CCompanionDef;
struct CSkillDef;
struct CSpeciesDef;
}  // namespace Content

namespace Ui::Kennel {

constexpr uint32_t KENNEL_DIALOG_RENAME = 38;
constexpr uint32_t KENNEL_DIALOG_UNLOCKED = 5;

// Species flags that say where a pet lives.
constexpr uint32_t KENNEL_SPECIES_AQUATIC = 0x2;
constexpr uint32_t KENNEL_SPECIES_TERRESTRIAL = 0x800000;

// Texts of a pet's kind: land and water, water only, land only.
constexpr uint32_t KENNEL_TEXT_KIND_BOTH = 142985;
constexpr uint32_t KENNEL_TEXT_KIND_AQUATIC = 143102;
constexpr uint32_t KENNEL_TEXT_KIND_LAND = 143094;
constexpr uint32_t KENNEL_TEXT_SPECIAL_SKILL = 143103;

constexpr uint32_t KENNEL_ART_EMPTY_PORTRAIT = 111417;
constexpr uint32_t KENNEL_ART_BACKGROUND = 110851;
constexpr uint32_t KENNEL_ART_ENTRY_HOVER = 356686;

// The kind text of a species' flags.
uint32_t KennelKindText(uint32_t speciesFlags);
// Whether a companion may sit in an equip slot: land slots 0 and 1 take
// land species, water slots 2 and 3 water species.
bool KennelSpeciesFitsSlot(uint32_t speciesFlags, uint32_t equipSlot);
// The species of a companion; null (logged) when it has none.
const Content::CSpeciesDef* KennelSpeciesOf(const Content::CCompanionDef* companion);

// The page children.
enum : int32_t {
    KENNEL_CHILD_DETAILS = 5,
};

class CDialogFrame final : public TCtlInstance<CDialogFrame>, public CharClient::IKennelNotify, public CDialogBase {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        if (hdr.msgId == FRAME_MSG_GET_OBJECT) {
            *p2.As<void*>() = ObjectFromHdr(hdr);
            return 0;
        }
        return TCtlInstance<CDialogFrame>::Proc(hdr, p1, p2);
    }
    CDialogFrame() : CDialogBase(DIALOG_KENNEL) {}
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetCharacter(CharClient::ICharacter* character);
    CharClient::ICharacter* GetCharacter() const { return m_character; }

    void OnPetActivated(CharClient::IKennel* kennel, uint32_t slot) override;
    void OnPetSlotChanged(CharClient::IKennel* kennel, uint32_t slot) override;
    void OnPetDeactivated(CharClient::IKennel* kennel, uint32_t previousSlot) override;
    void OnKennelDestroyed(CharClient::IKennel* kennel) override;

private:
    bool Ours(CharClient::IKennel* kennel) const;
    void Update();
    void Layout(const FrameLayoutRec& rec);

    CharClient::ICharacter* m_character = nullptr;
};

// Control message 71 of the page: the owner (ICharacter*).
constexpr uint32_t KENNEL_MSG_SET_CHARACTER = 71;

class ISkillDisplayFrame {
public:
    virtual void SetSkill(const Content::CSkillDef* skill) = 0;
    virtual void SetSize(float size) = 0;

protected:
    ~ISkillDisplayFrame() = default;
};

// A skill icon at a chosen size with the skill tooltip (child 1) while the
// pointer is over it.
class CSkillDisplayFrame final : public TFrame<CSkillDisplayFrame, ISkillDisplayFrame>, public ISkillImageNotify {
public:
    void SetSkill(const Content::CSkillDef* skill) override;
    void SetSize(float size) override;
    void OnSkillImageFlip() override {}

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    const Content::CSkillDef* GetSkill() const { return m_skill; }
    float GetSize() const { return m_size; }

private:
    const Content::CSkillDef* m_skill = nullptr;
    float m_size = 48.0f;
};

class IKennelAttributeStat {
protected:
    ~IKennelAttributeStat() = default;
};

struct KennelAttributeStatParams {
    CharClient::ICoreStats* coreStats;
    uintptr_t attribute;
};

// One attribute's name (child 0) and effective value (child 1).
class CKennelAttributeStat final : public TFrame<CKennelAttributeStat, IKennelAttributeStat>,
                                   public CharClient::ICoreStatsNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    uint32_t GetAttribute() const { return m_attribute; }

    void OnEffectiveAttributeChanged(CharClient::ICharacter* character, uint32_t attribute,
                                     uint32_t previous) override;
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override;

private:
    void Refresh();

    CharClient::ICoreStats* m_coreStats = nullptr;
    uint32_t m_attribute = 0;
};

enum : int32_t {
    PET_DETAILS_CHILD_RENAME = 0,
    PET_DETAILS_CHILD_NAME = 1,
    PET_DETAILS_CHILD_DIVIDER = 2,
    PET_DETAILS_CHILD_PORTRAIT = 3,
    PET_DETAILS_CHILD_KIND = 4,
    PET_DETAILS_CHILD_LEVEL = 5,
    PET_DETAILS_CHILD_CHARM = 6,
    PET_DETAILS_CHILD_HEADING = 7,
    PET_DETAILS_CHILD_FIRST_ATTRIBUTE = 10,
    PET_DETAILS_CHILD_FIRST_SKILL = 18,
};
constexpr uint32_t PET_DETAILS_ATTRIBUTES = 7;
constexpr uint32_t PET_DETAILS_SKILLS = 4;

// The active pet: name with a rename button, portrait, kind, level, the
// seven attributes, where it was charmed and its four skills.
class CKennelPetDetailsFrame final : public TCtlInstance<CKennelPetDetailsFrame>,
                                     public CharClient::ICharacterNotify,
                                     public CharClient::ICoreStatsNotify {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        if (hdr.msgId == FRAME_MSG_GET_OBJECT) {
            *p2.As<void*>() = ObjectFromHdr(hdr);
            return 0;
        }
        return TCtlInstance<CKennelPetDetailsFrame>::Proc(hdr, p1, p2);
    }
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    CharClient::ICharacter* GetCharacter() const { return m_character; }

    void OnNameChanged(CharClient::ICharacter* character) override;
    void OnEffectiveAttributeChanged(CharClient::ICharacter* character, uint32_t attribute,
                                     uint32_t previous) override;
    void OnEffectiveLevelChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override;

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    CharClient::CKennel* MasterKennel() const;
    void Refresh();
    void Layout(const FrameLayoutRec& rec);

    CharClient::ICharacter* m_character = nullptr;
    CharClient::CCoreStats* m_coreStats = nullptr;
};

class IPetCompanionSelectNotify {
public:
    virtual void OnCompanionChosen(FrameId picker, const Content::CCompanionDef* companion) = 0;

protected:
    ~IPetCompanionSelectNotify() = default;
};

class IPetCompanionEntry {
protected:
    ~IPetCompanionEntry() = default;
};

enum : int32_t {
    COMPANION_ENTRY_CHILD_PORTRAIT = 0,
    COMPANION_ENTRY_CHILD_OVERLAY = 1,
    COMPANION_ENTRY_CHILD_TOOLTIP = 2,
};

// One companion of the picker: its portrait, darkened while locked, with a
// hover overlay and a tooltip.
class CPetCompanionEntry final : public TFrame<CPetCompanionEntry, IPetCompanionEntry> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void Set(const Content::CCompanionDef* companion, bool highlighted, bool locked);
    const Content::CCompanionDef* GetCompanion() const { return m_companion; }
    bool IsHighlighted() const { return m_highlighted; }
    bool IsLocked() const { return m_locked; }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void ShowTooltip();

    const Content::CCompanionDef* m_companion = nullptr;
    bool m_highlighted = false;
    bool m_locked = false;
};

class IPetCompanionSelect {
public:
    virtual void AddCompanion(const Content::CCompanionDef* companion, bool highlighted, bool locked,
                              bool selected) = 0;
    virtual void SetTitle(const wchar* codedText) = 0;

protected:
    ~IPetCompanionSelect() = default;
};

// The picker over the grid select (look 1); the create parameter is the
// owner's IPetCompanionSelectNotify.
class CPetCompanionSelect final
    : public TGridSelectOwner<CPetCompanionSelect, IPetCompanionSelect, CPetCompanionEntry> {
public:
    void Create(const FrameParam* createParam);
    void AddCompanion(const Content::CCompanionDef* companion, bool highlighted, bool locked, bool selected) override;
    void SetTitle(const wchar* codedText) override { TGridSelectOwner::SetTitle(codedText); }
    void OnGridItemSelected(FrameId gridFrame, uint32_t entryCode) override;
};

class IKennelPetPortraitButtonFrame {
public:
    virtual void SetPet(const Content::CCompanionDef* companion, bool highlighted) = 0;
    virtual void SetEquipSlot(uint32_t equipSlot) = 0;

protected:
    ~IKennelPetPortraitButtonFrame() = default;
};

enum : int32_t {
    PORTRAIT_CHILD_IMAGE = 0,
    PORTRAIT_CHILD_CHOOSE = 2,
    PORTRAIT_CHILD_PICKER = 3,
};

// One equip slot's portrait with the "Choose a new pet" button above it.
class CKennelPetPortraitButtonFrame final
    : public TFrame<CKennelPetPortraitButtonFrame, IKennelPetPortraitButtonFrame>,
      public IPetCompanionSelectNotify {
public:
    void SetPet(const Content::CCompanionDef* companion, bool highlighted) override;
    void SetEquipSlot(uint32_t equipSlot) override { m_equipSlot = equipSlot; }
    void OnCompanionChosen(FrameId picker, const Content::CCompanionDef* companion) override;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    const Content::CCompanionDef* GetCompanion() const { return m_companion; }
    bool IsHighlighted() const { return m_highlighted; }
    uint32_t GetEquipSlot() const { return m_equipSlot; }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void Refresh();
    void OpenPicker();

    const Content::CCompanionDef* m_companion = nullptr;
    uint32_t m_equipSlot = CharClient::CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS;
    bool m_highlighted = false;
};

enum : int32_t {
    RENAME_CHILD_NAME = 0,
    RENAME_CHILD_SEND = 1,
};
// The longest pet name the dialog sends, in characters.
constexpr uint32_t PET_RENAME_NAME_CHARS = 20;

// The rename dialog of the pet in one equip slot; the page parameter points
// to the equip slot.
class CPetRenameFrame final : public TCtlInstance<CPetRenameFrame>, public CharClient::IKennelNotify, public CDialogBase {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        if (hdr.msgId == FRAME_MSG_GET_OBJECT) {
            *p2.As<void*>() = ObjectFromHdr(hdr);
            return 0;
        }
        return TCtlInstance<CPetRenameFrame>::Proc(hdr, p1, p2);
    }
    CPetRenameFrame() : CDialogBase(KENNEL_DIALOG_RENAME) {}
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    uint32_t GetEquipSlot() const { return m_equipSlot; }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    bool HasName() const;
    void UpdateButton();
    void Send();
    void ChildNotify(const FrameNotifyRec& rec);

    uint32_t m_equipSlot = CharClient::CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS;
};

enum : int32_t {
    UNLOCKED_CHILD_SPECIES = 0,
    UNLOCKED_CHILD_DIVIDER = 1,
    UNLOCKED_CHILD_PORTRAIT = 2,
    UNLOCKED_CHILD_KIND = 3,
    UNLOCKED_CHILD_SPECIAL = 4,
    UNLOCKED_CHILD_FIRST_SKILL = 5,
    UNLOCKED_CHILD_DESCRIPTION = 9,
    UNLOCKED_CHILD_QUESTION = 10,
    UNLOCKED_CHILD_EQUIP = 11,
    UNLOCKED_CHILD_CLOSE = 12,
};

// The notice of a newly unlocked companion, asking whether to equip it now.
class CCompanionUnlockedFrame final : public TCtlInstance<CCompanionUnlockedFrame>, public CDialogBase {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        if (hdr.msgId == FRAME_MSG_GET_OBJECT) {
            *p2.As<void*>() = ObjectFromHdr(hdr);
            return 0;
        }
        return TCtlInstance<CCompanionUnlockedFrame>::Proc(hdr, p1, p2);
    }
    CCompanionUnlockedFrame() : CDialogBase(KENNEL_DIALOG_UNLOCKED) {}
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetCompanion(const Content::CCompanionDef* companion);
    const Content::CCompanionDef* GetCompanion() const { return m_companionDef; }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void Refresh();
    void Layout(const FrameLayoutRec& rec);

    const Content::CCompanionDef* m_companionDef = nullptr;
};

// Control message 71 of the notice: the companion (const CCompanionDef*).
constexpr uint32_t COMPANION_UNLOCKED_MSG_SET = 71;

}  // namespace Ui::Kennel
