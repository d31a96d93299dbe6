/*
 * Builds labelled rows in which number fields and a slider edit the same floats, held by the group
 * itself. The slider is bound to the group's own values and the fields to its text buffers, so a
 * change arrives in one of them and a callback carries it to the others. Each callback copies the
 * result to the caller's floats, when there are any, before it notifies the owner. Setting a text
 * or refreshing from code takes the same route without a notification.
 */
#include "Services/Panel/PnCtlSliderGroup.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Services/Panel/PnCtlEdit.h"
#include "Services/Panel/PnCtlLabel.h"
#include "Services/Panel/PnCtlSlider.h"

#include <cmath>

namespace NPanel {

namespace {

// "%g" keeps six significant digits, so the text may be coarser than the float: 0.1234567 is
// written as 0.123457.
void FormatValue(wchar* out, uint32_t chars, float value) {
    StrPrintf(out, chars, u"%g", static_cast<double>(value));
}

float ParseValue(const wchar* text) {
    return StrToFloat(text, nullptr);
}

// Coordinates are pixels from the group's left edge, and a negative right stretches the part to
// the far edge. With a label of 70 and a field of 64 a single row has its label at 0 to 70, its
// field at 72 to 136 and its slider from 138 on.
CControl* AddPart(CControl* group, CControl* part, int32_t left, int32_t right, bool named) {
    if (named) {
        char name[32];
        PanelMakeUniqueName(name, sizeof(name));
        part->SetName(name);
    }
    part->SetPlacement(static_cast<uint32_t>(left), 0,
                       right < 0 ? PLACE(PLACE_FAR, 0) : static_cast<uint32_t>(right), PLACE(PLACE_FAR, 0));
    group->AddChild(part);
    return part;
}

}  // namespace

namespace ISliderGroup {

CSliderGroup::CSliderGroup(const wchar* label, float* bound, float minimum, float maximum, int32_t labelWidth,
                           int32_t fieldWidth)
    : CControl(CONTROL_TYPE_SLIDER_GROUP),
      m_maximum(maximum),
      m_minimum(minimum),
      m_value(bound ? *bound : minimum),
      m_bound(bound) {
    ASSERTMSG(minimum <= maximum, "minValue <= maxValue");
    // The text is written before the edit control is given the buffer, so the field starts with
    // the current value.
    FormatValue(m_text, SLIDER_TEXT_CHARS, m_value);
    m_label = AddPart(this, PanelLabelCreate(label), 0, labelWidth, false);
    m_field = AddPart(this, PanelEditCreate(SLIDER_TEXT_CHARS, m_text, 0), labelWidth + 2,
                      labelWidth + 2 + fieldWidth, true);
    m_field->SetCallback(OnField, this);
    // The slider is bound to m_value and not to the caller's float; OnSlider passes the value on.
    // This lets the row work the same way with a null bound.
    m_slider = AddPart(this, PanelSliderCreate(&m_value, minimum, maximum), labelWidth + 2 + fieldWidth + 2, -1,
                       true);
    m_slider->SetCallback(OnSlider, this);
}

void CSliderGroup::OnField(void* user, const char* name, int argument) {
    (void)name;
    // Only a commit is taken over, so a half-typed number reaches neither m_value nor the caller.
    if (argument != 1)
        return;
    CSliderGroup* group = static_cast<CSliderGroup*>(user);
    group->m_value = ParseValue(group->m_text);
    if (group->m_bound)
        *group->m_bound = group->m_value;
    // The caller's float is already written when the owner is called, so the owner can read it
    // there.
    group->SendNotify(1);
    group->m_slider->RefreshValue();
}

// The slider has stored the new number in m_value by now; what is left is the text, the caller's
// float and the owner. The argument is passed on unchanged, so the owner can tell a drag step from
// its end.
void CSliderGroup::OnSlider(void* user, const char* name, int argument) {
    (void)name;
    CSliderGroup* group = static_cast<CSliderGroup*>(user);
    FormatValue(group->m_text, SLIDER_TEXT_CHARS, group->m_value);
    group->m_field->RefreshValue();
    if (group->m_bound)
        *group->m_bound = group->m_value;
    group->SendNotify(argument);
}

bool CSliderGroup::GetValueText(wchar* buffer, uint32_t chars) {
    FormatValue(buffer, chars, m_value);
    return true;
}

bool CSliderGroup::SetValueText(const wchar* text) {
    m_value = ParseValue(text);
    if (m_bound)
        *m_bound = m_value;
    // The text is kept as given instead of being formatted again: "2.50" stays "2.50" in the
    // field.
    StrCopy(m_text, text, SLIDER_TEXT_CHARS);
    m_field->RefreshValue();
    m_slider->RefreshValue();
    return true;
}

void CSliderGroup::RefreshValue() {
    if (!m_bound)
        return;
    m_value = *m_bound;
    FormatValue(m_text, SLIDER_TEXT_CHARS, m_value);
    m_field->RefreshValue();
    m_slider->RefreshValue();
}

}  // namespace ISliderGroup

namespace ISliderRangeGroup {

CSliderRangeGroup::CSliderRangeGroup(const wchar* label, float* bound, float minimum, float maximum,
                                     int32_t labelWidth, int32_t fieldWidth)
    : CControl(CONTROL_TYPE_SLIDER_GROUP), m_maximum(maximum), m_minimum(minimum), m_bound(bound) {
    ASSERTMSG(minimum <= maximum, "minValue <= maxValue");
    // Without a bound pair the row starts with the whole span from minimum to maximum selected.
    m_pair[0] = bound ? bound[0] : minimum;
    m_pair[1] = bound ? bound[1] : maximum;
    m_accepted[0] = m_pair[0];
    m_accepted[1] = m_pair[1];
    WriteTexts();
    const int32_t low = labelWidth + 2;
    const int32_t high = low + fieldWidth + 2;
    m_label = AddPart(this, PanelLabelCreate(label), 0, labelWidth, false);
    m_lowField = AddPart(this, PanelEditCreate(SLIDER_TEXT_CHARS, m_lowText, 0), low, low + fieldWidth, true);
    m_highField = AddPart(this, PanelEditCreate(SLIDER_TEXT_CHARS, m_highText, 0), high, high + fieldWidth, true);
    m_slider = AddPart(this, PanelSliderRangeCreate(m_pair, minimum, maximum), high + fieldWidth + 2, -1, true);
    m_lowField->SetCallback(OnField, this);
    m_highField->SetCallback(OnField, this);
    m_slider->SetCallback(OnSlider, this);
}

// Fills the buffers only; the fields must be refreshed afterwards to show them.
void CSliderRangeGroup::WriteTexts() {
    FormatValue(m_lowText, SLIDER_TEXT_CHARS, m_pair[0]);
    FormatValue(m_highText, SLIDER_TEXT_CHARS, m_pair[1]);
}

void CSliderRangeGroup::Store() {
    if (m_bound) {
        m_bound[0] = m_pair[0];
        m_bound[1] = m_pair[1];
    }
}

// A reversed pair is repaired by moving the end that was not typed, found by comparing both
// numbers with m_accepted. From {2, 6}, 8 typed as low differs from 2, so high becomes 8; 1 typed
// as high leaves low at 2, so low becomes 1.
void CSliderRangeGroup::OnField(void* user, const char* name, int argument) {
    (void)name;
    if (argument != 1)
        return;
    CSliderRangeGroup* group = static_cast<CSliderRangeGroup*>(user);
    float low = ParseValue(group->m_lowText);
    float high = ParseValue(group->m_highText);
    bool repaired = false;
    if (high < low) {
        // The low end is tested first, so it wins if both numbers differ from the accepted ones.
        if (std::fabs(low - group->m_accepted[0]) > SLIDER_REPAIR_TOLERANCE) {
            high = low;
            repaired = true;
        } else if (std::fabs(high - group->m_accepted[1]) > SLIDER_REPAIR_TOLERANCE) {
            low = high;
            repaired = true;
        }
    }
    group->m_pair[0] = group->m_accepted[0] = low;
    group->m_pair[1] = group->m_accepted[1] = high;
    group->Store();
    group->SendNotify(1);
    // Texts are rewritten only after a repair; an ordered pair keeps the form in which it was
    // typed, such as "3.0".
    if (repaired) {
        group->WriteTexts();
        group->m_lowField->RefreshValue();
        group->m_highField->RefreshValue();
    }
    group->m_slider->RefreshValue();
}

void CSliderRangeGroup::OnSlider(void* user, const char* name, int argument) {
    (void)name;
    CSliderRangeGroup* group = static_cast<CSliderRangeGroup*>(user);
    group->WriteTexts();
    // A drag has to move the accepted pair too. If {2, 6} is dragged to {4, 8} and 3 is then typed
    // as high, a stale 2 would make low look typed and raise high to 4 instead of lowering low to
    // 3.
    group->m_accepted[0] = group->m_pair[0];
    group->m_accepted[1] = group->m_pair[1];
    group->Store();
    group->SendNotify(argument);
    group->m_lowField->RefreshValue();
    group->m_highField->RefreshValue();
}

bool CSliderRangeGroup::GetLowText(wchar* buffer, uint32_t chars) {
    FormatValue(buffer, chars, m_pair[0]);
    return true;
}

bool CSliderRangeGroup::GetHighText(wchar* buffer, uint32_t chars) {
    FormatValue(buffer, chars, m_pair[1]);
    return true;
}

bool CSliderRangeGroup::SetLowText(const wchar* text) {
    m_pair[0] = ParseValue(text);
    Store();
    StrCopy(m_lowText, text, SLIDER_TEXT_CHARS);
    m_lowField->RefreshValue();
    m_slider->RefreshValue();
    return true;
}

bool CSliderRangeGroup::SetHighText(const wchar* text) {
    m_pair[1] = ParseValue(text);
    Store();
    StrCopy(m_highText, text, SLIDER_TEXT_CHARS);
    m_highField->RefreshValue();
    m_slider->RefreshValue();
    return true;
}

void CSliderRangeGroup::RefreshValue() {
    // The caller's pair is the only source to reread, so without one the row keeps its values.
    if (!m_bound)
        return;
    m_pair[0] = m_bound[0];
    m_pair[1] = m_bound[1];
    WriteTexts();
    m_lowField->RefreshValue();
    m_highField->RefreshValue();
    m_slider->RefreshValue();
}

}  // namespace ISliderRangeGroup
}  // namespace NPanel

NPanel::CControl* PanelSliderGroupCreate(const wchar* label, float* bound, float minimum, float maximum,
                                         int32_t labelWidth, int32_t fieldWidth) {
    return new NPanel::ISliderGroup::CSliderGroup(label, bound, minimum, maximum, labelWidth, fieldWidth);
}

NPanel::CControl* PanelSliderRangeGroupCreate(const wchar* label, float* bound, float minimum, float maximum,
                                              int32_t labelWidth, int32_t fieldWidth) {
    return new NPanel::ISliderRangeGroup::CSliderRangeGroup(label, bound, minimum, maximum, labelWidth,
                                                            fieldWidth);
}
