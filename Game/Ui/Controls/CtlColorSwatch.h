#pragma once
// The colour swatch: one pickable colour tile of a colour definition. A
// press plays the swatch sound and tells the owner which swatch it was.
//
// Least form: keeps its colour and selection and answers presses; it draws
// nothing yet (no tile, highlights or wipes).

#include "Engine/Controls/CtlInstance.h"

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

class CCtlColorSwatch final : public TFrame<CCtlColorSwatch, ICtlColorSwatch> {
public:
    const Content::CColorDef* GetColorDef() const override { return m_colorDef; }
    void SetColor(const Content::CColorDef* colorDef, uint32_t materialIndex) override;
    void SetSelected(bool selected) override { m_selected = selected; }

    bool IsSelected() const { return m_selected; }
    // {r, g, b, a}; alpha 255 once a colour is set.
    const uint8_t* GetColor() const { return m_color; }

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    const Content::CColorDef* m_colorDef = nullptr;
    uint8_t m_color[4] = {};
    bool m_selected = false;
};

}  // namespace Ui
