#pragma once
// The trait selection flyout: a titled grid of trait images from which the
// player picks a trait; a locked trait cannot be picked.

#include "Core/Basics/Types.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/Common/GridSelect.h"
#include "Game/Ui/Widgets/Trait/TraitImage.h"

namespace CharClient {
class ICharacter;
}

namespace Ui {

class ITraitSelectNotify {
public:
    virtual void OnTraitSelected(FrameId selectFrame, const Content::CTraitDef* trait, uint32_t value) = 0;

protected:
    ~ITraitSelectNotify() = default;
};

class ITraitSelect {
public:
    virtual void AddEntry(const Content::CTraitDef* trait, CharClient::ICharacter* character, uint32_t value,
                          bool assigned, bool locked, bool current) = 0;
    virtual void SetTitle(const wchar* codedText) = 0;

protected:
    ~ITraitSelect() = default;
};

namespace TraitSelect {

class ITraitEntry {
protected:
    ~ITraitEntry() = default;
};

class CTraitEntry final : public TFrame<CTraitEntry, ITraitEntry> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void Setup(const Content::CTraitDef* trait, CharClient::ICharacter* character, uint32_t value, bool assigned,
               bool locked);
    // The trait's tooltip, opened as the pointer enters the entry.
    static constexpr int32_t CHILD_TOOLTIP = 1;
    const Content::CTraitDef* GetTrait() const { return m_wrapper.GetTrait(); }
    uint32_t GetValue() const { return m_value; }
    CTraitImage* Image() const;

private:
    // Opens the tooltip anew (child 1) when there is something to show.
    void OpenTooltip();

    CharClient::ICharacter* m_character = nullptr;
    bool m_locked = false;
    CTraitToSkillDefWrapper m_wrapper;
    uint32_t m_value = 0;
};

class CTraitSelect final : public TGridSelectOwner<CTraitSelect, ITraitSelect, CTraitEntry> {
public:
    void AddEntry(const Content::CTraitDef* trait, CharClient::ICharacter* character, uint32_t value, bool assigned,
                  bool locked, bool current) override;
    void OnGridItemSelected(FrameId gridFrame, uint32_t entryCode) override;
};

}  // namespace TraitSelect
}  // namespace Ui
