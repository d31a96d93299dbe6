#pragma once
// The area tasks of the objective tracker: an entry per task region with a
// row per task the player is at, each row collapsing 60 s after its last
// progress, and the queue of task-complete announcements.

#include "Core/Collections/Array.h"
#include "Engine/Frame/Frame.h"
#include "Game/Char/CharTask.h"

#include <cstdint>
#include <string>

namespace Ui::ObjectiveList {

struct TaskCompleteInfo {
    uint32_t a, b, c;
    uint32_t taskValue;
    std::u16string name;
};

class ITaskCompleteNotify {
public:
    virtual void TaskCompleteReady() = 0;
    virtual void TaskCompleteShow(const TaskCompleteInfo& record) = 0;

protected:
    ~ITaskCompleteNotify() = default;
};

// Follows the controlled player's task regions and queues their completions.
class CTaskManager final : public CharClient::ITaskRegionNotify, public CharClient::ITaskMgrNotify {
public:
    explicit CTaskManager(ITaskCompleteNotify* notify);
    ~CTaskManager();
    CTaskManager(const CTaskManager&) = delete;
    CTaskManager& operator=(const CTaskManager&) = delete;

    // Hands the newest queued completion to the catalog.
    void ShowNext();
    // Follows a region that appeared after construction.
    void Follow(CharClient::CTaskRegion* region);

    void OnTaskRegionDestroyed(CharClient::CTaskRegion* region) override;
    void OnSubRegionRemoved(CharClient::CTaskRegion* region, CharClient::CTaskSubRegion* subRegion, uint32_t a,
                            uint32_t b, uint32_t c) override;
    void OnTaskMgrDestroyed(CharClient::CTaskMgr* mgr) override;

private:
    CharClient::CTaskMgr* m_mgr = nullptr;
    TFArray<TaskCompleteInfo*> m_queue;
    TFArray<CharClient::CTaskRegion*> m_regions;
    ITaskCompleteNotify* m_notify;
};

// The entry of one region; create parameter: the CTaskRegion.
int32_t OblTaskFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The row of one task; create parameter: the row's SubTaskParams.
int32_t OblSubTaskFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The announcement; create parameter: the TaskCompleteInfo.
int32_t OblTaskCompleteProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

constexpr int32_t OBL_TASK_ROW_OBJECTIVE = 3;
constexpr float OBL_TASK_ROW_SECONDS = 60.0f;
constexpr uint32_t OBL_TASK_ANNOUNCED_MAX = 3;

// The row of a sub-region in a region entry, or 0.
FrameId OblTaskRowOf(FrameId entry, const CharClient::CTaskSubRegion* subRegion);
bool OblTaskRowIsCollapsed(FrameId row);

}  // namespace Ui::ObjectiveList
