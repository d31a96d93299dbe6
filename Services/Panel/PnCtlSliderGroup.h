#pragma once
// The slider rows of the tool panels: a label, a number field and a slider
// over one float, or a label, two number fields and a range slider over a
// pair. The field and the slider keep each other and the caller's values in
// step; owners hear 0 during a drag and 1 when a value is committed.

#include "Services/Panel/PnControl.h"

namespace NPanel {

constexpr uint32_t SLIDER_TEXT_CHARS = 64;
// Typed pairs closer to the last accepted values than this are not repaired.
constexpr float SLIDER_REPAIR_TOLERANCE = 0.0001f;

namespace ISliderGroup {

class CSliderGroup : public CControl {
public:
    CSliderGroup(const wchar* label, float* bound, float minimum, float maximum, int32_t labelWidth,
                 int32_t fieldWidth);

    bool GetValueText(wchar* buffer, uint32_t chars) override;
    bool SetValueText(const wchar* text) override;
    void RefreshValue() override;

    float GetValue() const { return m_value; }
    CControl* GetField() const { return m_field; }
    CControl* GetSlider() const { return m_slider; }

private:
    static void OnField(void* user, const char* name, int argument);
    static void OnSlider(void* user, const char* name, int argument);

    float m_maximum;
    float m_minimum;
    float m_value;
    float* m_bound;
    wchar m_text[SLIDER_TEXT_CHARS];
    CControl* m_label;
    CControl* m_field;
    CControl* m_slider;
};

}  // namespace ISliderGroup

namespace ISliderRangeGroup {

class CSliderRangeGroup : public CControl {
public:
    CSliderRangeGroup(const wchar* label, float* bound, float minimum, float maximum, int32_t labelWidth,
                      int32_t fieldWidth);

    void RefreshValue() override;
    virtual bool GetLowText(wchar* buffer, uint32_t chars);
    virtual bool GetHighText(wchar* buffer, uint32_t chars);
    virtual bool SetLowText(const wchar* text);
    virtual bool SetHighText(const wchar* text);

    float GetLow() const { return m_pair[0]; }
    float GetHigh() const { return m_pair[1]; }
    CControl* GetLowField() const { return m_lowField; }
    CControl* GetHighField() const { return m_highField; }
    CControl* GetSlider() const { return m_slider; }

private:
    static void OnField(void* user, const char* name, int argument);
    static void OnSlider(void* user, const char* name, int argument);
    void Store();
    void WriteTexts();

    float m_accepted[2];
    float m_maximum;
    float m_minimum;
    float m_pair[2];
    float* m_bound;
    wchar m_lowText[SLIDER_TEXT_CHARS];
    wchar m_highText[SLIDER_TEXT_CHARS];
    CControl* m_label;
    CControl* m_lowField;
    CControl* m_highField;
    CControl* m_slider;
};

}  // namespace ISliderRangeGroup
}  // namespace NPanel

NPanel::CControl* PanelSliderGroupCreate(const wchar* label, float* bound, float minimum, float maximum,
                                         int32_t labelWidth, int32_t fieldWidth);
NPanel::CControl* PanelSliderRangeGroupCreate(const wchar* label, float* bound, float minimum, float maximum,
                                              int32_t labelWidth, int32_t fieldWidth);
