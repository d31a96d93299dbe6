#pragma once
// Test helpers for forms: find a control by the name its form adder gave it
// and act on it as a user would, through the control's own input handlers,
// then deliver the notifications its panel queued.

#include "Core/Basics/Str.h"
#include "Services/Panel/Panel.h"
#include "Services/Panel/PnCtlColor.h"
#include "Services/Panel/PnCtlColorPick.h"
#include "Services/Panel/PnCtlDropList.h"
#include "Services/Panel/PnCtlEdit.h"
#include "Services/Panel/PnCtlSlider.h"
#include "Services/Panel/PnCtlSliderGroup.h"
#include "Services/Panel/PnWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace PnFormTest {

namespace Detail {

inline void Collect(NPanel::CControl* parent, std::vector<NPanel::CControl*>* out) {
    for (NPanel::CControl* child = parent->GetRelative(NPanel::CONTROL_FIRST_CHILD, nullptr); child;
         child = parent->GetRelative(NPanel::CONTROL_NEXT_SIBLING, child)) {
        out->push_back(child);
        Collect(child, out);
    }
}

// The counter of a form name "<label>_<kind>_<n>" that starts with prefix,
// or -1.
inline long Counter(const char* name, const std::string& prefix) {
    if (!name || prefix.compare(0, prefix.size(), name, std::min(prefix.size(), strlen(name))) != 0 ||
        strlen(name) <= prefix.size())
        return -1;
    char* end = nullptr;
    const long n = std::strtol(name + prefix.size(), &end, 10);
    return *end ? -1 : n;
}

inline NPanel::CControl* AsControl(CRefObject* panel) {
    return panel ? dynamic_cast<NPanel::CControl*>(panel) : nullptr;
}

inline NPanel::CWindow* Root(NPanel::CControl* control) {
    NPanel::CControl* root = control->GetRoot();
    return root->GetType() == NPanel::CONTROL_TYPE_WINDOW ? static_cast<NPanel::CWindow*>(root) : nullptr;
}

}  // namespace Detail

// The controls of a form's panel made with label and kind ("btn", "chk",
// "edt", ...), in the order they were added.
inline std::vector<NPanel::CControl*> FindAll(CRefObject* panel, const wchar* label, const char* kind) {
    std::vector<NPanel::CControl*> all;
    if (NPanel::CControl* root = Detail::AsControl(panel))
        Detail::Collect(root, &all);
    char prefix[512];
    StrPrintf(prefix, sizeof(prefix), "%S_%s_", label ? label : u"", kind);
    std::vector<std::pair<long, NPanel::CControl*>> found;
    for (NPanel::CControl* control : all) {
        // Only the panel's own controls, not those of forms inside it.
        if (!control->GetName() || PanelFindControl(panel, control->GetName()) != control)
            continue;
        const long n = Detail::Counter(control->GetName(), prefix);
        if (n >= 0)
            found.emplace_back(n, control);
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<NPanel::CControl*> out;
    for (const auto& entry : found)
        out.push_back(entry.second);
    return out;
}

inline NPanel::CControl* Find(CRefObject* panel, const wchar* label, const char* kind, uint32_t occurrence = 0) {
    const std::vector<NPanel::CControl*> all = FindAll(panel, label, kind);
    return occurrence < all.size() ? all[occurrence] : nullptr;
}

// The names of the panel's own controls in the order a form added them.
inline std::vector<std::string> Names(CRefObject* panel) {
    std::vector<NPanel::CControl*> all;
    if (NPanel::CControl* root = Detail::AsControl(panel))
        Detail::Collect(root, &all);
    std::vector<std::pair<long, std::string>> named;
    for (NPanel::CControl* control : all) {
        const char* name = control->GetName();
        if (!name || PanelFindControl(panel, name) != control)
            continue;
        const char* last = strrchr(name, '_');
        named.emplace_back(last ? std::strtol(last + 1, nullptr, 10) : -1, name);
    }
    std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (const auto& entry : named)
        out.push_back(entry.second);
    return out;
}

// Lays the control's tree out (at its preferred size when the root has
// none yet).
inline void Settle(NPanel::CControl* control) {
    NPanel::CControl* root = control->GetRoot();
    NPanel::Size size = root->GetSize();
    if (size.cx <= 0 || size.cy <= 0) {
        NPanel::Size preferred{};
        root->GetPreferredSize(&preferred);
        root->SetSize(NPanel::Size{std::max(preferred.cx, 400), std::max(preferred.cy, 400)});
    }
    root->Layout();
}

inline void Flush(NPanel::CControl* control) {
    if (NPanel::CWindow* root = Detail::Root(control))
        root->FlushNotifies();
}

// A left click in the middle of the control; false when it has no area
// to click.
inline bool Click(NPanel::CControl* control) {
    if (!control)
        return false;
    Settle(control);
    const NPanel::Size size = control->GetSize();
    if (size.cx <= 0 || size.cy <= 0)
        return false;
    const NPanel::Point at{size.cx / 2, size.cy / 2};
    control->OnMouseDown(NPanel::PANEL_BUTTON_LEFT, 0, at);
    control->OnMouseUp(NPanel::PANEL_BUTTON_LEFT, 0, at);
    Flush(control);
    return true;
}

// Presses a button or toggles a check box.
inline bool Press(NPanel::CControl* control) {
    return Click(control);
}

// Types text into an edit (or a slider group's field) in place of what it
// holds and commits it with Enter; false when the edit kept another text
// (read-only, filtered or too long).
inline bool Type(NPanel::CControl* control, const wchar* text) {
    if (auto* group = dynamic_cast<NPanel::ISliderGroup::CSliderGroup*>(control))
        control = group->GetField();
    auto* edit = dynamic_cast<NPanel::IEdit::CEdit*>(control);
    if (!edit)
        return false;
    Settle(edit);
    NPanel::CControl::SetFocusControl(edit);  // selects the whole text
    if (!*text)
        edit->OnKeyDown(NPanel::PANEL_KEY_DELETE, 0, 0);
    for (const wchar* p = text; *p; ++p)
        edit->OnChar(*p, 0);
    edit->OnChar(NPanel::PANEL_KEY_ENTER, 0);
    NPanel::CControl::SetFocusControl(nullptr);
    Flush(edit);
    return StrCmp(edit->GetText(), text) == 0;
}

// Chooses an entry of a drop-down list with the keyboard; false for an
// index it does not have.
inline bool Choose(NPanel::CControl* control, int index) {
    auto* drop = dynamic_cast<NPanel::IDropList::CDropList*>(control);
    if (!drop)
        return false;
    if (drop->GetSelected() < 0)
        drop->OnKeyDown(NPanel::PANEL_KEY_HOME, 0, 0);
    for (;;) {
        const int before = drop->GetSelected();
        if (before == index)
            break;
        drop->OnKeyDown(before < index ? NPanel::PANEL_KEY_DOWN : NPanel::PANEL_KEY_UP, 0, 0);
        if (drop->GetSelected() == before)
            break;
    }
    Flush(drop);
    return drop->GetSelected() == index;
}

// Drags a slider group's slider to the pixel of value (or past an end of
// the track for a value outside the range) and answers the value reached.
inline float Drag(NPanel::CControl* control, float value, float minimum, float maximum) {
    auto* group = dynamic_cast<NPanel::ISliderGroup::CSliderGroup*>(control);
    if (!group)
        return NAN;
    Settle(group);
    NPanel::CControl* slider = group->GetSlider();
    const int32_t w = slider->GetSize().cx;
    int32_t x = value < minimum ? -5 : value > maximum ? w + 5 : 9;
    if (value >= minimum && value <= maximum && maximum > minimum)
        x = 9 + static_cast<int32_t>((value - minimum) * static_cast<float>(w - 18) / (maximum - minimum) + 0.5f);
    const NPanel::Point from{9, slider->GetSize().cy / 2};
    const NPanel::Point to{x, from.y};
    slider->OnMouseDown(NPanel::PANEL_BUTTON_LEFT, 0, from);
    slider->OnMouseMove(0, to);
    slider->OnMouseUp(NPanel::PANEL_BUTTON_LEFT, 0, to);
    Flush(group);
    return group->GetValue();
}

// Opens a colour swatch's picker, types the colour as hexadecimal ARGB
// and commits it; bgra holds blue, green, red, alpha.
inline bool SetColor(NPanel::CControl* control, const uint8_t bgra[4]) {
    auto* swatch = dynamic_cast<NPanel::NColor::CColor*>(control);
    if (!swatch || !Click(swatch))
        return false;
    auto* picker = dynamic_cast<NPanel::NColorPick::CColorPick*>(swatch->GetPicker());
    if (!picker)
        return false;
    wchar hex[16];
    StrPrintf(hex, 16, u"%02x%02x%02x%02x", bgra[3], bgra[2], bgra[1], bgra[0]);
    Type(picker->GetField(NPanel::COLOR_CHANNELS), hex);
    Flush(swatch);
    return std::equal(bgra, bgra + 4, swatch->GetColor());
}

}  // namespace PnFormTest
