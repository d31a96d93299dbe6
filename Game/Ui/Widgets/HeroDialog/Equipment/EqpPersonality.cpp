/*
 * Shows a character's personality type as one image and, while the mouse is over it, a tooltip
 * with more detail. Values read from the core stats are brought into 0 to 1, mapped to a type
 * number, and the type selects an image file by offset. The icon registers with the core stats and
 * rebuilds its image child when they report a change; the tooltip reads the values once, at
 * creation, and does not follow later changes. Both frames borrow the core stats pointer from
 * their create parameter, and the icon drops it when the stats are destroyed.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPersonality.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharNotify.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t CHILD_STYLES = 0x10;
constexpr uint32_t TIP_STYLES = 0x30;
constexpr uint32_t MOUSE_HOVER = 0x10;
constexpr uint32_t TYPES = 10;
// The images form one unbroken run in type order: type 0 is 111696, type 3 is 111699 and type 9,
// the last, is 111705.
constexpr uint32_t FIRST_IMAGE = 111696;
constexpr float IMAGE_SIZE = 64.0f;
constexpr int32_t TYPE_TEXT_STYLE = 5;
constexpr float ROW_ICON = 32.0f;
constexpr Vec2 BAR_SIZE = {128.0f, 16.0f};
constexpr float ROW_GAP = 4.0f;
// In the coordinates of the 64-unit picture: 10 to 54 keeps the middle 44 units and cuts 10 from
// each side.
constexpr RectF ICON_SOURCE = {10.0f, 10.0f, 54.0f, 54.0f};

struct ValueRow {
    uint32_t icon;
    uint32_t barColor;
};
// The row number is also the index given to GetPersonality and ConstCharGetPersonalityValueName,
// so reordering the rows alone would put the wrong icon and color beside a value.
constexpr ValueRow ROWS[EQP_PERSONALITY_VALUES] = {
    {110924, 0xFF41A1BD},
    {110940, 0xFFB8846B},
    {110923, 0xFF4F67CE},
};

// NaN and both infinities become 0, so positive infinity does not count as a full value.
// std::clamp alone would hand NaN straight through.
float Unit(float value) {
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

// Leaves the frame as it is when it is not a simple image frame or no path can be made for the id.
void ShowFile(FrameId frame, uint32_t fileId, Vec2 dims) {
    wchar path[FILE_ID_PATH_CHARS] = {};
    if (auto* image = Ui::SimpleImage::CSimpleImageFrame::FromFrameId(frame); image && FileMakeIdPath(fileId, path))
        image->SetImage(path, dims);
}

}  // namespace

uint32_t EqpPersonalityType(float allure, float poise, float fervor) {
    return ConstCharPersonality(Unit(allure), Unit(poise), Unit(fervor));
}

uint32_t EqpPersonalityImage(uint32_t type) {
    if (type < TYPES)
        return FIRST_IMAGE + type;
    LogPrintf(LOG_ERROR, "Ui: there is no image of personality type %u", type);
    return 0;
}

namespace Ui::Equipment {

// Null stats give 0, which is also a real type, so both callers test for null before they rely on
// the result.
uint32_t TypeOf(const CharClient::ICoreStats* stats) {
    return stats ? EqpPersonalityType(stats->GetPersonality(0), stats->GetPersonality(1), stats->GetPersonality(2))
                 : 0;
}

class CPersonalityFrame final : public TCtlInstance<CPersonalityFrame>, public CharClient::ICoreStatsNotify {
public:
    // Without this the stats would keep a pointer to a destroyed frame and call it at the next
    // change.
    ~CPersonalityFrame() {
        if (m_coreStats)
            m_coreStats->UnregisterNotify(this);
    }

    void Create(const FrameParam* createParam) {
        m_coreStats = createParam ? createParam->As<CharClient::ICoreStats>() : nullptr;
        if (!m_coreStats)
            LogPrintf(LOG_ERROR, "Ui: the personality icon has no core stats (msg.createParam)");
        else
            m_coreStats->RegisterNotify(this);
        // Runs with or without stats. A frame without them stays empty, as Rebuild returns before
        // it makes an image and the mouse handler opens no tooltip.
        FrameMouseEnable(ThisFrame(), MOUSE_HOVER);
        Rebuild();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_MOUSE_OVER) {
            // The old tooltip goes first on entering as well as on leaving, which frees its child
            // code before a new one is created under it.
            if (const FrameId tip = FrameGetChild(ThisFrame(), EQP_PERSONALITY_CHILD_TOOLTIP))
                FrameDestroy(tip);
            if (p1.U32() && m_coreStats)
                CtlDialogCreateDefault(ThisFrame(), EQP_PERSONALITY_CHILD_TOOLTIP, 0, EqpPersonalityTooltipProc,
                                       m_coreStats);
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                if (const FrameId image = FrameGetChild(ThisFrame(), EQP_PERSONALITY_CHILD_IMAGE))
                    FrameSetPlacement(image, {0.0f, 0.0f}, {rec->width, rec->height});
        }
    }

    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
            *query->nativeSize = {IMAGE_SIZE, IMAGE_SIZE};
        return 0;
    }

    // The three new values are ignored; Rebuild reads them again from the stats, so there is one
    // path from stats to image.
    void OnPersonalityChanged(CharClient::ICharacter* character, float, float, float) override {
        if (!character || character->GetCoreStats() != m_coreStats) {
            LogPrintf(LOG_ERROR, "Ui: the personality icon heard of other core stats "
                                 "(character->GetCoreStats() == m_coreStats)");
            return;
        }
        Rebuild();
    }
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override {
        (void)character;
        // Clearing the pointer after unregistering keeps the destructor from touching stats that
        // are gone. The last image stays up, but no new tooltip can open.
        if (m_coreStats)
            m_coreStats->UnregisterNotify(this);
        m_coreStats = nullptr;
    }

    uint32_t ShownType() const { return m_type; }

private:
    // Replaces the image child instead of updating it. The old one must go first because both use
    // the same child code. Without stats this ends with no image, and m_type keeps its last value.
    void Rebuild() {
        if (const FrameId old = FrameGetChild(ThisFrame(), EQP_PERSONALITY_CHILD_IMAGE))
            FrameDestroy(old);
        if (!m_coreStats)
            return;
        m_type = TypeOf(m_coreStats);
        const FrameId image = FrameCreate(ThisFrame(), CHILD_STYLES, EQP_PERSONALITY_CHILD_IMAGE,
                                          &SimpleImage::CSimpleImageFrame::Proc, nullptr);
        // File 0 means the type has no image; the child then exists but shows nothing.
        if (const uint32_t file = EqpPersonalityImage(m_type))
            ShowFile(image, file, {IMAGE_SIZE, IMAGE_SIZE});
        // The new child has no placement until the next layout message gives it the size of the
        // frame.
        FrameInvalidateLayout(ThisFrame());
    }

    CharClient::ICoreStats* m_coreStats = nullptr;
    uint32_t m_type = 0;
};

class CPersonalityTooltip final : public TCtlInstance<CPersonalityTooltip> {
public:
    void Create(const FrameParam* createParam) {
        const CharClient::ICoreStats* stats = createParam ? createParam->As<const CharClient::ICoreStats>() : nullptr;
        // Without stats the tooltip has no children at all. Layout and NativeSize therefore look
        // up each child and count a missing one as having no size.
        if (!stats) {
            LogPrintf(LOG_ERROR, "Ui: the personality tooltip has no core stats (msg.createParam)");
            return;
        }
        const FrameId self = ThisFrame();
        const FrameId name = FrameCreate(self, TIP_STYLES, EQP_PERSONALITY_TIP_CHILD_TYPE, CtlTextProc,
                                         ConstCharPersonalityGetText(TypeOf(stats)));
        CtlTextSetStyle(name, TYPE_TEXT_STYLE);
        // Each row adds its number to three base codes: row 2 has icon 2, bar 6 and name 10. The
        // bases are four apart, so a fifth row would collide with the next group.
        for (uint32_t r = 0; r < EQP_PERSONALITY_VALUES; ++r) {
            const int32_t row = static_cast<int32_t>(r);
            const FrameId icon = FrameCreate(self, TIP_STYLES, EQP_PERSONALITY_TIP_CHILD_ICON + row,
                                             &SimpleImage::CSimpleImageFrame::Proc, nullptr);
            ShowFile(icon, ROWS[r].icon, {IMAGE_SIZE, IMAGE_SIZE});
            if (auto* image = SimpleImage::CSimpleImageFrame::FromFrameId(icon))
                image->SetContentRect(ICON_SOURCE);
            const FrameId bar = FrameCreate(self, TIP_STYLES, EQP_PERSONALITY_TIP_CHILD_BAR + row, CtlProgressProc,
                                            nullptr);
            const CtlProgressColors colors = {0, ROWS[r].barColor, 0, 0};
            CtlProgressSetColors(bar, colors);
            // The bar takes the same clamped value that decides the type, so the two cannot
            // disagree about a value out of range.
            CtlProgressSetRatio(bar, Unit(stats->GetPersonality(r)));
            FrameCreate(self, TIP_STYLES, EQP_PERSONALITY_TIP_CHILD_VALUE_NAME + row, CtlTextProc,
                        ConstCharGetPersonalityValueName(r));
        }
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
        if (!rec)
            return;
        // top begins at the full height and moves toward 0: the title takes the highest y range
        // and the rows follow in order below it.
        float top = rec->height;
        if (const FrameId name = Child(EQP_PERSONALITY_TIP_CHILD_TYPE)) {
            const Vec2 size = FrameMeasureNativeSize(name, {rec->width, rec->height});
            FrameSetPlacement(name, {(rec->width - size.x) / 2.0f, top - size.y}, size);
            top -= size.y;
        }
        for (int32_t r = 0; r < static_cast<int32_t>(EQP_PERSONALITY_VALUES); ++r) {
            const float height = RowHeight(r, {rec->width, rec->height});
            float x = 0.0f;
            const auto place = [&](int32_t code, Vec2 size) {
                if (const FrameId child = Child(code)) {
                    // Centers the child in its row. With top 100, a row of 32 and a bar of 16, y
                    // is 100 - 24 = 76, so the bar covers 76 to 92 inside the row's 68 to 100. A
                    // missing child takes no width and leaves no gap.
                    FrameSetPlacement(child, {x, top - (height + size.y) / 2.0f}, size);
                    x += size.x + ROW_GAP;
                }
            };
            place(EQP_PERSONALITY_TIP_CHILD_ICON + r, {ROW_ICON, ROW_ICON});
            place(EQP_PERSONALITY_TIP_CHILD_BAR + r, BAR_SIZE);
            const FrameId valueName = Child(EQP_PERSONALITY_TIP_CHILD_VALUE_NAME + r);
            place(EQP_PERSONALITY_TIP_CHILD_VALUE_NAME + r,
                  valueName ? FrameMeasureNativeSize(valueName, {rec->width, rec->height}) : Vec2{0.0f, 0.0f});
            top -= height;
        }
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const Vec2 offered = {query->availableWidth, query->availableHeight};
        const FrameId name = Child(EQP_PERSONALITY_TIP_CHILD_TYPE);
        const Vec2 title = name ? FrameMeasureNativeSize(name, offered) : Vec2{0.0f, 0.0f};
        float widest = 0.0f, tallest = 0.0f;
        for (int32_t r = 0; r < static_cast<int32_t>(EQP_PERSONALITY_VALUES); ++r) {
            const FrameId valueName = Child(EQP_PERSONALITY_TIP_CHILD_VALUE_NAME + r);
            const Vec2 size = valueName ? FrameMeasureNativeSize(valueName, offered) : Vec2{0.0f, 0.0f};
            widest = std::max(widest, size.x);
            tallest = std::max(tallest, RowHeight(r, offered));
        }
        *query->nativeSize = {std::max(title.x, widest + BAR_SIZE.x + ROW_ICON + 2.0f * ROW_GAP),
                              3.0f * tallest + title.y};
        return 0;
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    // Shared by layout and measuring so that both use the same heights. A row is never lower than
    // its icon, 32, even without a name.
    float RowHeight(int32_t row, Vec2 offered) const {
        const FrameId valueName = Child(EQP_PERSONALITY_TIP_CHILD_VALUE_NAME + row);
        const float text = valueName ? FrameMeasureNativeSize(valueName, offered).y : 0.0f;
        return std::max({text, ROW_ICON, BAR_SIZE.y});
    }
};

}  // namespace Ui::Equipment

int32_t EqpPersonalityProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Equipment::CPersonalityFrame::Proc(hdr, p1, p2);
}

int32_t EqpPersonalityTooltipProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::Equipment::CPersonalityTooltip::Proc(hdr, p1, p2);
}
