#pragma once
// The sliders of the tool panels: a bare slider over a float and a range
// slider with two thumbs over a pair of floats, each optionally bound to
// the caller's values. Owners hear 0 during a drag and 1 at its end.

#include "Services/Panel/PnControl.h"

namespace NPanel {

// The usable track runs from SLIDER_TRACK_INSET to the width less it.
constexpr int32_t SLIDER_TRACK_INSET = 9;
constexpr int32_t SLIDER_THUMB_WIDTH = 18;
constexpr uint32_t SLIDER_GROOVE_COLOR = 0x60606060;
constexpr uint32_t SLIDER_OUTLINE_COLOR = 0xFF646464;

// Value to pixel and pixel to value over a track of the given width.
int32_t SliderValueToPixel(float value, float minimum, float maximum, int32_t width);
float SliderPixelToValue(int32_t x, float minimum, float maximum, int32_t width);

namespace NSlider {

class CSlider : public CControl {
public:
    CSlider(float* bound, float minimum, float maximum);

    CControl* OnMouseDown(int button, int modifiers, Point point) override;
    void OnMouseMove(int modifiers, Point point) override;
    void OnMouseUp(int button, int modifiers, Point point) override;
    void Paint(IPainter* painter) override;
    void RefreshValue() override;

    float GetValue() const { return m_value; }

private:
    void Update(Point point);

    bool m_dragging = false;
    float m_maximum;
    float m_minimum;
    float m_value;
    float* m_bound;
};

}  // namespace NSlider

namespace ISliderRange {

constexpr int SLIDER_RANGE_NONE = 0;
constexpr int SLIDER_RANGE_LOW = 1;
constexpr int SLIDER_RANGE_HIGH = 2;
constexpr int SLIDER_RANGE_BOTH = 3;

class CSliderRange : public CControl {
public:
    CSliderRange(float* bound, float minimum, float maximum);

    CControl* OnMouseDown(int button, int modifiers, Point point) override;
    void OnMouseMove(int modifiers, Point point) override;
    void OnMouseUp(int button, int modifiers, Point point) override;
    void Paint(IPainter* painter) override;
    void RefreshValue() override;

    float GetLow() const { return m_low; }
    float GetHigh() const { return m_high; }
    int GetMode() const { return m_mode; }

private:
    void Move(float v, int notify);
    int32_t Pixel(float value) const { return SliderValueToPixel(value, m_minimum, m_maximum, m_size.cx); }

    int m_mode = SLIDER_RANGE_NONE;
    float m_maximum;
    float m_minimum;
    float m_lowOffset = 0;
    float m_highOffset = 0;
    float m_low;
    float m_high;
    float* m_bound;
};

}  // namespace ISliderRange
}  // namespace NPanel

// bound: null or one float; minimum <= maximum.
NPanel::CControl* PanelSliderCreate(float* bound, float minimum, float maximum);
// bound: null or {low, high}; minimum <= maximum.
NPanel::CControl* PanelSliderRangeCreate(float* bound, float minimum, float maximum);
