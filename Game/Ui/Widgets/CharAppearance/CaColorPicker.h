#pragma once
// The appearance editor's colour picker: a grid of colour swatches for an
// appearance colour (skin, hair, eyes: the palette of the option's colour
// control) or for one dye channel of a starting armour piece (the starter
// dye set), reporting the chosen colour through its notify.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Controls/CtlColorSwatch.h"
#include "Game/Ui/Controls/CtlSelectionGrid.h"

namespace Content {
struct CCharCreateConfigOption;
struct CColorDef;
struct CColorPaletteDef;
}  // namespace Content

namespace Ui::CharAppearance {

// The content name of the dye set the starting armour is dyed from.
constexpr const wchar* APPEARANCE_DYE_PALETTE_NAME = u"Vlm.Common.Color.Dye Set Starter";

class ICharAppearanceColorPickerNotify {
public:
    virtual void GetAppearanceData(uint8_t* data) = 0;
    virtual uint32_t GetEquipColor(uint32_t equipSlot, uint32_t colorSlot) = 0;
    virtual void SetAppearanceFromControl(const Content::CCharCreateConfigOption* option, uint32_t value) = 0;
    // Writes every shown dye channel's colour into the character.
    virtual void ApplyDyeChannels() = 0;

protected:
    ~ICharAppearanceColorPickerNotify() = default;
};

class ICharAppearanceColorPicker {
public:
    // The channel's piece, colour slot and selected colour number; false
    // when the picker shows no dye channel.
    virtual bool GetDyeChannel(uint32_t* equipSlot, uint32_t* colorSlot, uint32_t* colorId) = 0;
    virtual void SetDyeChannel(uint32_t channel, uint64_t token, uint32_t ordinal) = 0;
    virtual void SetOption(const Content::CCharCreateConfigOption* option) = 0;

protected:
    ~ICharAppearanceColorPicker() = default;
};

// Children: 0 the grid (swatches as its items), 1 the channel label.
class CCharAppearanceColorPicker final : public TFrame<CCharAppearanceColorPicker, ICharAppearanceColorPicker>,
                                         public ICtlColorSwatchNotify,
                                         public ICtlSelectionGridNotify {
public:
    bool GetDyeChannel(uint32_t* equipSlot, uint32_t* colorSlot, uint32_t* colorId) override;
    void SetDyeChannel(uint32_t channel, uint64_t token, uint32_t ordinal) override;
    void SetOption(const Content::CCharCreateConfigOption* option) override;
    void OnColorSelected(ICtlColorSwatch* swatch) override;
    void OnGridScrolled(int32_t) override {}


    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    CCtlSelectionGrid* Grid() const;
    // Adds one swatch per palette colour; returns the index of the one whose
    // number is selectedId (-1 for none).
    int32_t FillGrid(const Content::CColorPaletteDef* palette, uint32_t selectedId, bool checkNumbers);

    const Content::CCharCreateConfigOption* m_content = nullptr;
    uint64_t m_compositeToken = 0;
    uint32_t m_channel = 0;
    uint32_t m_equipSlot = 0;
    const Content::CColorDef* m_selected = nullptr;
};

}  // namespace Ui::CharAppearance
