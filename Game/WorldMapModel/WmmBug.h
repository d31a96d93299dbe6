#pragma once
// The bug tracker panel, a developer tool: shows the bug selected on the
// map, opens it in the tracker's web page (the address is the setting
// [Game.WorldMapModel] bugTracker), teleports to it in developer builds, and
// filters which bugs the map shows.

#include "Core/Basics/Types.h"

#include <vector>

class CRefObject;
namespace NPanelForm {
class CPanelForm;
}

namespace WorldMapModel {

constexpr uint32_t WMM_BUG_TITLE_CHARS = 256;
constexpr uint32_t WMM_BUG_TEXT_CHARS = 128;
constexpr uint32_t WMM_BUG_AREAS = 29;
constexpr uint32_t WMM_BUG_PRIORITIES = 8;
constexpr uint32_t WMM_BUG_NONE = 0xFFFFFFFF;
constexpr uint32_t WMM_BUG_URL_CHARS = 256;

// "Teleport To Bug" works in developer builds only (assertions on, or
// VL_DEVELOPER_TOOLS defined); elsewhere it logs that it is not offered.
#if !defined(NDEBUG) || defined(VL_DEVELOPER_TOOLS)
#define WMM_BUG_TELEPORT 1
#else
#define WMM_BUG_TELEPORT 0
#endif

struct BugFilter {
    wchar area[256];
    wchar subarea[256];
    wchar mapIdText[128];
    int32_t mapId;     // -1 when the text is empty
    int32_t priority;  // -1 for any, else 0 to 6
    int32_t areaIndex;
};

struct BugRecord {
    wchar title[WMM_BUG_TITLE_CHARS];
    wchar project[WMM_BUG_TEXT_CHARS];
    wchar area[WMM_BUG_TEXT_CHARS];
    wchar subarea[WMM_BUG_TEXT_CHARS];
    wchar priority[WMM_BUG_TEXT_CHARS];
    std::vector<uint32_t> mapIds;
    float position[3];
};

// The current map's bug list.
class IBugList {
public:
    virtual ~IBugList() = default;
    virtual void SetFilter(const BugFilter& filter) = 0;
    virtual bool GetBug(const uint32_t id[2], BugRecord* record) = 0;
    virtual void Refresh() = 0;
};

}  // namespace WorldMapModel

void WmmBugToggle();
void WmmBugSelect(const uint32_t id[2]);
void WmmBugOpen();
void WmmBugClose();

// The tracker's page address (http or https); null or empty: not configured.
void WmmBugSetTrackerAddress(const char* address);
// The map's bug list (null: the map has none).
void WmmBugSetList(WorldMapModel::IBugList* list);

// State for tools and tests.
bool WmmBugIsOpen();
NPanelForm::CPanelForm* WmmBugGetForm();
CRefObject* WmmBugGetPanel();
const WorldMapModel::BugFilter& WmmBugGetFilter();
void WmmBugGetRect(int32_t rect[4]);
const wchar* WmmBugAreaName(uint32_t index);
// Closes the panel and forgets the selection, address, list and filter.
void WmmBugReset();
