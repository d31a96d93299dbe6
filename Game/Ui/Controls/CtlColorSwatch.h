#pragma once
// The colour swatch: one pickable colour tile tinted with the colour of a
// colour definition, with a hover and a selection highlight that wipe in
// and out. A press plays the swatch sound and tells the owner which swatch
// it was. Each tile takes one of two tile images, turned by quarter turns
// chosen from the colour, so that equal colours look alike and a grid of
// them does not look stamped.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"

namespace Content {
struct CColorDef;
}

namespace Ui {

class ICtlColorSwatch;

class ICtlColorSwatchNotify {
public:
    virtual void OnColorSelected(ICtlColorSwatch* swatch) = 0;

protected:
    ~ICtlColorSwatchNotify() = default;
};

class ICtlColorSwatch {
public:
    virtual const Content::CColorDef* GetColorDef() const = 0;
    // The colour of the definition for a material index.
    virtual void SetColor(const Content::CColorDef* colorDef, uint32_t materialIndex) = 0;
    virtual void SetSelected(bool selected) = 0;

protected:
    ~ICtlColorSwatch() = default;
};

constexpr uint32_t CTL_COLOR_SWATCH_ART_TILE_ODD = 193573;
constexpr uint32_t CTL_COLOR_SWATCH_ART_TILE_EVEN = 193574;
constexpr uint32_t CTL_COLOR_SWATCH_ART_HOVER = 193575;
constexpr uint32_t CTL_COLOR_SWATCH_ART_HOVER_MASK = 193576;
constexpr uint32_t CTL_COLOR_SWATCH_ART_SELECTED = 193577;
constexpr uint32_t CTL_COLOR_SWATCH_ART_SELECTED_MASK = 193578;

class CCtlColorSwatch final : public TFrame<CCtlColorSwatch, ICtlColorSwatch> {
public:
    CCtlColorSwatch();

    const Content::CColorDef* GetColorDef() const override { return m_colorDef; }
    void SetColor(const Content::CColorDef* colorDef, uint32_t materialIndex) override;
    void SetSelected(bool selected) override;

    bool IsSelected() const;
    // {r, g, b, a}; alpha 255 once a colour is set.
    const uint8_t* GetColor() const { return m_color; }
    // The tile image and its quarter turns.
    uint32_t GetTileArt() const;
    uint32_t GetTileTurns() const { return (m_seed >> 1) & 3; }
    const CWipeTransition& GetHoverWipe() const { return m_hover; }
    const CWipeTransition& GetSelectionWipe() const { return m_selection; }

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void Draw(const RectF& rect) const;

    const Content::CColorDef* m_colorDef = nullptr;
    uint8_t m_color[4] = {};
    CWipeTransition m_hover;
    uint32_t m_seed = 0;
    CWipeTransition m_selection;
};

}  // namespace Ui
