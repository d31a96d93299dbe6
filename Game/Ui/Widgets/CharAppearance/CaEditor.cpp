/*
 * Builds the editor's child frames and carries clicks and values between them and the host. Create
 * makes the settings panel once; Rebuild then destroys and remakes the bars from the configuration
 * of the host's race and sex. A click climbs from a button through its bar to OnGroupSelected or
 * OnDyeSelected, which fold one bar, unfold another, tell the host and fill the settings panel.
 * m_activeGroup, m_dyesActive and m_viewFlag hold the state these share. PlaceBars runs on the
 * advance message and chains the bars along the arc, while layout puts the panel to the right of
 * them.
 */
#include "Game/Ui/Widgets/CharAppearance/CaEditor.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Widgets/CharAppearance/CaShared.h"

#include <algorithm>

namespace {

using Content::CCharCreateConfigOptionGroup;

constexpr uint32_t CHILD_STYLES = 0xB0;
constexpr int32_t CHILD_SETTINGS = 0;
constexpr int32_t CHILD_DYE_BAR = 1;
// The group bars are numbered from here without gaps, so child code and index in m_bars convert
// into each other by adding or subtracting 256.
constexpr int32_t FIRST_GROUP_BAR = 256;
constexpr uint32_t TEXT_DYES_TITLE = 46512;
// Used by both the layout and NativeSize; the two must agree or the reported width no longer fits
// what is laid out.
constexpr float BAR_GAP = 25.0f;
constexpr uint32_t PLACE_LEFT_TOP = 0x14;
// Sub-menu flags: bit 0 shows the settings title, bit 1 is the view flag.
constexpr uint32_t SUB_MENU_TITLE = 0x1;
constexpr uint32_t SUB_MENU_VIEW = 0x2;

}  // namespace

namespace Ui::CharAppearance {

void CCharAppearance::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    auto* settingsNotify = static_cast<ICharAppearanceSettingsNotify*>(this);
    // The panel has to exist before Rebuild runs below, because Rebuild puts the first group into
    // it. Rebuild never destroys it, so it outlives every set of bars.
    CreateChild<CCharAppearanceSettings>(id, CHILD_STYLES, CHILD_SETTINGS, FrameParam(settingsNotify),
                                         settingsNotify);
    FrameRegisterMsg(id, FRAME_MSG_ADVANCE);
    const Content::CCharCreateConfigDef* config = Config();
    if (config && config->m_MainGroup.count) {
        const CCharCreateConfigOptionGroup* first = config->m_MainGroup.Get(0);
        if (first && first->m_TextTitle)
            if (CCharAppearanceSettings* settings = Settings())
                settings->SetTitle(TextEncodeId(first->m_TextTitle));
    }
    Rebuild();
}

// Looked up afresh on each call, so a Rebuild after the host changed race or sex works with the
// new configuration. Null without a host.
const Content::CCharCreateConfigDef* CCharAppearance::Config() const {
    ICharAppearanceNotify* host = Host();
    return host ? AppearanceConfig(host->GetRace(), host->GetSex()) : nullptr;
}

CCharAppearanceSettings* CCharAppearance::Settings() const {
    return CCharAppearanceSettings::FromFrameId(FrameGetChild(ThisFrame(), CHILD_SETTINGS));
}

CCharAppearanceDyeBar* CCharAppearance::DyeBar() const {
    return CCharAppearanceDyeBar::FromFrameId(FrameGetChild(ThisFrame(), CHILD_DYE_BAR));
}

// The index counts bars that were made, not entries of the configuration, which may hold null
// groups.
CCharAppearanceGroupBar* CCharAppearance::GroupBar(uint32_t index) const {
    return index < m_bars.Count() ? CCharAppearanceGroupBar::FromFrameId(
                                        FrameGetChild(ThisFrame(), FIRST_GROUP_BAR + static_cast<int32_t>(index)))
                                  : nullptr;
}

// Groups are compared by address, so the pointer must be the one taken from the configuration at
// the last Rebuild.
CCharAppearanceGroupBar* CCharAppearance::BarOf(const CCharCreateConfigOptionGroup* group, const char* what) const {
    for (uint32_t i = 0; i < m_bars.Count(); ++i)
        if (m_bars[i].group == group)
            return CCharAppearanceGroupBar::FromFrameId(FrameGetChild(ThisFrame(), m_bars[i].childCode));
    LogPrintf(LOG_ERROR, "CharAppearance: no bar for the option group (%s)", what);
    return nullptr;
}

// The title is that of the active main group even when one of its sub-buttons was clicked, since
// m_activeGroup changes only for groups with a sub-menu.
void CCharAppearance::SetTitleOfActiveGroup() {
    if (m_activeGroup && m_activeGroup->m_SubMenu)
        if (CCharAppearanceSettings* settings = Settings())
            settings->SetTitle(TextEncodeId(m_activeGroup->m_TextTitle));
}

void CCharAppearance::Rebuild() {
    const FrameId id = ThisFrame();
    // The frames are found through m_bars.Count(), so they must be destroyed before the table is
    // emptied below.
    for (uint32_t i = 0; i < m_bars.Count(); ++i)
        if (const FrameId bar = FrameGetChild(id, FIRST_GROUP_BAR + static_cast<int32_t>(i)))
            FrameDestroy(bar);
    if (const FrameId dyeBar = FrameGetChild(id, CHILD_DYE_BAR))
        FrameDestroy(dyeBar);
    m_bars.SetCount(0);
    m_activeGroup = nullptr;
    m_dyesActive = 0;
    m_viewFlag = 0;
    ICharAppearanceNotify* host = Host();
    if (host) {
        // The host may read GetViewFlag during OnViewFlagChanged, so the flag is reset before this
        // call.
        host->SetAppearanceMode(1);
        host->OnViewFlagChanged();
    }

    const Content::CCharCreateConfigDef* config = Config();
    // Without a configuration the editor stops here with the settings panel as its only child and
    // no active group.
    if (!config || !config->m_MainGroup.count)
        return;
    // The bar casts its notify pointer back to ICharAppearanceGroupBarNotify, so it is handed over
    // as exactly that base. The editor has several bases, and their addresses can differ from its
    // own.
    auto* barNotify = static_cast<ICharAppearanceGroupBarNotify*>(this);
    for (uint32_t i = 0; i < config->m_MainGroup.count; ++i) {
        const CCharCreateConfigOptionGroup* group = config->m_MainGroup.Get(i);
        if (!group)
            continue;
        // The code comes from the bars made so far and not from i, so a null group leaves no hole:
        // groups A, null, B get codes 256 and 257.
        const int32_t code = FIRST_GROUP_BAR + static_cast<int32_t>(m_bars.Count());
        const FrameId bar =
            CreateChild<CCharAppearanceGroupBar>(id, CHILD_STYLES, code, FrameParam(barNotify), barNotify);
        m_bars.Add({group, code});
        if (CCharAppearanceGroupBar* b = CCharAppearanceGroupBar::FromFrameId(bar))
            b->SetGroup(group);
    }
    auto* dyeNotify = static_cast<ICharAppearanceDyeBarNotify*>(this);
    const FrameId dyeBar =
        CreateChild<CCharAppearanceDyeBar>(id, CHILD_STYLES, CHILD_DYE_BAR, FrameParam(dyeNotify), dyeNotify);
    if (CCharAppearanceDyeBar* b = CCharAppearanceDyeBar::FromFrameId(dyeBar))
        b->Rebuild();
    // Done directly and not through OnGroupSelected, so the host hears only the two calls made
    // above.
    if (CCharAppearanceGroupBar* first = GroupBar(0))
        first->Expand(true);

    const CCharCreateConfigOptionGroup* group = config->m_MainGroup.Get(0);
    if (group && group->m_SubMenu) {
        m_activeGroup = group;
        if (CCharAppearanceSettings* settings = Settings()) {
            settings->SetOptionGroup(group);
            settings->SetTitleVisible(group->m_SubMenu->m_Flags & SUB_MENU_TITLE);
        }
    }
    SetTitleOfActiveGroup();
}

// A group with a sub-menu comes from a main button and switches the active bar, the view flag and
// the host's modes. A group without one comes from a sub-button and changes only what the settings
// panel shows.
void CCharAppearance::OnGroupSelected(const CCharCreateConfigOptionGroup* group) {
    if (!group)
        return;
    CCharAppearanceSettings* settings = Settings();
    if (group->m_SubMenu) {
        if (!m_dyesActive) {
            // The old bar is collapsed before the new one is expanded. When the active group's own
            // main button is clicked both are the same bar, and in the other order it would end up
            // folded.
            if (m_activeGroup)
                if (CCharAppearanceGroupBar* previous = BarOf(m_activeGroup, "activeData"))
                    previous->Collapse(true);
        } else {
            // The active group's bar was already folded when the dyes took over, so only the dye
            // bar needs folding here.
            if (CCharAppearanceDyeBar* dyeBar = DyeBar())
                dyeBar->Collapse(true);
            m_dyesActive = 0;
        }
        m_activeGroup = group;
        if (CCharAppearanceGroupBar* bar = BarOf(group, "newData"))
            bar->Expand(true);
        // Set before OnViewFlagChanged, which makes the host read it. A sub-menu with flags 0x3
        // gives view flag 1 and a visible title, one with 0x1 gives 0 and a visible title.
        m_viewFlag = (group->m_SubMenu->m_Flags & SUB_MENU_VIEW) ? 1 : 0;
        if (ICharAppearanceNotify* host = Host()) {
            host->OnViewFlagChanged();
            host->SetAppearanceMode(1);
            host->SetDyeMode(0);
        }
        if (settings)
            settings->SetTitleVisible(group->m_SubMenu->m_Flags & SUB_MENU_TITLE);
    }
    if (settings)
        settings->SetOptionGroup(group);
    SetTitleOfActiveGroup();
}

// A token other than 0 names a piece and only changes the panel. Token 0 is the main dyes button,
// which switches to the dyes the first time and does nothing while they are active.
void CCharAppearance::OnDyeSelected(uint64_t token) {
    CCharAppearanceSettings* settings = Settings();
    if (token) {
        if (settings)
            settings->SetCompositeToken(token);
        return;
    }
    if (m_dyesActive)
        return;
    m_dyesActive = 1;
    // m_activeGroup is kept while the dyes are active.
    if (m_activeGroup)
        if (CCharAppearanceGroupBar* bar = BarOf(m_activeGroup, "activeData"))
            bar->Collapse(true);
    CCharAppearanceDyeBar* dyeBar = DyeBar();
    if (dyeBar)
        dyeBar->Expand(true);
    m_viewFlag = 0;
    if (ICharAppearanceNotify* host = Host()) {
        host->OnViewFlagChanged();
        host->SetAppearanceMode(0);
        host->SetDyeMode(1);
    }
    if (settings) {
        // The dye bar already has a selected piece, so the panel can show it at once. The token is
        // 0 when no piece can be dyed.
        settings->SetCompositeToken(dyeBar ? dyeBar->GetSelectedToken() : 0);
        settings->SetTitle(TextEncodeId(TEXT_DYES_TITLE));
    }
}

// Without a host the array is left as the caller passed it.
void CCharAppearance::GetEquipTokens(TFArray<uint64_t>* tokens) {
    if (ICharAppearanceNotify* host = Host())
        host->GetEquipTokens(tokens);
}

uint64_t CCharAppearance::GetRaceToken() {
    ICharAppearanceNotify* host = Host();
    return host ? AppearanceRaceToken(host->GetRace(), host->GetSex()) : 0;
}

// Without a host nothing is written, so the buffer keeps its former content.
void CCharAppearance::GetAppearanceData(uint8_t* data) {
    if (ICharAppearanceNotify* host = Host())
        host->GetAppearanceData(data);
}

uint32_t CCharAppearance::GetEquipColor(uint32_t equipSlot, uint32_t colorSlot) {
    ICharAppearanceNotify* host = Host();
    return host ? host->GetEquipColor(equipSlot, colorSlot) : 0;
}

void CCharAppearance::SetEquipColor(uint32_t colorId, uint32_t equipSlot, uint32_t colorSlot) {
    if (ICharAppearanceNotify* host = Host())
        host->SetEquipColor(colorId, equipSlot, colorSlot);
}

// Writes the option's first byte only; an option that has no index is ignored. The value is cut to
// eight bits, so 258 would be stored as 2.
void CCharAppearance::SetAppearanceFromControl(const Content::CCharCreateConfigOption* option, uint32_t value) {
    uint32_t primary = APPEARANCE_NONE;
    uint32_t second = APPEARANCE_NONE;
    ICharAppearanceNotify* host = Host();
    if (host && AppearanceOptionIndexes(option, &primary, &second))
        host->SetAppearanceValue(primary, static_cast<uint8_t>(value));
}

void CCharAppearance::SetAppearancePair(const Content::CCharCreateConfigOption* option, uint32_t value,
                                        uint32_t secondValue) {
    uint32_t primary = APPEARANCE_NONE;
    uint32_t second = APPEARANCE_NONE;
    ICharAppearanceNotify* host = Host();
    if (!host || !AppearanceOptionIndexes(option, &primary, &second))
        return;
    host->SetAppearanceValue(primary, static_cast<uint8_t>(value));
    // An option with a single byte has no second index in range, and its second value is dropped.
    if (second < APPEARANCE_BYTES)
        host->SetAppearanceValue(second, static_cast<uint8_t>(secondValue));
}

void CCharAppearance::Bars(TFArray<FrameId>* out) const {
    const FrameId id = ThisFrame();
    for (uint32_t i = 0; i < m_bars.Count(); ++i)
        if (const FrameId bar = FrameGetChild(id, FIRST_GROUP_BAR + static_cast<int32_t>(i)))
            out->Add(bar);
    if (const FrameId dyeBar = FrameGetChild(id, CHILD_DYE_BAR))
        out->Add(dyeBar);
}

// Each bar returns the angle at which the next one starts, so the order of the calls is the order
// along the arc. An unfolding bar takes up more angle on each advance and pushes those after it
// along, which is why this is repeated on every advance message.
void CCharAppearance::PlaceBars() {
    double angle = 0.0;
    for (uint32_t i = 0; i < m_bars.Count(); ++i)
        if (CCharAppearanceGroupBar* bar = GroupBar(i))
            angle = bar->PlaceOnArc(angle);
    if (CCharAppearanceDyeBar* dyeBar = DyeBar())
        dyeBar->PlaceOnArc(angle);
}

void CCharAppearance::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_ADVANCE) {
        PlaceBars();
    } else if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        TFArray<FrameId> bars;
        Bars(&bars);
        RectF area = rec->content;
        float widest = 0.0f;
        for (uint32_t i = 0; i < bars.Count(); ++i) {
            // Every bar gets its own copy of the area, so all are placed at the same left top
            // corner and overlap. Only the buttons inside them are spread along the arc.
            RectF barArea = area;
            FrameMarginsParams params = {};
            FramePlaceInMargins(bars[i], PLACE_LEFT_TOP, &barArea, &params);
            widest = std::max(widest, params.placedWidth);
        }
        // Takes the widest bar and the gap off the left: with bars 199.71 wide the panel starts
        // 224.71 from the left edge.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &area, widest + BAR_GAP);
        FramePlaceInMargins(FrameGetChild(ThisFrame(), CHILD_SETTINGS), PLACE_LEFT_TOP, &area, nullptr);
    }
}

int32_t CCharAppearance::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    TFArray<FrameId> bars;
    Bars(&bars);
    const Vec2 available = {query->availableWidth, query->availableHeight};
    Vec2 widest = {0.0f, 0.0f};
    // The bars lie on top of one another, so their sizes are combined by maximum and not added up.
    for (uint32_t i = 0; i < bars.Count(); ++i) {
        const Vec2 size = FrameMeasureNativeSize(bars[i], available);
        widest = {std::max(widest.x, size.x), std::max(widest.y, size.y)};
    }
    const Vec2 settings = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), CHILD_SETTINGS), available);
    *query->nativeSize = {widest.x + BAR_GAP + settings.x, widest.y};
    return 0;
}

}  // namespace Ui::CharAppearance
