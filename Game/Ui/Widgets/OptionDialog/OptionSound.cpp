/*
 * Builds the sound options page: a column of labelled sliders, one check box and a reset button,
 * laid out by child code. Creation makes the children in code order and then loads their current
 * values. After that, each accepted change goes straight to the preferences, and slider changes
 * for volumes also go to the audio contexts, so there is no separate apply step. The page keeps no
 * values of its own; they are read back from the audio contexts and preferences whenever it is
 * filled. Volumes are fractions from 0 to 1 on the audio side and whole percentages in sliders and
 * preferences.
 */
#include "Game/Ui/Widgets/OptionDialog/OptionDialog.h"

#include "Engine/Audio/AudioDevice.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlSlider.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/DebugInfo/DebugInfoClientContext.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlSliderSkin.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

#include <algorithm>

namespace {

constexpr uint32_t STYLES_CHILD = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t STYLES_CHECK_BOX = STYLES_CHILD | CTL_BTN_STYLE_CHECK_BOX;

struct VolumeSlider {
    // Child code of the slider; the label's code is one lower, which puts the label directly above
    // it.
    int32_t slider;
    int32_t label;
    uint32_t labelText;
    // Group index given to the audio context, unrelated to the row's position in the table.
    uint32_t channel;
    uint32_t pref;
    // Sent only with the debug metric; it has no effect on the volume.
    uint32_t category;
};
// A new row also needs its preference in RESET_ORDER, or Reset changes the group's volume without
// storing it.
constexpr VolumeSlider VOLUMES[] = {
    {1, 0, 47289, 5, 45, 4}, {3, 2, 47988, 1, 41, 1}, {5, 4, 49542, 2, 43, 3},
    {7, 6, 48159, 3, 42, 2}, {9, 8, 47964, 4, 46, 5}, {13, 12, 168081, 0, 44, 0},
};
// Reset stores the channels in this order of their preferences.
constexpr uint32_t RESET_ORDER[] = {41, 42, 43, 45, 46, 44};

// Together with the codes in VOLUMES these cover 0 to 19 with no gap or repeat. Codes are also the
// order down the page, so the level pair 10 and 11 sits above the volume pair 12 and 13.
// CreateChild searches VOLUMES first, so a code used in both would become a volume child.
constexpr int32_t CHILD_LEVEL_LABEL = 10;
constexpr int32_t CHILD_LEVEL = 11;
constexpr int32_t CHILD_CHECK = 14;
constexpr int32_t CHILD_SETTING_LABEL = 15;
constexpr int32_t CHILD_SETTING_LOW = 16;
constexpr int32_t CHILD_SETTING_HIGH = 17;
constexpr int32_t CHILD_SETTING = 18;
constexpr int32_t CHILD_RESET = 19;
constexpr int32_t LAST_ROW_CHILD = CHILD_SETTING;

constexpr uint32_t TEXT_LEVEL = 168907;
constexpr uint32_t TEXT_CHECK = 47846;
constexpr uint32_t TEXT_SETTING = 49191;
constexpr uint32_t TEXT_SETTING_LOW = 48978;
constexpr uint32_t TEXT_SETTING_HIGH = 46366;
constexpr uint32_t TEXT_RESET = 47434;

constexpr uint32_t PREF_VALUE_SETTING = 36;
constexpr uint32_t PREF_VALUE_LEVEL = 37;
constexpr uint32_t PREF_FLAG_CHECK = 34;
constexpr uint32_t SETTING_DEFAULT = 3;
constexpr int32_t SETTING_MAX = 4;
constexpr int32_t PERCENT = 100;
constexpr uint32_t DEBUG_KEY_VOLUME = 0xCCEBB3F3;

constexpr float PAGE_WIDTH = 350.0f;

uint32_t Percent(float volume) {
    // The cast drops the fraction, so 0.755 gives 75. Clamping first keeps the result within the
    // slider's range: 1.7 gives 100 and -0.2 gives 0, where converting a negative float to
    // unsigned would be undefined.
    return static_cast<uint32_t>(std::clamp(volume, 0.0f, 1.0f) * PERCENT);
}

// Gives null for any other code, volume labels included; ChildNotify relies on that to go on to
// its switch. The result points into the constant table, so it stays valid.
const VolumeSlider* VolumeOf(int32_t slider) {
    for (const VolumeSlider& v : VOLUMES)
        if (v.slider == slider)
            return &v;
    return nullptr;
}

class COptionSound final : public TCtlInstance<COptionSound> {
public:
    // Lets the shared router reach the private ChildNotify and Layout.
    template <typename W>
    friend void ::WidgetRouteChildAndLayout(W* widget, uint32_t msgId, FrameParam p1);

    void Create(const FrameParam* createParam) {
        (void)createParam;
        for (int32_t code = 0; code <= CHILD_RESET; ++code)
            CreateChild(code);
        // Must follow the loop, since it sends values to children that have to exist and have
        // their ranges.
        ShowValues();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }

    // The size is delivered through the query's pointer, not the return value, which is 0 either
    // way.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        float height = 0.0f;
        for (int32_t code = 0; code <= CHILD_RESET; ++code)
            if (code != CHILD_SETTING_HIGH)
                height += FrameMeasureNativeSize(Child(code), {PAGE_WIDTH, 0.0f}).y;
        *query->nativeSize = {PAGE_WIDTH, height};
        return 0;
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    void CreateChild(int32_t code) {
        const FrameId self = ThisFrame();
        for (const VolumeSlider& v : VOLUMES) {
            if (code == v.label) {
                Label(code, v.labelText);
                return;
            }
            if (code == v.slider) {
                Slider(code, PERCENT);
                return;
            }
        }
        switch (code) {
            case CHILD_LEVEL_LABEL:
                Label(code, TEXT_LEVEL);
                break;
            case CHILD_LEVEL:
                Slider(code, PERCENT);
                break;
            case CHILD_CHECK:
                FrameCreate(self, STYLES_CHECK_BOX, code, CtlBtnStandardProc, TextEncodeId(TEXT_CHECK));
                break;
            case CHILD_SETTING_LABEL:
                Label(code, TEXT_SETTING);
                break;
            case CHILD_SETTING_LOW:
                Label(code, TEXT_SETTING_LOW);
                break;
            case CHILD_SETTING_HIGH:
                Label(code, TEXT_SETTING_HIGH);
                break;
            case CHILD_SETTING:
                Slider(code, SETTING_MAX);
                break;
            case CHILD_RESET:
                FrameCreate(self, STYLES_CHILD, code, CtlBtnStandardProc, TextEncodeId(TEXT_RESET));
                break;
            default:
                break;
        }
    }
    void Label(int32_t code, uint32_t textId) {
        FrameCreate(ThisFrame(), STYLES_CHILD, code, CtlTextProc, TextEncodeId(textId));
    }
    void Slider(int32_t code, int32_t max) {
        const FrameId slider = FrameCreate(ThisFrame(), STYLES_CHILD, code, CtlSliderSkinProc, nullptr);
        const CtlSliderRange range = {0, max};
        // Sent at creation so that the range is in place before ShowValues sends a value.
        FrameSendMsg(slider, CTL_SLIDER_MSG_SET_RANGE, &range, nullptr);
    }
    void SetSlider(int32_t code, uint32_t value) {
        FrameSendMsg(Child(code), CTL_SLIDER_MSG_SET_VALUE, static_cast<int32_t>(value), nullptr);
    }

    void ShowValues() {
        for (const VolumeSlider& v : VOLUMES)
            SetSlider(v.slider, Percent(AuContext()->GetGroupVolume(v.channel)));
        // A stored value above the range is shown as the maximum, so 9 appears as 4; the
        // preference itself is left alone.
        SetSlider(CHILD_SETTING, std::min<uint32_t>(PrefGetValue(PREF_VALUE_SETTING), SETTING_MAX));
        SetSlider(CHILD_LEVEL, Percent(AudioContext()->GetVolumeScale()));
        CtlSetMsg72(Child(CHILD_CHECK), PrefGetFlag(PREF_FLAG_CHECK) ? 1 : 0);
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        if (const VolumeSlider* v = VolumeOf(rec.childCode)) {
            if (rec.notifyId != CTL_SLIDER_NOTIFY_CHANGED)
                return;
            // Only the metric depends on the connection; the volume and preference below are
            // updated regardless.
            if (MissionIsPlayerConnected())
                DebugInfoClientContext()->SendMetric(DEBUG_KEY_VOLUME, v->category, rec.value);
            // A slider at 50 sets the group to 0.5 while the preference stores 50. The cast makes
            // this a float division; in integers every value below 100 would become 0.
            AuContext()->SetGroupVolume(v->channel, static_cast<float>(rec.value) / PERCENT);
            PrefSetValue(v->pref, rec.value);
            return;
        }
        switch (rec.childCode) {
            case CHILD_LEVEL:
                if (rec.notifyId == CTL_SLIDER_NOTIFY_CHANGED) {
                    PrefSetValue(PREF_VALUE_LEVEL, rec.value);
                    AudioContext()->SetVolumeScale(static_cast<float>(rec.value) / PERCENT);
                }
                break;
            case CHILD_SETTING:
                if (rec.notifyId == CTL_SLIDER_NOTIFY_CHANGED)
                    PrefSetValue(PREF_VALUE_SETTING, rec.value);
                break;
            case CHILD_CHECK:
                // Without this test any other notification from the check box would store 0 and
                // clear the flag.
                if (rec.notifyId == CTL_BTN_NOTIFY_CHECKED || rec.notifyId == CTL_BTN_NOTIFY_UNCHECKED)
                    PrefSetFlag(PREF_FLAG_CHECK, rec.notifyId == CTL_BTN_NOTIFY_CHECKED ? 1 : 0);
                break;
            case CHILD_RESET:
                if (rec.notifyId == CTL_BTN_NOTIFY_CLICKED)
                    Reset();
                break;
            default:
                break;
        }
    }

    void Reset() {
        // Comes first because the loop reads the volumes back from the context, so the stored
        // percentages match whatever the reset chose.
        AuContext()->ResetGroupVolumes();
        for (uint32_t pref : RESET_ORDER) {
            for (const VolumeSlider& v : VOLUMES)
                if (v.pref == pref)
                    PrefSetValue(pref, Percent(AuContext()->GetGroupVolume(v.channel)));
        }
        PrefSetValue(PREF_VALUE_SETTING, SETTING_DEFAULT);
        PrefSetValue(PREF_VALUE_LEVEL, PERCENT);
        ShowValues();
    }

    void Layout(const FrameLayoutRec& rec) {
        RectF m = rec.content;
        constexpr uint32_t ROW = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_FILL_WIDTH |
                                 FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
        for (int32_t code = 0; code <= LAST_ROW_CHILD; ++code) {
            if (code == CHILD_SETTING_HIGH)
                continue;
            if (code == CHILD_SETTING_LOW) {
                // The high label is placed in a copy, before the low label takes the row's height
                // from m. Both therefore start at the same top, one at each end, and the row moves
                // the rest down only once.
                RectF row = m;
                FramePlaceInMargins(Child(CHILD_SETTING_HIGH), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT,
                                    &row, nullptr);
                FramePlaceInMargins(Child(code), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT |
                                                     FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                                    &m, nullptr);
                continue;
            }
            FramePlaceInMargins(Child(code), ROW, &m, nullptr);
        }
        // Placed after the loop, in whatever the rows left, and centred instead of stretched to
        // full width.
        FramePlaceInMargins(Child(CHILD_RESET), FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER, &m, nullptr);
    }
};

}  // namespace

int32_t OptionSoundPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return COptionSound::Proc(hdr, p1, p2);
}
