#pragma once
// The character appearance editor: the option-group bars and the dye bar
// along an arc beside the preview, and the settings panel of the chosen
// group or armour piece. It keeps no appearance values: every value is
// read from its host and every change handed back at once.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/CharAppearance/CaDyeBar.h"
#include "Game/Ui/Widgets/CharAppearance/CaGroupBar.h"
#include "Game/Ui/Widgets/CharAppearance/CaSettings.h"
#include "Game/Ui/Widgets/CharAppearance/CaShared.h"

namespace Ui {

// The editor's host.
class ICharAppearanceNotify {
public:
    virtual uint32_t GetRace() = 0;
    virtual uint32_t GetSex() = 0;
    // 44 bytes.
    virtual void GetAppearanceData(uint8_t* data) = 0;
    virtual void GetEquipTokens(TFArray<uint64_t>* tokens) = 0;
    virtual uint32_t GetEquipColor(uint32_t equipSlot, uint32_t colorSlot) = 0;
    virtual void SetEquipColor(uint32_t colorId, uint32_t equipSlot, uint32_t colorSlot) = 0;
    virtual void SetAppearanceValue(uint32_t index, uint8_t value) = 0;
    // 1 while an option group is active, 0 while dyes are.
    virtual void SetAppearanceMode(uint32_t flag) = 0;
    // 1 while dyes are active.
    virtual void SetDyeMode(uint32_t flag) = 0;
    // The host reads GetViewFlag again.
    virtual void OnViewFlagChanged() = 0;

protected:
    ~ICharAppearanceNotify() = default;
};

class ICharAppearance {
public:
    virtual uint32_t GetViewFlag() const = 0;
    virtual void Rebuild() = 0;

protected:
    ~ICharAppearance() = default;
};

namespace CharAppearance {

// Children: 0 the settings panel, 1 the dye bar, 256 + n the bar of
// option group n.
class CCharAppearance final : public TFrame<CCharAppearance, ICharAppearance>,
                              public ICharAppearanceDyeBarNotify,
                              public ICharAppearanceGroupBarNotify,
                              public ICharAppearanceSettingsNotify {
public:
    uint32_t GetViewFlag() const override { return m_viewFlag; }
    void Rebuild() override;

    void GetEquipTokens(TFArray<uint64_t>* tokens) override;
    uint64_t GetRaceToken() override;
    void OnDyeSelected(uint64_t token) override;
    void OnGroupSelected(const Content::CCharCreateConfigOptionGroup* group) override;
    void GetAppearanceData(uint8_t* data) override;
    uint32_t GetEquipColor(uint32_t equipSlot, uint32_t colorSlot) override;
    void SetEquipColor(uint32_t colorId, uint32_t equipSlot, uint32_t colorSlot) override;
    void SetAppearanceFromControl(const Content::CCharCreateConfigOption* option, uint32_t value) override;
    void SetAppearancePair(const Content::CCharCreateConfigOption* option, uint32_t value,
                           uint32_t secondValue) override;

    const Content::CCharCreateConfigOptionGroup* GetActiveGroup() const { return m_activeGroup; }
    bool AreDyesActive() const { return m_dyesActive; }
    uint32_t GetBarCount() const { return m_bars.Count(); }
    CCharAppearanceSettings* Settings() const;
    CCharAppearanceDyeBar* DyeBar() const;
    CCharAppearanceGroupBar* GroupBar(uint32_t index) const;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    struct BarEntry {
        const Content::CCharCreateConfigOptionGroup* group;
        int32_t childCode;
    };

    ICharAppearanceNotify* Host() const { return static_cast<ICharAppearanceNotify*>(GetNotify()); }
    const Content::CCharCreateConfigDef* Config() const;
    // The bar of a group; null (logged with what) when the table lacks it.
    CCharAppearanceGroupBar* BarOf(const Content::CCharCreateConfigOptionGroup* group, const char* what) const;
    void SetTitleOfActiveGroup();
    void PlaceBars();
    // The bars in child-code order, the dye bar last.
    void Bars(TFArray<FrameId>* out) const;

    const Content::CCharCreateConfigOptionGroup* m_activeGroup = nullptr;
    uint32_t m_dyesActive = 0;
    uint32_t m_viewFlag = 0;
    TFArray<BarEntry> m_bars;
};

}  // namespace CharAppearance
}  // namespace Ui
