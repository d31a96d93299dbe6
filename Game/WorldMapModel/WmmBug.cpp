/*
 * Runs a panel that shows the selected bug and edits the filter for the bugs on the map. One
 * static state holds the panel, the form inside it, the selection, the values bound to the
 * controls and the filter last sent. Opening builds a form from that state; committed edits return
 * through OnFilterChanged, which hands the filter to the bug list and asks the map model to
 * refresh. Closing keeps the window's rectangle for the next opening. A form must be released
 * before another is built, while the panel around it may stay.
 */
#include "Game/WorldMapModel/WmmBug.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Movement/MovementContext.h"
#include "Game/Ui/Services/Language/Language.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/WorldMapModel/WorldMapDefaults.h"
#include "Game/WorldMapModel/WorldMapModelContext.h"
#include "Services/Panel/Panel.h"
#include "Services/Panel/PnCtlEdit.h"
#include "Services/Panel/PnForm.h"
#include "Services/WorldState/WorldState.h"

#include <cstdio>
#include <cstring>

using namespace WorldMapModel;

namespace {

constexpr uint32_t PANEL_FLAGS = 4;
constexpr uint32_t SEPARATOR_HEIGHT = 5;
// The edit limit and copy bound for BugFilter::subarea; it must not exceed that array's 256
// characters, or a copy could run past it.
constexpr uint32_t SUBAREA_CHARS = 256;
constexpr uint32_t MAP_ID_CHARS = 128;
constexpr uint32_t MAP_ID_LINE_CHARS = 32;

// An entry's position is what BugFilter::areaIndex carries, so reordering changes what a choice
// means to the bug list. Too few entries would still compile and leave null pointers at the end.
const wchar* const AREAS[WMM_BUG_AREAS] = {
    u"Any",
    u"Animation",
    u"Audio",
    u"Character Art",
    u"Cinematics",
    u"Concept Art",
    u"Content Design",
    u"Content Design (Dungeon)",
    u"Content Design (Event)",
    u"Content Design (Story)",
    u"Content Design (World)",
    u"Content Programming",
    u"Creature Art",
    u"Debug Log Errors",
    u"Duo",
    u"Engine",
    u"Environment Art",
    u"Extended Experience",
    u"FX",
    u"Localization",
    u"Microtransactions",
    u"Network Programming",
    u"Production",
    u"QA",
    u"Systems Design",
    u"Tech Art",
    u"UI",
    u"Writing",
    u"TvT",
};

// The priority entries: "Any", then the seven priorities, which have no
// display text.
const wchar* const* Priorities() {
    // The drop list reads WMM_BUG_PRIORITIES pointers from this array, so the two lengths have to
    // agree.
    static_assert(WMM_BUG_PRIORITIES == WORLD_MAP_DEFAULT_NAMES);
    return WorldMapGetDefaults()->names;
}

void DefaultRect(int32_t rect[4]) {
    for (uint32_t i = 0; i < 4; ++i)
        rect[i] = static_cast<int32_t>(WorldMapGetDefaults()->values[i]);
}

struct BugState {
    CRefObject* panel = nullptr;
    NPanelForm::CPanelForm* form = nullptr;
    int32_t rect[4] = {};
    uint32_t selected[2] = {WMM_BUG_NONE, WMM_BUG_NONE};
    BugRecord bug = {};
    std::vector<std::u16string> mapIdLines;
    BugFilter filter = {};
    // The choices bind these; the filter keeps what they mean.
    int priorityChoice = 0;
    int areaChoice = 0;
    // What the bug list last got, so that an edit that changes nothing
    // sends nothing.
    int appliedPriority = 0;
    int appliedArea = 0;
    wchar appliedSubarea[SUBAREA_CHARS] = {};
    wchar appliedMapId[MAP_ID_CHARS] = {};
    bool open = false;
    char tracker[WMM_BUG_URL_CHARS] = {};
    IBugList* list = nullptr;
};

BugState s_bug;

void ResetFilter() {
    s_bug.filter = {};
    // Zero would name the first priority and pass for a map id, so "no restriction" needs a value
    // of its own.
    s_bug.filter.mapId = -1;
    s_bug.filter.priority = -1;
    s_bug.priorityChoice = 0;
    s_bug.areaChoice = 0;
    s_bug.appliedPriority = 0;
    s_bug.appliedArea = 0;
    s_bug.appliedSubarea[0] = 0;
    s_bug.appliedMapId[0] = 0;
}

// Defined after s_bug because objects in one source file are initialized in order of definition;
// it replaces the zeros there with the real starting values.
struct StateInit {
    StateInit() {
        ResetFilter();
        DefaultRect(s_bug.rect);
    }
} s_stateInit;

// One half differing from WMM_BUG_NONE is enough to count as a selection.
bool HasSelection() {
    return s_bug.selected[0] != WMM_BUG_NONE || s_bug.selected[1] != WMM_BUG_NONE;
}

void RefreshBugs() {
    WorldMapModelGet()->RefreshBugs();
}

// A map id text read as a number: digits only, below 2^31; -1 when empty or
// not a number (logged).
int32_t ParseMapId(const wchar* text) {
    if (!text[0])
        return -1;
    uint64_t value = 0;
    for (const wchar* p = text; *p; ++p) {
        // Checking the size before each multiplication keeps the 64-bit value from wrapping,
        // however long the text: 99999999999 is refused at its eleventh digit.
        if (*p < u'0' || *p > u'9' || value > 0x7FFFFFFF) {
            LogPrintf(LOG_ERROR, "WorldMapModel: the MapId filter is not a map id; every map is shown");
            return -1;
        }
        value = value * 10 + static_cast<uint32_t>(*p - u'0');
    }
    // Catches a number that passes the limit with its last digit: 2147483648 enters the last step
    // as 214748364, which the loop accepts.
    if (value > 0x7FFFFFFF) {
        LogPrintf(LOG_ERROR, "WorldMapModel: the MapId filter is not a map id; every map is shown");
        return -1;
    }
    return static_cast<int32_t>(value);
}

// Edits notify 0 while typed in and 1 when committed; choices 1.
void OnFilterChanged(void* user, const char* name, int argument) {
    (void)user, (void)name;
    BugFilter& filter = s_bug.filter;
    const bool changed = s_bug.appliedPriority != s_bug.priorityChoice || s_bug.appliedArea != s_bug.areaChoice ||
                         StrCmp(s_bug.appliedSubarea, filter.subarea) != 0 ||
                         StrCmp(s_bug.appliedMapId, filter.mapIdText) != 0;
    // An uncommitted edit leaves the applied copies alone, so the later commit still sees the
    // difference and sends it.
    if (argument != 1 || !changed)
        return;
    s_bug.appliedPriority = s_bug.priorityChoice;
    s_bug.appliedArea = s_bug.areaChoice;
    StrCopy(s_bug.appliedSubarea, filter.subarea, SUBAREA_CHARS);
    StrCopy(s_bug.appliedMapId, filter.mapIdText, MAP_ID_CHARS);
    filter.mapId = ParseMapId(filter.mapIdText);
    filter.areaIndex = s_bug.areaChoice;
    // The cast turns a negative choice into a large number, which the upper bound below rejects as
    // well. Index 0, "Any", is not sent by its label.
    const uint32_t area = static_cast<uint32_t>(s_bug.areaChoice);
    StrCopy(filter.area, area > 0 && area < WMM_BUG_AREAS ? AREAS[area] : u"", 256);
    // "Any" stands in front of the priorities: choice 0 becomes -1, choice 3 becomes 2 and choice
    // 7 becomes 6.
    const int priority = s_bug.priorityChoice - 1;
    filter.priority = priority >= 0 && priority < 7 ? priority : -1;
    if (s_bug.list)
        s_bug.list->SetFilter(filter);
    RefreshBugs();
}

void OnView(void* user, const char* name, int argument) {
    (void)user, (void)name, (void)argument;
    if (!s_bug.tracker[0]) {
        LogPrintf(LOG_ERROR, "WorldMapModel: the bug tracker address is not configured ([Game.WorldMapModel] bugTracker)");
        return;
    }
    char url[WMM_BUG_URL_CHARS];
    // The address carries the first half of the id. snprintf returns the length the whole text
    // needs, so 256 or more means it was cut, and a cut address is not opened.
    const int length = std::snprintf(url, sizeof(url), "%s?%u", s_bug.tracker, s_bug.selected[0]);
    if (length < 0 || static_cast<uint32_t>(length) >= sizeof(url)) {
        LogPrintf(LOG_ERROR, "WorldMapModel: the bug's page address is too long");
        return;
    }
    UiOpenUrl(url);
}

void OnTeleport(void* user, const char* name, int argument) {
    (void)user, (void)name, (void)argument;
#if !WMM_BUG_TELEPORT
    LogPrintf(LOG_ERROR, "WorldMapModel: teleporting to a bug is a developer build's tool");
#else
    BugRecord record;
    if (!s_bug.list || !s_bug.list->GetBug(s_bug.selected, &record)) {
        LogPrintf(LOG_ERROR, "WorldMapModel: the selected bug is not in the map's bug list");
        return;
    }
    // The world state's camera and player places, both moved so that the
    // player stands on the bug; its mask tells the movement which to use.
    const WorldStateRecord* state = WorldStateGet();
    // Both points move by the same offset, which keeps the camera's place relative to the player:
    // with the player at x 100, the camera at 90 and the bug at 250, the offset is 150 and the
    // camera goes to 240.
    const float offset[3] = {record.position[0] - state->playerPos[0], record.position[1] - state->playerPos[1],
                             record.position[2] - state->playerPos[2]};
    Movement::PickRecord pick;
    pick.flags = state->mask;
    pick.first = Vec3{state->cameraPos[0] + offset[0], state->cameraPos[1] + offset[1],
                      state->cameraPos[2] + offset[2]};
    pick.second = Vec3{state->playerPos[0] + offset[0], state->playerPos[1] + offset[1],
                       state->playerPos[2] + offset[2]};
    Movement::IContext* movement = MovementContext();
    if (!movement || !movement->TeleportToPick(pick))
        LogPrintf(LOG_ERROR, "WorldMapModel: the movement took no teleport to the bug");
#endif
}

void OnPanelMessage(void* user, uint32_t code, void* data) {
    (void)user, (void)data;
    // WmmBugClose leaves the open flag alone, so it is cleared here; otherwise the next toggle
    // would close instead of open.
    if (code == PANEL_EVENT_CLOSE) {
        s_bug.open = false;
        WmmBugClose();
    }
}

void ReleaseForm() {
    if (s_bug.form) {
        s_bug.form->Release();
        s_bug.form = nullptr;
    }
}

}  // namespace

void WmmBugToggle() {
    if (s_bug.list)
        s_bug.list->Refresh();
    RefreshBugs();
    s_bug.open = !s_bug.open;
    if (s_bug.open)
        WmmBugOpen();
    else
        WmmBugClose();
}

// The old form goes first because WmmBugOpen asserts that there is none. The panel is kept, so the
// window stays in place while its content changes.
void WmmBugSelect(const uint32_t id[2]) {
    s_bug.selected[0] = id[0];
    s_bug.selected[1] = id[1];
    ReleaseForm();
    WmmBugOpen();
}

// The list gets the current filter before it is asked for the bug. A selection it does not know is
// logged, and the form then has the filter controls alone. The controls are given pointers into
// s_bug, which outlives them.
void WmmBugOpen() {
    if (s_bug.list)
        s_bug.list->SetFilter(s_bug.filter);
    bool haveBug = false;
    if (HasSelection() && s_bug.list)
        haveBug = s_bug.list->GetBug(s_bug.selected, &s_bug.bug);
    if (HasSelection() && !haveBug)
        LogPrintf(LOG_ERROR, "WorldMapModel: the selected bug is not in the map's bug list");
    ASSERTMSG(s_bug.form == nullptr, "m_form == NULL");
    if (!s_bug.panel) {
        s_bug.panel = PanelCreate(u"FogBugz", 50, 50, OnPanelMessage, nullptr, PANEL_FLAGS, nullptr);
        PanelSetPlacement(s_bug.panel, s_bug.rect[0], s_bug.rect[1], s_bug.rect[2], s_bug.rect[3], false);
    }
    NPanelForm::CPanelForm* form =
        PnFormCreateInPanel(s_bug.panel, "FogBugz", nullptr, nullptr, nullptr);
    s_bug.form = form;
    // The form fills the window.
    PanelSetControlPlacement(s_bug.panel, "FogBugz", 0, 0, NPanel::PLACE(NPanel::PLACE_FAR, 0),
                             NPanel::PLACE(NPanel::PLACE_FAR, 0));
    constexpr uint32_t READ_ONLY = NPanel::PANEL_EDIT_READ_ONLY;
    if (haveBug) {
        BugRecord& bug = s_bug.bug;
        form->AddEdit(u"Title", WMM_BUG_TITLE_CHARS, bug.title, READ_ONLY, nullptr, nullptr);
        form->AddEdit(u"Project", WMM_BUG_TEXT_CHARS, bug.project, READ_ONLY, nullptr, nullptr);
        form->AddEdit(u"Area", WMM_BUG_TEXT_CHARS, bug.area, READ_ONLY, nullptr, nullptr);
        form->AddEdit(u"SubArea", WMM_BUG_TEXT_CHARS, bug.subarea, READ_ONLY, nullptr, nullptr);
        form->AddEdit(u"Priority", WMM_BUG_TEXT_CHARS, bug.priority, READ_ONLY, nullptr, nullptr);
        s_bug.mapIdLines.clear();
        for (uint32_t mapId : bug.mapIds) {
            char line[MAP_ID_LINE_CHARS];
            std::snprintf(line, sizeof(line), "MapId %u", mapId);
            s_bug.mapIdLines.emplace_back(line, line + std::strlen(line));
        }
        // Labels are added after the last line is stored: growing the vector can move its strings,
        // and pointers taken earlier would then be invalid.
        for (const std::u16string& line : s_bug.mapIdLines)
            form->AddLabel(line.c_str());
        form->AddGap(SEPARATOR_HEIGHT);
        form->AddButton(u"View In FogBugz", OnView, nullptr);
        form->AddButton(u"Teleport To Bug", OnTeleport, nullptr);
        form->AddGap(SEPARATOR_HEIGHT);
    }
    form->AddDropList(u"Priority", WMM_BUG_PRIORITIES, Priorities(), &s_bug.priorityChoice, 0, OnFilterChanged,
                      nullptr);
    form->AddDropList(u"Area", WMM_BUG_AREAS, AREAS, &s_bug.areaChoice, 0, OnFilterChanged, nullptr);
    form->AddEdit(u"Subarea", SUBAREA_CHARS, s_bug.filter.subarea, 0, OnFilterChanged, nullptr);
    form->AddEdit(u"MapId", MAP_ID_CHARS, s_bug.filter.mapIdText, 0, OnFilterChanged, nullptr);
}

// The rectangle is read from the panel, so this has to happen before the release. Without a panel
// the saved one stays.
void WmmBugClose() {
    ReleaseForm();
    if (s_bug.panel) {
        bool maximized = false;
        PanelGetPlacement(s_bug.panel, &s_bug.rect[0], &s_bug.rect[1], &s_bug.rect[2], &s_bug.rect[3], &maximized);
        s_bug.panel->Release();
        s_bug.panel = nullptr;
    }
}

void WmmBugSetTrackerAddress(const char* address) {
    // Cleared first, so that a refused address leaves the tracker unconfigured instead of keeping
    // the previous one.
    s_bug.tracker[0] = 0;
    if (!address || !address[0])
        return;
    if (std::strncmp(address, "http://", 7) != 0 && std::strncmp(address, "https://", 8) != 0) {
        LogPrintf(LOG_ERROR, "WorldMapModel: the bug tracker address is not an http or https address");
        return;
    }
    if (std::strlen(address) >= sizeof(s_bug.tracker)) {
        LogPrintf(LOG_ERROR, "WorldMapModel: the bug tracker address is too long");
        return;
    }
    StrCopy(s_bug.tracker, address, sizeof(s_bug.tracker));
}

// The list is borrowed: nothing here deletes it, so its owner has to set another or null before
// destroying it.
void WmmBugSetList(IBugList* list) {
    s_bug.list = list;
}

bool WmmBugIsOpen() {
    return s_bug.open;
}

NPanelForm::CPanelForm* WmmBugGetForm() {
    return s_bug.form;
}

CRefObject* WmmBugGetPanel() {
    return s_bug.panel;
}

const BugFilter& WmmBugGetFilter() {
    return s_bug.filter;
}

void WmmBugGetRect(int32_t rect[4]) {
    std::memcpy(rect, s_bug.rect, sizeof(s_bug.rect));
}

const wchar* WmmBugAreaName(uint32_t index) {
    return index < WMM_BUG_AREAS ? AREAS[index] : nullptr;
}

// Closing comes first because it saves the panel's rectangle, which DefaultRect then has to
// overwrite.
void WmmBugReset() {
    WmmBugClose();
    s_bug.open = false;
    s_bug.selected[0] = s_bug.selected[1] = WMM_BUG_NONE;
    s_bug.tracker[0] = 0;
    s_bug.list = nullptr;
    DefaultRect(s_bug.rect);
    ResetFilter();
}
