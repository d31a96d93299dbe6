/*
 * Builds the graphics options page and carries settings between its controls, the device, the map,
 * post-processing and the stored preferences. Create makes the children, fills the lists and loads
 * the current settings into them. After that a child's notification reaches ChildNotify, which
 * marks dirty bits where they are needed and calls Apply, and Apply reads the controls back and
 * writes them out. A preset runs the other way: it writes the settings first and then reloads the
 * controls from them. A full-screen change stays provisional until it is confirmed, so the last
 * accepted mode and rate are kept for undoing it.
 */
#include "Game/Ui/Widgets/OptionDialog/OptionGraphics.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlSlider.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrameSystem.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapPref.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Engine/Text/Text.h"
#include "Game/Content/Const.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlSliderSkin.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Controls/CtlDropListSkin.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Game/Ui/Widgets/Dialog/DlgTimeout.h"
#include "Game/Ui/Widgets/OptionDialog/OptionDialog.h"
#include "Services/MessageBox/MessageBox.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t STYLES_CHILD = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t STYLES_CHECK = STYLES_CHILD | CTL_BTN_STYLE_CHECK_BOX;
constexpr uint32_t STYLES_CHECK_PLAIN = CTL_BTN_STYLE_CHECK_BOX;
constexpr uint32_t STYLES_VALUE_BOX = 0x30030;
// Text that takes a ready-made string as its parameter. It wraps the sizes in the mode list, which
// have no text id of their own.
constexpr uint32_t TEXT_LITERAL = 49787;

// Codes of the plain labels that PlaceAll positions by hand. They share one number space with the
// label codes in LISTS and the OPTION_GRAPHICS_CHILD codes, so a new code must not collide with
// any of those.
enum : int32_t {
    CHILD_QUALITY_LABEL = 1,
    CHILD_PRESET_LOW = 3,
    CHILD_PRESET_MIDDLE = 4,
    CHILD_PRESET_HIGH = 6,
};

// Preference values, enums and flags the page writes.
constexpr uint32_t PV_POST_FLAG = 2;
constexpr uint32_t PV_POST_LEVEL = 9;
constexpr uint32_t PV_DISPLAY_VALUE = 15;
constexpr uint32_t PV_PRESET = 17;
constexpr uint32_t PV_MAP7 = 28;
constexpr uint32_t PV_QUALITY_STATE = 30;
constexpr uint32_t PV_REFRESH_RATE = 33;
constexpr uint32_t PV_TEXTURE = 39;
// First of four consecutive values, 47 to 50. ApplyDisplayMode reads them as window x, y, width
// and height, in that order.
constexpr uint32_t PV_WINDOW_X = 47;
constexpr uint32_t PE_REFLECTIONS = 1;
constexpr uint32_t PE_SHADER = 2;
constexpr uint32_t PE_SHADOWS = 3;
constexpr uint32_t PE_TERRAIN = 4;
constexpr uint32_t PE_INTERFACE = 5;
constexpr uint32_t PE_MAP6 = 6;
constexpr uint32_t PF_HIGH_RES = 13;
constexpr uint32_t PF_VSYNC = 41;
// Map preferences.
constexpr uint32_t MAP_REFLECTIONS = 1;
constexpr uint32_t MAP_SHADOWS = 2;
constexpr uint32_t MAP_TERRAIN = 4;
constexpr uint32_t MAP_PREF_6 = 6;
constexpr uint32_t MAP_PREF_7 = 7;
constexpr uint32_t DEVICE_CAPS_STEREO = 1u << 24;
constexpr uint32_t DEVICE_STATUS_LINK = 1;
// The total must exceed this: exactly 2048 MB still leaves out the texture entry with code 2.
constexpr uint32_t ADDRESS_SPACE_MB_FOR_HIGH_TEXTURES = 2048;
// Both limits are compared strictly, so a device of exactly 800 by 600 gets the interface list
// disabled.
constexpr uint32_t INTERFACE_MIN_WIDTH = 800;
constexpr uint32_t INTERFACE_MIN_HEIGHT = 600;

// Dirty bits of the apply step; all of them while a detection is applied.
constexpr int32_t DIRTY_VALUE = 1 << 0;
constexpr int32_t DIRTY_SHADER = 1 << 1;
constexpr int32_t DIRTY_TEXTURE = 1 << 2;
constexpr int32_t DIRTY_VSYNC = 1 << 3;
// Minus one has every bit set, so each dirty test in Apply passes. Apply also compares for this
// exact value to tell a detection from a manual change.
constexpr int32_t DIRTY_DETECTING = -1;

constexpr uint32_t QUALITY_DETECTED = 0;
constexpr uint32_t QUALITY_CUSTOM = 1;
constexpr uint32_t QUALITY_PRESET = 2;
// How the quality line looks for one state. The opacity applies to the preset slider, which is
// dimmed while no preset is in force.
struct QualityState {
    uint32_t text;
    uint32_t argb;
    float sliderOpacity;
};
// Colours are alpha, red, green, blue.
constexpr QualityState QUALITY_STATES[3] = {
    {168568, 0xFF008000, 0.5f},
    {80753, 0xFF0000A0, 0.5f},
    {80758, 0xFFA08000, 1.0f},
};
// Slider positions and stored preset numbers run from 0 to 4.
constexpr int32_t PRESETS = 5;

// The code is both the list's selection code and, for most lists, the number written to the
// preference. Changing a code therefore changes what stored settings mean.
struct ListEntry {
    int32_t code;
    uint32_t text;
};
// One labelled list: the child codes of the label and the list, and the fixed entries if it has
// any.
struct ListDef {
    int32_t label;
    int32_t list;
    uint32_t labelText;
    const ListEntry* entries;
    uint32_t count;
};
// The codes go straight to FrameSetFontOption, and -1 is a real entry here, not a sign for no
// selection.
constexpr ListEntry INTERFACE_ENTRIES[] = {{-1, 46318}, {0, 47683}, {1, 46592}, {2, 46794}};
constexpr ListEntry ANTI_ALIAS_ENTRIES[] = {{0, 47875}, {1, 172347}};
constexpr ListEntry TEXTURE_ENTRIES[] = {{0, 46506}, {1, 49310}, {2, 47679}};
constexpr ListEntry SHADOW_ENTRIES[] = {{0, 47071}, {1, 47925}, {2, 46884}, {3, 49351}, {4, 48573}};
constexpr ListEntry REFLECTION_ENTRIES[] = {{0, 48901}, {1, 49401}, {2, 49253}};
// There is no entry 0, which is why Apply falls back to 1 when this list has no selection.
constexpr ListEntry SHADER_ENTRIES[] = {{1, 48623}, {2, 48483}, {3, 47886}};
constexpr ListEntry TERRAIN_ENTRIES[] = {{0, 47647}, {1, 46856}, {2, 48105}};
constexpr ListEntry POST_ENTRIES[] = {{0, 49282}, {1, 47960}, {2, 46947}};
// Drives both CreateChildren and FillLists. The mode and rate lists have no fixed entries because
// theirs depend on the display and are added at run time. PlaceAll repeats the label numbers in
// its row calls, so the two must be changed together.
constexpr ListDef LISTS[] = {
    {7, OPTION_GRAPHICS_CHILD_MODE, 49387, nullptr, 0},
    {9, OPTION_GRAPHICS_CHILD_RATE, 48465, nullptr, 0},
    {11, OPTION_GRAPHICS_CHILD_INTERFACE, 47525, INTERFACE_ENTRIES, 4},
    {13, OPTION_GRAPHICS_CHILD_ANTI_ALIAS, 47332, ANTI_ALIAS_ENTRIES, 2},
    {19, OPTION_GRAPHICS_CHILD_TEXTURE, 48129, TEXTURE_ENTRIES, 3},
    {15, OPTION_GRAPHICS_CHILD_TERRAIN, 48579, TERRAIN_ENTRIES, 3},
    {21, OPTION_GRAPHICS_CHILD_SHADOWS, 47554, SHADOW_ENTRIES, 5},
    {23, OPTION_GRAPHICS_CHILD_SHADER, 47937, SHADER_ENTRIES, 3},
    {17, OPTION_GRAPHICS_CHILD_REFLECTIONS, 48106, REFLECTION_ENTRIES, 3},
    {25, OPTION_GRAPHICS_CHILD_POST, 48216, POST_ENTRIES, 3},
};
constexpr int32_t VALUE_LABEL = 27;
constexpr uint32_t TEXT_VALUE = 47971;
constexpr uint32_t TEXT_QUALITY = 48926;
constexpr uint32_t TEXT_PRESET_LOW = 47700;
constexpr uint32_t TEXT_PRESET_MIDDLE = 172348;
constexpr uint32_t TEXT_PRESET_HIGH = 47626;
constexpr uint32_t TEXT_STEREO = 47100;
constexpr uint32_t TEXT_VSYNC = 49083;
constexpr uint32_t TEXT_HIGH_RES = 48429;
constexpr uint32_t TEXT_DETECT = 47254;
constexpr uint32_t TEXT_LINK = 48737;
constexpr uint32_t TEXT_LINK_PARAM = 49218;
constexpr uint32_t TEXT_WINDOWED = 47948;
constexpr uint32_t TEXT_WINDOWED_FULL_SCREEN = 196949;
constexpr uint32_t TEXT_RATE = 48242;
constexpr uint32_t TEXT_RATE_DEFAULT = 49194;
constexpr uint32_t TEXT_FAILED = 46272;
constexpr uint32_t TEXT_FAILED_BUTTON = 48058;
constexpr uint32_t FAILED_BOX_STYLES = 0x8000;
constexpr uint32_t TEXT_CONFIRM = 49140;
constexpr uint32_t TEXT_CONFIRM_KEEP = 48141;
constexpr uint32_t TEXT_CONFIRM_UNDO = 47365;
// These three ids go to ConstGetTextEmb and not to TextEncodeId, so they cannot be swapped with
// the text ids above.
constexpr uint32_t TEXT_EMB_TITLE = 52;
constexpr uint32_t TEXT_EMB_MESSAGE = 60;
constexpr uint32_t TEXT_EMB_BUTTON = 55;

// The display value runs from 0.5 to 3.5, the minimum plus the span. The slider divides this into
// 1000 steps of 0.003.
constexpr float VALUE_MIN = 0.5f;
constexpr float VALUE_SPAN = 3.0f;
constexpr int32_t VALUE_STEPS = 1000;
// The device metric and the preference hold the display value in 16.16 fixed point, so 1.0 is
// 65536.
constexpr uint32_t FIXED_ONE = 65536;

constexpr float PAGE_WIDTH = 380.0f;
constexpr float GAP_LARGE = 15.0f;
constexpr float GAP_SMALL = 7.5f;

// List 20's codes run against the stored value.
uint32_t TextureValueFromCode(int32_t code) {
    // The two scales run in opposite directions: code 2 is stored as 0 and code 0 as 2. Codes
    // outside the list are clamped first, so the subtraction cannot go negative and wrap.
    return static_cast<uint32_t>(2 - std::clamp(code, 0, 2));
}
int32_t TextureCodeFromValue(uint32_t value) {
    // The minimum is taken while the value is still unsigned, so a huge stored number becomes 2,
    // and thus code 0, instead of turning negative in the cast.
    return 2 - static_cast<int32_t>(std::min<uint32_t>(value, 2));
}

// Windowed and full screen keep separate metrics. Writing both lets a setting hold when the player
// switches between them.
void SetMetricBoth(uint32_t metric, uint32_t value) {
    GrSetModeMetric(GR_MODE_FULLSCREEN, metric, value);
    GrSetModeMetric(GR_MODE_WINDOWED, metric, value);
}

// A metric of zero is read as the neutral 1.0. Otherwise 98304 gives 1.5.
float DisplayValueFromMetric(uint32_t fixed) {
    return fixed ? static_cast<float>(fixed) / static_cast<float>(FIXED_ONE) : 1.0f;
}

}  // namespace

// Position 0 gives 0.5, 500 gives 2.0 and 1000 gives 3.5. Positions outside the range are clamped.
float OptionGraphicsValueFromSlider(int32_t position) {
    return static_cast<float>(std::clamp(position, 0, VALUE_STEPS)) / VALUE_STEPS * VALUE_SPAN + VALUE_MIN;
}

// Inverse of OptionGraphicsValueFromSlider, rounded down to a whole step: 1.0 gives 166.67 and so
// 166. Values below the minimum come out negative and are clamped to 0.
int32_t OptionGraphicsSliderFromValue(float value) {
    // Just below the top counts as the top.
    const float position = (value - VALUE_MIN) / VALUE_SPAN * VALUE_STEPS;
    // Without this, rounding down would show a value such as 3.499, at about 999.7, one step short
    // of the end.
    if (position > VALUE_STEPS - 1)
        return VALUE_STEPS;
    return std::clamp(static_cast<int32_t>(std::floor(position)), 0, VALUE_STEPS);
}

// Fills both arrays from scratch. Entries 0 and 1 are the two windowed choices and full-screen
// sizes follow in ascending order. Rates of all entries lie in one flat array, and each entry
// names its slice by first index and count. With 1280x720 at 60 and 75 and 1920x1080 at 60 kept,
// the rates are 0, 0, 60, 75, 60; entry 2 starts at 2 with two rates, and entry 3 starts at 4 with
// one.
void OptionGraphicsBuildModes(TFArray<OptionGraphicsMode>* modes, TFArray<uint32_t>* rates) {
    modes->SetCount(0);
    rates->SetCount(0);
    // Each windowed entry owns a single rate of 0, shown as the default rate, so its slice is
    // never empty. The literal first indexes 0 and 1 below rely on these two additions coming
    // first.
    rates->Add(0);
    modes->Add({GR_MODE_WINDOWED, 0, 0, 0, 1, 0});
    rates->Add(0);
    modes->Add({GR_MODE_WINDOWED, 0, 0, 1, 1, OPTION_GRAPHICS_MODE_FLAG_WINDOWED_FULL_SCREEN});

    // The kept modes, each size once with all its rates.
    struct Found {
        uint32_t width, height, rate;
    };
    TFArray<Found> found;
    uint32_t width = 0, height = 0, bits = 0, rate = 0;
    for (uint32_t i = 0; GrGetDisplayMode(0, i, &width, &height, &bits, &rate); ++i) {
        // The product is formed in 64 bits so that large sizes cannot overflow before the
        // comparison.
        if (bits < OPTION_GRAPHICS_MIN_BITS || uint64_t{width} * height < OPTION_GRAPHICS_MIN_PIXELS)
            continue;
        found.Add({width, height, rate});
    }
    // The pass below compares each mode with the previous entry alone, so equal sizes must be
    // adjacent, and equal rates adjacent within a size.
    std::sort(found.Ptr(), found.Ptr() + found.Count(), [](const Found& a, const Found& b) {
        if (a.width != b.width)
            return a.width < b.width;
        if (a.height != b.height)
            return a.height < b.height;
        return a.rate < b.rate;
    });
    for (uint32_t i = 0; i < found.Count(); ++i) {
        const Found& f = found[i];
        // Null until a full-screen entry exists, which keeps the first size from being compared
        // with the windowed entries.
        OptionGraphicsMode* last = modes->Count() > 2 ? &(*modes)[modes->Count() - 1] : nullptr;
        if (!last || last->width != f.width || last->height != f.height) {
            // The slice starts at the current end of the rate array, because this size's first
            // rate is added just below.
            modes->Add({GR_MODE_FULLSCREEN, f.width, f.height, rates->Count(), 0, 0});
            // The pointer is fetched again because adding an entry can move the array's storage.
            last = &(*modes)[modes->Count() - 1];
        } else if ((*rates)[rates->Count() - 1] == f.rate) {
            // Same size and same rate as the one just added, for example one mode reported at two
            // colour depths.
            continue;
        }
        // Rates go to the end of the array and belong to the newest entry, so every slice stays
        // contiguous.
        rates->Add(f.rate);
        ++last->rateCount;
    }
}

namespace {

// The page's frame instance. It keeps no child ids and looks children up by code when it needs
// them. The controls hold the current choices; the members hold the mode table, the exact display
// value, the pending dirty bits and the mode to return to.
class COptionGraphics final : public TCtlInstance<COptionGraphics> {
public:
    // Lets the shared router call the private ChildNotify and Layout.
    template <typename W>
    friend void ::WidgetRouteChildAndLayout(W* widget, uint32_t msgId, FrameParam p1);

    // The order matters: children must exist before lists are filled, and the mode table must be
    // built before its entries are added and the current one is selected. AcceptMode comes last,
    // so the undo target is the mode in force when the page opens.
    void Create(const FrameParam* createParam) {
        (void)createParam;
        CreateChildren();
        FillLists();
        OptionGraphicsBuildModes(&m_modes, &m_rates);
        const FrameId modeList = Child(OPTION_GRAPHICS_CHILD_MODE);
        wchar size[32];
        // The list code of each entry is its index in m_modes, which SelectedMode relies on to
        // find it again.
        for (uint32_t i = 0; i < m_modes.Count(); ++i) {
            const OptionGraphicsMode& mode = m_modes[i];
            if (i == 0) {
                CtlDropListAddEntry(modeList, 0, TextEncodeId(TEXT_WINDOWED));
            } else if (i == 1) {
                CtlDropListAddEntry(modeList, 1, TextEncodeId(TEXT_WINDOWED_FULL_SCREEN));
            } else {
                // Two ten-digit numbers and the separator take 23 characters, so 32 is enough for
                // any size.
                StrPrintf(size, 32, u"%u x %u", mode.width, mode.height);
                CtlDropListAddEntry(modeList, static_cast<int32_t>(i),
                                    TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, size)}));
            }
        }
        SelectCurrentMode();
        ShowStored();
        AcceptMode();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }

    // Measures the page by running the placement pass without placing anything. The top edge
    // starts at 0 and moves down with each row, so the distance it travelled is the height. A
    // query without a result pointer is left unanswered.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        // Only the left, right and top edges matter to PlaceAll; the far-off bottom is never read
        // there.
        RectF m = {0.0f, -100000.0f, PAGE_WIDTH, 0.0f};
        const float top = m.y1;
        PlaceAll(&m, false);
        *query->nativeSize = {PAGE_WIDTH, top - m.y1};
        return 0;
    }

private:
    // Gives a null id when the child does not exist, which is normal for the link text and the
    // dialogs.
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    FrameId Text(int32_t code, const wchar* text) {
        return FrameCreate(ThisFrame(), STYLES_CHILD, code, CtlTextProc, text);
    }
    // The range includes both ends, so max is the last position and not the number of positions.
    FrameId Slider(int32_t code, int32_t max) {
        const FrameId slider = FrameCreate(ThisFrame(), STYLES_CHILD, code, CtlSliderSkinProc, nullptr);
        const CtlSliderRange range = {0, max};
        FrameSendMsg(slider, CTL_SLIDER_MSG_SET_RANGE, &range, nullptr);
        return slider;
    }

    // Creates every fixed child once, with no placement; PlaceAll positions them later by code.
    void CreateChildren() {
        const FrameId self = ThisFrame();
        for (const ListDef& def : LISTS) {
            Text(def.label, TextEncodeId(def.labelText));
            FrameCreate(self, STYLES_CHILD, def.list, CtlDropListBasicProc, nullptr);
        }
        Text(CHILD_QUALITY_LABEL, TextEncodeId(TEXT_QUALITY));
        // Starts with the label's text as filler; ShowQuality replaces it before Create returns.
        Text(OPTION_GRAPHICS_CHILD_QUALITY_STATE, TextEncodeId(TEXT_QUALITY));
        Text(CHILD_PRESET_LOW, TextEncodeId(TEXT_PRESET_LOW));
        Text(CHILD_PRESET_MIDDLE, TextEncodeId(TEXT_PRESET_MIDDLE));
        Text(CHILD_PRESET_HIGH, TextEncodeId(TEXT_PRESET_HIGH));
        Slider(OPTION_GRAPHICS_CHILD_PRESET, PRESETS - 1);
        Text(VALUE_LABEL, TextEncodeId(TEXT_VALUE));
        FrameCreate(self, STYLES_VALUE_BOX, OPTION_GRAPHICS_CHILD_VALUE_BOX, CtlEditBoxProc, nullptr);
        Slider(OPTION_GRAPHICS_CHILD_VALUE, VALUE_STEPS);
        const FrameId stereo =
            FrameCreate(self, STYLES_CHECK, OPTION_GRAPHICS_CHILD_STEREO, CtlBtnStandardProc, TextEncodeId(TEXT_STEREO));
        // A device without the capability leaves the box disabled. FillRates later adds the
        // condition that the selected mode is full screen.
        FrameEnable(stereo, (GrGetMetric(GR_METRIC_DEVICE_CAPS) & DEVICE_CAPS_STEREO) != 0);
        FrameCreate(self, STYLES_CHECK, OPTION_GRAPHICS_CHILD_VSYNC, CtlBtnStandardProc, TextEncodeId(TEXT_VSYNC));
        FrameCreate(self, STYLES_CHECK_PLAIN | STYLES_CHILD, OPTION_GRAPHICS_CHILD_HIGH_RES, CtlBtnStandardProc,
                    TextEncodeId(TEXT_HIGH_RES));
        FrameCreate(self, STYLES_CHILD, OPTION_GRAPHICS_CHILD_DETECT, CtlBtnStandardProc, TextEncodeId(TEXT_DETECT));
        // This child is created just for one device status, so the layout has to cope with its
        // absence.
        if (GrGetActiveDevice() && GrGetDeviceStatus() == DEVICE_STATUS_LINK)
            Text(OPTION_GRAPHICS_CHILD_LINK,
                 TextEncodeIdArgs(TEXT_LINK, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(TEXT_LINK_PARAM))}));
    }

    // Adds the fixed entries. The mode and rate lists have a count of 0 and pass through
    // untouched.
    void FillLists() {
        const bool highTextures = PerfGet(PERF_VIRTUAL_TOTAL_MB) > ADDRESS_SPACE_MB_FOR_HIGH_TEXTURES;
        for (const ListDef& def : LISTS) {
            for (uint32_t i = 0; i < def.count; ++i) {
                // A process with little address space is not offered this entry. Select then
                // ignores code 2, so a stored value of 0 leaves the texture list's selection as it
                // was.
                if (def.list == OPTION_GRAPHICS_CHILD_TEXTURE && def.entries[i].code == 2 && !highTextures)
                    continue;
                CtlDropListAddEntry(Child(def.list), def.entries[i].code, TextEncodeId(def.entries[i].text));
            }
        }
        const bool roomy = GrGetMetric(GR_METRIC_WIDTH) > INTERFACE_MIN_WIDTH &&
                           GrGetMetric(GR_METRIC_HEIGHT) > INTERFACE_MIN_HEIGHT;
        FrameEnable(Child(OPTION_GRAPHICS_CHILD_INTERFACE), roomy);
        Select(OPTION_GRAPHICS_CHILD_INTERFACE, FrameGetFontManagerValue());
    }

    // A code the list does not hold is ignored and the earlier selection stays, so stored or
    // recommended values outside the list do no harm to it.
    void Select(int32_t list, int32_t code) {
        const FrameId id = Child(list);
        if (CtlDropListHasEntry(id, code))
            FrameSendMsg(id, CTL_DROP_LIST_MSG_SELECT, code, nullptr);
    }
    // Returns the fallback when nothing is selected. A caller whose list has no entry 0 must pass
    // its own fallback.
    int32_t Selected(int32_t list, int32_t fallback = 0) const {
        int32_t code = fallback;
        return CtlDropListGetSelection(Child(list), &code) ? code : fallback;
    }
    bool Checked(int32_t box) const { return CtlGetMsg74(Child(box)) != 0; }
    void Check(int32_t box, bool on) { CtlSetMsg72(Child(box), on ? 1 : 0); }
    void SetSlider(int32_t code, int32_t value) {
        FrameSendMsg(Child(code), CTL_SLIDER_MSG_SET_VALUE, value, nullptr);
    }
    int32_t SliderValue(int32_t code) const {
        int32_t value = 0;
        FrameSendMsg(Child(code), CTL_SLIDER_MSG_GET_VALUE, nullptr, &value);
        return value;
    }

    // Falls back to entry 0, plain windowed, for an index outside the table. That entry exists
    // because OptionGraphicsBuildModes adds two windowed entries before anything else. The
    // reference stays valid since m_modes does not change after Create.
    const OptionGraphicsMode& SelectedMode() const {
        const int32_t index = Selected(OPTION_GRAPHICS_CHILD_MODE);
        return m_modes[index >= 0 && static_cast<uint32_t>(index) < m_modes.Count() ? static_cast<uint32_t>(index) : 0];
    }

    // The selected entry's rates into list 10; the given rate is selected
    // when the entry has it, else its first.
    void FillRates(uint32_t rate) {
        const FrameId list = Child(OPTION_GRAPHICS_CHILD_RATE);
        FrameSendMsg(list, CTL_DROP_LIST_MSG_CLEAR, nullptr, nullptr);
        // The entry comes from the mode list, so the mode must be selected before this method is
        // called.
        const OptionGraphicsMode& mode = SelectedMode();
        for (uint32_t i = 0; i < mode.rateCount; ++i) {
            const uint32_t r = m_rates[mode.firstRate + i];
            if (CtlDropListHasEntry(list, static_cast<int32_t>(r)))
                continue;
            // The rate itself is the list code. Zero stands for the default and gets its own text
            // instead of a number.
            CtlDropListAddEntry(list, static_cast<int32_t>(r),
                                r ? TextEncodeIdArgs(TEXT_RATE, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, r)})
                                  : TextEncodeId(TEXT_RATE_DEFAULT));
        }
        // Moving from a size at 75 to one offering just 60 selects 60. A windowed entry has the
        // single rate 0, so it ends up there whenever another rate is asked for.
        if (CtlDropListHasEntry(list, static_cast<int32_t>(rate)))
            Select(OPTION_GRAPHICS_CHILD_RATE, static_cast<int32_t>(rate));
        else if (mode.rateCount)
            Select(OPTION_GRAPHICS_CHILD_RATE, static_cast<int32_t>(m_rates[mode.firstRate]));
        const bool fullScreen = mode.mode == GR_MODE_FULLSCREEN;
        // A refresh rate can be chosen for full screen alone; the windowed entries just show the
        // default.
        FrameEnable(list, fullScreen);
        FrameEnable(Child(OPTION_GRAPHICS_CHILD_STEREO),
                    fullScreen && (GrGetMetric(GR_METRIC_DEVICE_CAPS) & DEVICE_CAPS_STEREO) != 0);
    }

    // Finds the table entry that matches the device's present mode. If none does, for example when
    // the stored size is not among the kept modes, entry 0 is selected.
    void SelectCurrentMode() {
        const uint32_t device = GrGetMode();
        const uint32_t width = GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_WIDTH);
        const uint32_t height = GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_HEIGHT);
        const uint32_t borderless = GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BORDERLESS) ? 1 : 0;
        uint32_t chosen = 0;
        for (uint32_t i = 0; i < m_modes.Count(); ++i) {
            const OptionGraphicsMode& mode = m_modes[i];
            if (mode.mode != device)
                continue;
            // The borderless metric was reduced to 0 or 1 and is compared with the masked flag
            // directly, so the match depends on that flag having the value 1.
            if (device == GR_MODE_WINDOWED ? (mode.flags & OPTION_GRAPHICS_MODE_FLAG_WINDOWED_FULL_SCREEN) == borderless
                                           : (mode.width == width && mode.height == height)) {
                chosen = i;
                break;
            }
        }
        Select(OPTION_GRAPHICS_CHILD_MODE, static_cast<int32_t>(chosen));
        // Must follow the mode selection above, since FillRates reads it.
        FillRates(GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE));
        Select(OPTION_GRAPHICS_CHILD_ANTI_ALIAS, PostProcTestFlag(POSTPROC_FLAG_FXAA) ? 1 : 0);
    }

    // Updates the quality text, its colour and the slider's opacity. The row index is capped at 2,
    // so a larger stored state cannot run past the table.
    void ShowQuality(uint32_t state) {
        const QualityState& q = QUALITY_STATES[std::min<uint32_t>(state, QUALITY_PRESET)];
        const FrameId text = Child(OPTION_GRAPHICS_CHILD_QUALITY_STATE);
        CtlTextSetText(text, TextEncodeId(q.text));
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &q.argb, nullptr);
        FrameSetOpacity(Child(OPTION_GRAPHICS_CHILD_PRESET), q.sliderOpacity);
        // The slider moves to the stored preset in this state alone; otherwise it keeps its
        // position and is shown dimmed.
        if (state == QUALITY_PRESET)
            SetSlider(OPTION_GRAPHICS_CHILD_PRESET, static_cast<int32_t>(std::min<uint32_t>(PrefGetValue(PV_PRESET), PRESETS - 1)));
    }

    // Keeps the exact value in m_value while the slider shows it rounded down to a step. With 1.0
    // the slider stands at 166, but 1.0 is what Apply would write. No dirty bit is set, so showing
    // a value does not cause it to be written.
    void ShowValue(float value) {
        m_value = value;
        SetSlider(OPTION_GRAPHICS_CHILD_VALUE, OptionGraphicsSliderFromValue(value));
        wchar text[32];
        StrPrintf(text, 32, u"%f", static_cast<double>(value));
        CtlEditSetText(Child(OPTION_GRAPHICS_CHILD_VALUE_BOX), text);
    }

    // Loads the controls from preferences and full-screen metrics, both at creation and after a
    // preset. Mode, rate and interface size are not touched here.
    void ShowStored() {
        ShowQuality(PrefGetValue(PV_QUALITY_STATE));
        Check(OPTION_GRAPHICS_CHILD_HIGH_RES, PrefGetFlag(PF_HIGH_RES) != 0);
        Select(OPTION_GRAPHICS_CHILD_ANTI_ALIAS, PrefGetValue(PV_POST_FLAG) ? 1 : 0);
        Select(OPTION_GRAPHICS_CHILD_POST, static_cast<int32_t>(PrefGetValue(PV_POST_LEVEL)));
        Select(OPTION_GRAPHICS_CHILD_REFLECTIONS, static_cast<int32_t>(PrefGetEnum(PE_REFLECTIONS)));
        Select(OPTION_GRAPHICS_CHILD_SHADER, static_cast<int32_t>(PrefGetEnum(PE_SHADER)));
        Select(OPTION_GRAPHICS_CHILD_TERRAIN, static_cast<int32_t>(PrefGetEnum(PE_TERRAIN)));
        Select(OPTION_GRAPHICS_CHILD_SHADOWS, static_cast<int32_t>(PrefGetEnum(PE_SHADOWS)));
        // The stored texture value runs opposite to the list codes and has to be turned round
        // first.
        Select(OPTION_GRAPHICS_CHILD_TEXTURE, TextureCodeFromValue(PrefGetValue(PV_TEXTURE)));
        Check(OPTION_GRAPHICS_CHILD_STEREO, GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_STEREO) != 0);
        ShowValue(DisplayValueFromMetric(GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_GAMMA)));
        Check(OPTION_GRAPHICS_CHILD_VSYNC, GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_VSYNC) != 0);
    }

    // Makes the selected mode and rate the ones UndoMode returns to. Call it once they are known
    // to be wanted.
    void AcceptMode() {
        m_acceptedMode = Selected(OPTION_GRAPHICS_CHILD_MODE);
        m_acceptedRate = Selected(OPTION_GRAPHICS_CHILD_RATE);
    }

    // Writes the selected entry to the device; false on a device failure.
    bool ApplyDisplayMode(bool* fullScreenChange) {
        const OptionGraphicsMode& mode = SelectedMode();
        if (mode.mode == GR_MODE_FULLSCREEN) {
            // Metrics are written when they differ, so choosing the size already in use raises no
            // confirmation. The flag is set and never cleared here, so the caller must start it at
            // false.
            if (mode.width != GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_WIDTH) ||
                mode.height != GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_HEIGHT)) {
                GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_WIDTH, mode.width);
                GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_HEIGHT, mode.height);
                *fullScreenChange = true;
            }
            int32_t rate = 0;
            // With no rate selected, the rate in force is left alone.
            if (CtlDropListGetSelection(Child(OPTION_GRAPHICS_CHILD_RATE), &rate) &&
                static_cast<uint32_t>(rate) != GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE)) {
                GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, static_cast<uint32_t>(rate));
                PrefSetValue(PV_REFRESH_RATE, static_cast<uint32_t>(rate));
                *fullScreenChange = true;
            }
        } else if (mode.flags & OPTION_GRAPHICS_MODE_FLAG_WINDOWED_FULL_SCREEN) {
            GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BORDERLESS, 1);
        } else {
            GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BORDERLESS, 0);
            // The order must match the stored values from PV_WINDOW_X on, since one index walks
            // both.
            const uint32_t metrics[4] = {GR_METRIC_WINDOW_X, GR_METRIC_WINDOW_Y, GR_METRIC_WIDTH, GR_METRIC_HEIGHT};
            for (uint32_t i = 0; i < 4; ++i)
                GrSetModeMetric(GR_MODE_WINDOWED, metrics[i], PrefGetValue(PV_WINDOW_X + i));
        }
        // Comes after the metrics, so the mode being entered already has its size and rate. Going
        // to a window does not count as a full-screen change and needs no confirmation.
        if (GrGetMode() != mode.mode) {
            GrSetMode(mode.mode);
            if (mode.mode == GR_MODE_FULLSCREEN)
                *fullScreenChange = true;
        }
        // The settings above count as applied when the flush returns 1.
        return GrFlushState() == 1;
    }

    // Puts the accepted mode back into the lists and then onto the device. The mode is selected
    // before FillRates, which reads it and rebuilds the rates for that entry. It serves both a
    // failed change and a declined one.
    void UndoMode() {
        Select(OPTION_GRAPHICS_CHILD_MODE, m_acceptedMode);
        FillRates(static_cast<uint32_t>(m_acceptedRate));
        bool fullScreenChange = false;
        if (ApplyDisplayMode(&fullScreenChange))
            return;
        // Even the accepted mode could not be restored, so no working display is left to return
        // to. The error is shown and the program is asked to exit.
        MessageBoxShowError(ConstGetTextEmb(TEXT_EMB_TITLE), ConstGetTextEmb(TEXT_EMB_MESSAGE),
                            ConstGetTextEmb(TEXT_EMB_BUTTON), 0);
        EventRequestExit();
    }

    // Writes the page's settings out. The display mode goes first, because on failure it is undone
    // and nothing else is written. Most settings are written on every call from whatever the
    // controls show, while shader, texture, vertical sync and display value are written when their
    // dirty bit is set.
    void Apply() {
        bool fullScreenChange = false;
        if (!ApplyDisplayMode(&fullScreenChange)) {
            UndoMode();
            // One failure box is enough; repeated failures while it is open do not stack up more.
            if (!FrameGetChild(ThisFrame(), OPTION_GRAPHICS_CHILD_FAILED))
                CtlMessageBoxCreate1(ThisFrame(), FAILED_BOX_STYLES, OPTION_GRAPHICS_CHILD_FAILED,
                                     TextEncodeId(TEXT_FAILED), TextEncodeId(TEXT_FAILED_BUTTON));
            // The bits are dropped along with the failed change, so a later Apply does not write
            // leftovers from it.
            m_dirty = 0;
            return;
        }
        if (fullScreenChange) {
            // A second full-screen change restarts the countdown with a new question. The accepted
            // mode has not moved, so after picking size B and then C from A, undoing leads back to
            // A.
            if (const FrameId old = Child(OPTION_GRAPHICS_CHILD_CONFIRM))
                FrameDestroy(old);
            DlgTimeoutCreate(ThisFrame(), OPTION_GRAPHICS_CHILD_CONFIRM, TextEncodeId(TEXT_CONFIRM),
                             TextEncodeId(TEXT_CONFIRM_KEEP), TextEncodeId(TEXT_CONFIRM_UNDO),
                             OPTION_GRAPHICS_CONFIRM_SECONDS);
        } else {
            // Nothing needs confirming, so the selection becomes the new undo target at once.
            AcceptMode();
        }
        // Taken now because m_dirty is cleared before the method ends.
        const bool detecting = m_dirty == DIRTY_DETECTING;
        if (m_dirty & DIRTY_SHADER) {
            const uint32_t value = static_cast<uint32_t>(Selected(OPTION_GRAPHICS_CHILD_SHADER, 1));
            SetMetricBoth(GR_METRIC_SHADER_QUALITY, value);
            PrefSetEnum(PE_SHADER, value);
        }
        SetMetricBoth(GR_METRIC_STEREO, Checked(OPTION_GRAPHICS_CHILD_STEREO) ? 1 : 0);
        const uint32_t terrain = static_cast<uint32_t>(Selected(OPTION_GRAPHICS_CHILD_TERRAIN));
        const uint32_t reflections = static_cast<uint32_t>(Selected(OPTION_GRAPHICS_CHILD_REFLECTIONS));
        const uint32_t shadows = static_cast<uint32_t>(Selected(OPTION_GRAPHICS_CHILD_SHADOWS));
        // Each map setting is set in the map's own preferences and also stored, so the two must be
        // given the same number.
        MapSetPref(MAP_TERRAIN, terrain);
        PrefSetEnum(PE_TERRAIN, terrain);
        MapSetPref(MAP_REFLECTIONS, reflections);
        PrefSetEnum(PE_REFLECTIONS, reflections);
        MapSetPref(MAP_SHADOWS, shadows);
        PrefSetEnum(PE_SHADOWS, shadows);
        PrefSetFlag(PF_HIGH_RES, Checked(OPTION_GRAPHICS_CHILD_HIGH_RES) ? 1 : 0);
        if (m_dirty & DIRTY_TEXTURE) {
            const uint32_t value = TextureValueFromCode(Selected(OPTION_GRAPHICS_CHILD_TEXTURE));
            SetMetricBoth(GR_METRIC_TEXTURE_DETAIL, value);
            PrefSetValue(PV_TEXTURE, value);
        }
        // Runs after all three map settings are in place. The pointer can be null, in which case
        // the settings are just kept.
        if (NMap::CMap* map = MapThunkGetMap())
            MapApplyPrefs(map);
        if (m_dirty & DIRTY_VSYNC) {
            const uint32_t on = Checked(OPTION_GRAPHICS_CHILD_VSYNC) ? 1 : 0;
            SetMetricBoth(GR_METRIC_VSYNC, on);
            PrefSetFlag(PF_VSYNC, on);
        }
        const uint32_t post = static_cast<uint32_t>(Selected(OPTION_GRAPHICS_CHILD_POST));
        PostProcSetLevel(post);
        PrefSetValue(PV_POST_LEVEL, post);
        const uint32_t antiAlias = Selected(OPTION_GRAPHICS_CHILD_ANTI_ALIAS) == 1 ? 1 : 0;
        if (antiAlias)
            PostProcEnableFlags(POSTPROC_FLAG_FXAA);
        else
            PostProcDisableFlags(POSTPROC_FLAG_FXAA);
        PrefSetValue(PV_POST_FLAG, antiAlias);
        if (m_dirty & DIRTY_VALUE) {
            // Rounded down to fixed point: 2.2 times 65536 is 144179.2 and is stored as 144179.
            const uint32_t fixed = static_cast<uint32_t>(std::floor(m_value * FIXED_ONE));
            SetMetricBoth(GR_METRIC_GAMMA, fixed);
            PrefSetValue(PV_DISPLAY_VALUE, fixed);
        }
        // A manual change, even of the display mode alone, turns the state to custom. A detection
        // skips this so the state Detect stored is not overwritten.
        if (!detecting) {
            ShowQuality(QUALITY_CUSTOM);
            PrefSetValue(PV_QUALITY_STATE, QUALITY_CUSTOM);
        }
        m_dirty = 0;
    }

    // Writes a preset's settings directly instead of going through Apply, which would mark the
    // state as custom. Display mode, stereo, vertical sync and display value are left as they are.
    void ApplyPreset(uint32_t preset) {
        // Stored before the settings are fetched, because PrefGetPresetSettings is not given a
        // preset number.
        PrefSetValue(PV_PRESET, preset);
        PrefGraphicsSettings s = {};
        PrefGetPresetSettings(&s);
        PostProcSetLevel(s.depthEffect);
        PrefSetValue(PV_POST_LEVEL, s.depthEffect);
        MapSetPref(MAP_TERRAIN, s.terrainQuality);
        PrefSetEnum(PE_TERRAIN, s.terrainQuality);
        MapSetPref(MAP_REFLECTIONS, s.reflections);
        PrefSetEnum(PE_REFLECTIONS, s.reflections);
        MapSetPref(MAP_SHADOWS, s.shadowQuality);
        PrefSetEnum(PE_SHADOWS, s.shadowQuality);
        SetMetricBoth(GR_METRIC_SHADER_QUALITY, s.shaderQuality);
        PrefSetEnum(PE_SHADER, s.shaderQuality);
        // These two settings have no control on this page, so Apply never touches them.
        MapSetPref(MAP_PREF_6, s.presetSwitch3);
        PrefSetEnum(PE_MAP6, s.presetSwitch3);
        MapSetPref(MAP_PREF_7, s.presetSwitch4);
        PrefSetValue(PV_MAP7, s.presetSwitch4);
        PrefSetFlag(PF_HIGH_RES, s.compositeHighRes);
        if (s.antiAlias)
            PostProcEnableFlags(POSTPROC_FLAG_FXAA);
        else
            PostProcDisableFlags(POSTPROC_FLAG_FXAA);
        PrefSetValue(PV_POST_FLAG, s.antiAlias);
        SetMetricBoth(GR_METRIC_TEXTURE_DETAIL, s.textureLod);
        if (NMap::CMap* map = MapThunkGetMap())
            MapApplyPrefs(map);
        // Must be stored before ShowStored, which reads it to choose the quality text and to move
        // the slider.
        PrefSetValue(PV_QUALITY_STATE, QUALITY_PRESET);
        ShowStored();
    }

    // Puts the recommended settings into the controls and lets Apply write them from there. A
    // recommendation missing from a list is ignored by Select, and Apply then writes what that
    // list already had selected.
    void Detect() {
        PrefGraphicsSettings s = {};
        PrefRecommendGraphics(1, &s);
        PrefSetFlag(PF_HIGH_RES, s.compositeHighRes);
        Select(OPTION_GRAPHICS_CHILD_ANTI_ALIAS, s.antiAlias ? 1 : 0);
        Select(OPTION_GRAPHICS_CHILD_POST, static_cast<int32_t>(s.depthEffect));
        Select(OPTION_GRAPHICS_CHILD_REFLECTIONS, static_cast<int32_t>(s.reflections));
        Select(OPTION_GRAPHICS_CHILD_SHADER, static_cast<int32_t>(s.shaderQuality));
        Select(OPTION_GRAPHICS_CHILD_SHADOWS, static_cast<int32_t>(s.shadowQuality));
        Select(OPTION_GRAPHICS_CHILD_TERRAIN, static_cast<int32_t>(s.terrainQuality));
        Select(OPTION_GRAPHICS_CHILD_TEXTURE, TextureCodeFromValue(s.textureLod));
        Check(OPTION_GRAPHICS_CHILD_HIGH_RES, s.compositeHighRes != 0);
        // Vertical sync and the display value are not taken from the recommendation: they are set
        // to on and 1.0.
        Check(OPTION_GRAPHICS_CHILD_VSYNC, true);
        ShowValue(1.0f);
        ShowQuality(QUALITY_DETECTED);
        PrefSetValue(PV_QUALITY_STATE, QUALITY_DETECTED);
        // Set after the controls are filled and right before Apply, which needs the exact value to
        // recognise the detection.
        m_dirty = DIRTY_DETECTING;
        Apply();
    }

    // Turns whatever is in the box into a value within range, shows it in normal form and applies
    // it.
    void ValueTyped() {
        const FrameId box = Child(OPTION_GRAPHICS_CHILD_VALUE_BOX);
        TFArray<wchar> text;
        CtlEditGetTextToArray(box, &text);
        // Only digits and the first point are kept.
        wchar kept[32];
        uint32_t n = 0;
        bool point = false;
        // The bound keeps one place free for the terminator, so at most 31 characters are kept.
        for (uint32_t i = 0; i < text.Count() && text[i] && n + 1 < 32; ++i) {
            const wchar c = text[i];
            // Other characters are dropped, not treated as the end: 1.2.3x becomes 1.23, and a
            // minus sign disappears.
            if ((c >= u'0' && c <= u'9') || (c == u'.' && !point)) {
                point = point || c == u'.';
                kept[n++] = c;
            }
        }
        kept[n] = 0;
        // An empty result counts as the minimum, 0.5. Anything else is held between 0.5 and 3.5,
        // so 12 becomes 3.5.
        const float value = std::clamp(n ? StrToFloat(kept, nullptr) : VALUE_MIN, VALUE_MIN, VALUE_MIN + VALUE_SPAN);
        wchar shown[32];
        StrPrintf(shown, 32, u"%f", static_cast<double>(value));
        // Typing 2 rewrites the box as 2.000000, while text already in that form is left alone. An
        // empty array is compared as an empty string, so its pointer is not used.
        if (StrCmp(shown, text.Count() ? text.Ptr() : u"") != 0)
            CtlEditSetText(box, shown);
        SetSlider(OPTION_GRAPHICS_CHILD_VALUE, OptionGraphicsSliderFromValue(value));
        m_value = value;
        m_dirty |= DIRTY_VALUE;
        Apply();
    }

    // Takes the value from the slider's step, replacing a more precise typed one. The slider is
    // already where it should be, so just the box is updated.
    void SliderMoved(int32_t position) {
        const FrameId box = Child(OPTION_GRAPHICS_CHILD_VALUE_BOX);
        m_value = OptionGraphicsValueFromSlider(position);
        wchar shown[32];
        StrPrintf(shown, 32, u"%f", static_cast<double>(m_value));
        CtlEditSetText(box, shown);
        // While the box has the focus its new text is fully selected, so the next typed character
        // replaces it.
        if (FrameHasFocus(FrameGetChild(box, CTL_EDIT_BOX_CHILD_EDIT))) {
            const CtlEditSelection all = {0, StrLen(shown)};
            FrameSendMsg(box, CTL_EDIT_MSG_SET_SELECTION, &all, nullptr);
        }
        m_dirty |= DIRTY_VALUE;
        Apply();
    }

    // Routes a child's notification to its handler and ignores codes and notifications it does not
    // know. Cases that change a dirty-gated setting must set its bit before calling Apply, or the
    // change would not be written.
    void ChildNotify(const FrameNotifyRec& rec) {
        int32_t code = 0;
        switch (rec.childCode) {
            case OPTION_GRAPHICS_CHILD_MODE:
                if (OptionListPicked(rec, &code)) {
                    // The new entry has its own rates, and Apply reads the rate list, so that list
                    // is rebuilt first. The stored full-screen rate is kept if the new size offers
                    // it.
                    FillRates(GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE));
                    Apply();
                }
                break;
            case OPTION_GRAPHICS_CHILD_INTERFACE:
                if (OptionListPicked(rec, &code)) {
                    // Takes effect here without Apply, so changing the interface size does not
                    // turn the quality state to custom.
                    FrameSetFontOption(code);
                    PrefSetEnum(PE_INTERFACE, static_cast<uint32_t>(code));
                }
                break;
            case OPTION_GRAPHICS_CHILD_SHADER:
            case OPTION_GRAPHICS_CHILD_TEXTURE:
            case OPTION_GRAPHICS_CHILD_RATE:
            case OPTION_GRAPHICS_CHILD_ANTI_ALIAS:
            case OPTION_GRAPHICS_CHILD_TERRAIN:
            case OPTION_GRAPHICS_CHILD_REFLECTIONS:
            case OPTION_GRAPHICS_CHILD_SHADOWS:
            case OPTION_GRAPHICS_CHILD_POST:
                if (!OptionListPicked(rec, &code))
                    break;
                // Of the lists in this group, shader and texture have dirty bits. The others are
                // read afresh by every Apply.
                if (rec.childCode == OPTION_GRAPHICS_CHILD_SHADER)
                    m_dirty |= DIRTY_SHADER;
                if (rec.childCode == OPTION_GRAPHICS_CHILD_TEXTURE)
                    m_dirty |= DIRTY_TEXTURE;
                Apply();
                break;
            case OPTION_GRAPHICS_CHILD_HIGH_RES:
            case OPTION_GRAPHICS_CHILD_STEREO:
            case OPTION_GRAPHICS_CHILD_VSYNC:
                // Either change of the check mark counts; other button notifications are ignored.
                if (rec.notifyId != CTL_BTN_NOTIFY_CHECKED && rec.notifyId != CTL_BTN_NOTIFY_UNCHECKED)
                    break;
                if (rec.childCode == OPTION_GRAPHICS_CHILD_VSYNC)
                    m_dirty |= DIRTY_VSYNC;
                Apply();
                break;
            case OPTION_GRAPHICS_CHILD_VALUE_BOX:
                if (rec.notifyId == CTL_EDIT_NOTIFY_CHANGED)
                    ValueTyped();
                break;
            case OPTION_GRAPHICS_CHILD_VALUE:
                if (rec.notifyId == CTL_SLIDER_NOTIFY_CHANGED)
                    SliderMoved(static_cast<int32_t>(rec.value));
                break;
            case OPTION_GRAPHICS_CHILD_PRESET:
                // The position becomes a stored preset number, so it is capped at 4 here.
                if (rec.notifyId == CTL_SLIDER_NOTIFY_CHANGED)
                    ApplyPreset(std::min<uint32_t>(rec.value, PRESETS - 1));
                break;
            case OPTION_GRAPHICS_CHILD_DETECT:
                if (rec.notifyId == CTL_BTN_NOTIFY_CLICKED)
                    Detect();
                break;
            // The first button keeps the new mode and the second returns to the accepted one.
            case OPTION_GRAPHICS_CHILD_CONFIRM:
                if (rec.notifyId == CTL_MESSAGE_BOX_NOTIFY_BTN_1)
                    AcceptMode();
                else if (rec.notifyId == CTL_MESSAGE_BOX_NOTIFY_BTN_2)
                    UndoMode();
                break;
            default:
                break;
        }
    }

    // Places the children from the top of m (or only measures them).
    void PlaceAll(RectF* m, bool place) {
        // The vertical axis points up: y1 is the top edge still free, and each row lowers it by
        // its height. Measuring and placing must lower it equally, so the place flag may guard the
        // placement calls but never the changes to y1.
        const float width = m->x1 - m->x0;
        // Splits the width in half between label and control and gives both the height of the
        // taller one. At a width of 380 the control starts 190 from the left.
        auto row = [&](int32_t label, int32_t control) {
            const float height = std::max(FrameGetNativeSize(Child(label)).y, FrameGetNativeSize(Child(control)).y);
            if (place) {
                FrameSetPlacement(Child(label), {m->x0, m->y1 - height}, {width / 2.0f, height});
                FrameSetPlacement(Child(control), {m->x0 + width / 2.0f, m->y1 - height}, {width / 2.0f, height});
            }
            m->y1 -= height;
        };
        auto line = [&](int32_t code) {
            const FrameId child = Child(code);
            // A missing child takes no space, which lets the optional link text stand in the list
            // below.
            if (!child)
                return;
            const Vec2 size = FrameGetNativeSize(child);
            if (place)
                FrameSetPlacement(child, {m->x0, m->y1 - size.y}, {std::min(size.x, width), size.y});
            m->y1 -= size.y;
        };
        row(7, OPTION_GRAPHICS_CHILD_MODE);
        row(9, OPTION_GRAPHICS_CHILD_RATE);
        row(11, OPTION_GRAPHICS_CHILD_INTERFACE);
        m->y1 -= GAP_LARGE;
        {
            const Vec2 label = FrameGetNativeSize(Child(CHILD_QUALITY_LABEL));
            const Vec2 state = FrameGetNativeSize(Child(OPTION_GRAPHICS_CHILD_QUALITY_STATE));
            const float height = std::max(label.y, state.y);
            if (place) {
                // Both texts keep their native width; the state follows the label after a large
                // gap instead of starting at the middle like the controls.
                FrameSetPlacement(Child(CHILD_QUALITY_LABEL), {m->x0, m->y1 - height}, label);
                FrameSetPlacement(Child(OPTION_GRAPHICS_CHILD_QUALITY_STATE),
                                  {m->x0 + label.x + GAP_LARGE, m->y1 - height}, state);
            }
            m->y1 -= height + GAP_SMALL;
        }
        {
            const Vec2 low = FrameGetNativeSize(Child(CHILD_PRESET_LOW));
            const Vec2 middle = FrameGetNativeSize(Child(CHILD_PRESET_MIDDLE));
            const Vec2 high = FrameGetNativeSize(Child(CHILD_PRESET_HIGH));
            const float height = std::max({low.y, middle.y, high.y});
            const Vec2 slider = FrameGetNativeSize(Child(OPTION_GRAPHICS_CHILD_PRESET));
            if (place) {
                FrameSetPlacement(Child(CHILD_PRESET_LOW), {m->x0, m->y1 - height}, low);
                FrameSetPlacement(Child(CHILD_PRESET_MIDDLE), {m->x0 + (width - middle.x) / 2.0f, m->y1 - height}, middle);
                FrameSetPlacement(Child(CHILD_PRESET_HIGH), {m->x1 - high.x, m->y1 - height}, high);
                // The slider runs from the centre of the low label to the centre of the high one.
                // With labels 40 and 50 wide on a 380 page it goes from 20 to 355, a width of 335.
                // On a very narrow page the width is held at 0.
                const float left = m->x0 + low.x / 2.0f, right = m->x1 - high.x / 2.0f;
                FrameSetPlacement(Child(OPTION_GRAPHICS_CHILD_PRESET), {left, m->y1 - height - slider.y},
                                  {std::max(0.0f, right - left), slider.y});
            }
            // Covers the label line, the slider below it and a gap, matching the offsets used for
            // placing above.
            m->y1 -= height + slider.y + GAP_LARGE;
        }
        row(13, OPTION_GRAPHICS_CHILD_ANTI_ALIAS);
        row(19, OPTION_GRAPHICS_CHILD_TEXTURE);
        row(15, OPTION_GRAPHICS_CHILD_TERRAIN);
        row(21, OPTION_GRAPHICS_CHILD_SHADOWS);
        row(23, OPTION_GRAPHICS_CHILD_SHADER);
        row(17, OPTION_GRAPHICS_CHILD_REFLECTIONS);
        row(25, OPTION_GRAPHICS_CHILD_POST);
        {
            // The top is remembered before the row lowers it, so the row's height can be worked
            // out afterwards for centring the box.
            const float top = m->y1;
            row(VALUE_LABEL, OPTION_GRAPHICS_CHILD_VALUE);
            const Vec2 box = FrameGetNativeSize(Child(OPTION_GRAPHICS_CHILD_VALUE_BOX));
            if (place) {
                const float height = top - m->y1;
                // The box lies inside the label's half with its right edge against the slider,
                // centred vertically in the row. It adds no height of its own.
                FrameSetPlacement(Child(OPTION_GRAPHICS_CHILD_VALUE_BOX),
                                  {m->x0 + width / 2.0f - box.x, m->y1 + (height - box.y) / 2.0f}, box);
            }
        }
        for (int32_t code : {OPTION_GRAPHICS_CHILD_VSYNC, OPTION_GRAPHICS_CHILD_HIGH_RES, OPTION_GRAPHICS_CHILD_STEREO,
                             OPTION_GRAPHICS_CHILD_DETECT, OPTION_GRAPHICS_CHILD_LINK})
            line(code);
    }

    void Layout(const FrameLayoutRec& rec) {
        // A copy, because PlaceAll uses up the rectangle it is given.
        RectF m = rec.content;
        PlaceAll(&m, true);
    }

    // Built once in Create. Indexes into it serve as the mode list's codes and as m_acceptedMode,
    // so its order must not change while the page lives.
    TFArray<OptionGraphicsMode> m_modes;
    // Shared by all entries of m_modes, each of which points to its own slice.
    TFArray<uint32_t> m_rates;
    // The display value as shown: typed, from the slider or detected.
    float m_value = 1.0f;
    // DIRTY_ bits gathered since the last Apply, which clears them whether it succeeds or fails.
    int32_t m_dirty = 0;
    // The mode index and refresh rate UndoMode restores. They are stored as list codes, and the
    // rate is the number itself and not an index.
    int32_t m_acceptedMode = 0;
    int32_t m_acceptedRate = 0;
};

}  // namespace

// Entry point of the page as a frame procedure; the instance class dispatches the messages to the
// methods above.
int32_t OptionGraphicsPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return COptionGraphics::Proc(hdr, p1, p2);
}
