#pragma once
// The appearance editor's settings panel: a title with a description and
// one option control per option of the shown option group, or one colour
// picker per dye channel of the shown armour piece. Each option control
// hosts the control of its option's type: a colour picker, doll buttons or
// a slider.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/CharAppearance/CaColorPicker.h"
#include "Game/Ui/Widgets/CharAppearance/CaDollButtons.h"

namespace Content {
struct CCharCreateConfigOption;
struct CCharCreateConfigOptionGroup;
}  // namespace Content

namespace Ui::CharAppearance {

// Option control types of the content.
constexpr uint32_t APPEARANCE_CONTROL_COLOR = 0;
constexpr uint32_t APPEARANCE_CONTROL_DOLL_BUTTON = 1;
constexpr uint32_t APPEARANCE_CONTROL_SLIDER = 2;
// The adjustment type of the height slider.
constexpr uint32_t APPEARANCE_ADJUSTMENT_HEIGHT = 23;
// The defaults GetDyeChannel leaves for a control that shows no channel.
constexpr uint32_t APPEARANCE_NO_EQUIP_SLOT = 59;
constexpr uint32_t APPEARANCE_NO_COLOR_SLOT = 4;

// The editor as the settings panel sees it.
class ICharAppearanceSettingsNotify {
public:
    virtual void GetAppearanceData(uint8_t* data) = 0;
    virtual uint32_t GetEquipColor(uint32_t equipSlot, uint32_t colorSlot) = 0;
    virtual void SetEquipColor(uint32_t colorId, uint32_t equipSlot, uint32_t colorSlot) = 0;
    virtual void SetAppearanceFromControl(const Content::CCharCreateConfigOption* option, uint32_t value) = 0;
    virtual void SetAppearancePair(const Content::CCharCreateConfigOption* option, uint32_t value,
                                   uint32_t secondValue) = 0;

protected:
    ~ICharAppearanceSettingsNotify() = default;
};

class ICharAppearanceSettings {
public:
    virtual void SetTitleVisible(bool visible) = 0;
    virtual void SetCompositeToken(uint64_t token) = 0;
    virtual void SetOptionGroup(const Content::CCharCreateConfigOptionGroup* group) = 0;
    virtual void SetTitle(const wchar* codedText) = 0;

protected:
    ~ICharAppearanceSettings() = default;
};

class ISettingsTitle {
public:
    // Null removes the description.
    virtual void SetDescription(const wchar* codedText) = 0;
    virtual void SetTitle(const wchar* codedText) = 0;

protected:
    ~ISettingsTitle() = default;
};

// Children: 1 the title text, 0 the description while there is one.
class CSettingsTitle final : public TFrame<CSettingsTitle, ISettingsTitle> {
public:
    void SetDescription(const wchar* codedText) override;
    void SetTitle(const wchar* codedText) override;

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
};

class ICharAppearanceSliderNotify {
public:
    virtual uint8_t GetAppearanceValue(uint32_t appearanceIndex) = 0;
    virtual void SetAppearanceFromControl(const Content::CCharCreateConfigOption* option, uint32_t value) = 0;

protected:
    ~ICharAppearanceSliderNotify() = default;
};

class ICharAppearanceSlider {
public:
    virtual bool IsHeightSlider() const = 0;
    virtual void SetOption(const Content::CCharCreateConfigOption* option) = 0;

protected:
    ~ICharAppearanceSlider() = default;
};

// The height slider's silhouette for a height value: 128 x 256 times the
// character's height scale, standing on its anchor at (226.131, 10.0503).
RectF AppearanceHeightSilhouette(uint8_t heightValue);
// The silhouette's picture: a square whose middle half of the columns holds
// the figure, drawn so that the figure covers the silhouette's rect.
constexpr uint32_t APPEARANCE_ART_HEIGHT_SILHOUETTE = 193592;
// Where that picture goes for a silhouette's rect: twice as wide, about the
// same centre.
RectF AppearanceHeightSilhouettePicture(const RectF& figure);

// Children: 0 the slider control, 1 the option's name, 2 and 3 the texts of
// the left and right ends.
class CCharAppearanceSlider final : public TFrame<CCharAppearanceSlider, ICharAppearanceSlider> {
public:
    bool IsHeightSlider() const override;
    void SetOption(const Content::CCharCreateConfigOption* option) override;

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void BuildContent(const RectF& rect);

    const Content::CCharCreateConfigOption* m_option = nullptr;
};

// The settings panel as its option controls see it.
class ICharAppearanceOptionControlNotify {
public:
    virtual void GetAppearanceData(uint8_t* data) = 0;
    virtual uint32_t GetEquipColor(uint32_t equipSlot, uint32_t colorSlot) = 0;
    virtual void ApplyDyeChannels() = 0;
    virtual void SetAppearancePair(const Content::CCharCreateConfigOption* option, uint32_t value,
                                   uint32_t secondValue) = 0;
    virtual void SetAppearanceFromControl(const Content::CCharCreateConfigOption* option, uint32_t value) = 0;

protected:
    ~ICharAppearanceOptionControlNotify() = default;
};

class ICharAppearanceOptionControl {
public:
    // False when the control shows no dye channel.
    virtual bool GetDyeChannel(uint32_t* equipSlot, uint32_t* colorSlot, uint32_t* colorId) = 0;
    virtual void SetDyeChannel(uint32_t channel, uint64_t token, uint32_t ordinal) = 0;
    virtual void SetOption(const Content::CCharCreateConfigOption* option) = 0;
    // Doll buttons redraw their dolls; other controls do nothing.
    virtual void Refresh() = 0;

protected:
    ~ICharAppearanceOptionControl() = default;
};

// Child 1 is its control.
class CCharAppearanceOptionControl final : public TFrame<CCharAppearanceOptionControl, ICharAppearanceOptionControl>,
                                           public ICharAppearanceColorPickerNotify,
                                           public ICharAppearanceDollButtonsNotify,
                                           public ICharAppearanceSliderNotify {
public:
    bool GetDyeChannel(uint32_t* equipSlot, uint32_t* colorSlot, uint32_t* colorId) override;
    void SetDyeChannel(uint32_t channel, uint64_t token, uint32_t ordinal) override;
    void SetOption(const Content::CCharCreateConfigOption* option) override;
    void Refresh() override;

    void GetAppearanceData(uint8_t* data) override;
    uint32_t GetEquipColor(uint32_t equipSlot, uint32_t colorSlot) override;
    void SetAppearanceFromControl(const Content::CCharCreateConfigOption* option, uint32_t value) override;
    void ApplyDyeChannels() override;
    void SetAppearancePair(const Content::CCharCreateConfigOption* option, uint32_t value,
                           uint32_t secondValue) override;
    uint8_t GetAppearanceValue(uint32_t appearanceIndex) override;

    FrameId Control() const;

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    ICharAppearanceOptionControlNotify* Panel() const {
        return static_cast<ICharAppearanceOptionControlNotify*>(GetNotify());
    }

    uint64_t m_token = 0;
    const Content::CCharCreateConfigOption* m_option = nullptr;
};

// Children: 0 the title, 256 on the option controls.
class CCharAppearanceSettings final : public TFrame<CCharAppearanceSettings, ICharAppearanceSettings>,
                                      public ICharAppearanceOptionControlNotify {
public:
    void SetTitleVisible(bool visible) override;
    void SetCompositeToken(uint64_t token) override;
    void SetOptionGroup(const Content::CCharCreateConfigOptionGroup* group) override;
    void SetTitle(const wchar* codedText) override;

    void GetAppearanceData(uint8_t* data) override;
    uint32_t GetEquipColor(uint32_t equipSlot, uint32_t colorSlot) override;
    void ApplyDyeChannels() override;
    void SetAppearancePair(const Content::CCharCreateConfigOption* option, uint32_t value,
                           uint32_t secondValue) override;
    void SetAppearanceFromControl(const Content::CCharCreateConfigOption* option, uint32_t value) override;

    const Content::CCharCreateConfigOptionGroup* GetOptionGroup() const { return m_group; }
    uint64_t GetCompositeToken() const { return m_token; }
    bool IsTitleVisible() const { return m_titleVisible; }
    int32_t GetEndCode() const { return m_endCode; }
    // How often the controls were rebuilt (for tests).
    uint32_t GetRebuildCount() const { return m_rebuilds; }
    CCharAppearanceOptionControl* OptionControl(int32_t code) const;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    ICharAppearanceSettingsNotify* Editor() const { return static_cast<ICharAppearanceSettingsNotify*>(GetNotify()); }
    CSettingsTitle* Title() const;
    void BuildContent(const RectF& rect);
    void Rebuild();
    void RefreshControls();
    void Layout(const RectF& content);

    uint64_t m_token = 0;
    int32_t m_endCode = 256;
    const Content::CCharCreateConfigOptionGroup* m_group = nullptr;
    bool m_titleVisible = false;
    uint32_t m_rebuilds = 0;
};

}  // namespace Ui::CharAppearance
