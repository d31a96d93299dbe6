#pragma once
// The alert trays: one per alert group the HUD shows. They take alerts out
// of the alert module's groups and show them: achievement pop-ups, one
// banner at a time, one red error line, the update lines, and prompts
// handed to the gameplay scene's announcement queue.

#include "Core/Basics/SpringDamper.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/Alert/AlNotify.h"

struct FrameLayoutRec;
struct FrameNotifyRec;

namespace Ui {

class IAlertTrayBannerFrame {
protected:
    ~IAlertTrayBannerFrame() = default;
};

namespace Alert {

enum EAlertTrayChild : int32_t {
    ALERT_TRAY_ACHIEVEMENT = 0,
    ALERT_TRAY_BANNER = 1,
    ALERT_TRAY_UPDATE = 2,
    ALERT_TRAY_FEEDBACK = 3,
    ALERT_TRAY_PROMPT = 4,
};
constexpr uint32_t ALERT_TRAY_STYLE = 0x10;
constexpr int32_t ALERT_TRAY_ORDER_FIRST = 800032;
constexpr uint32_t ALERT_GROUP_ACHIEVEMENT = 0;
constexpr uint32_t ALERT_GROUP_BANNER = 1;
constexpr uint32_t ALERT_GROUP_FEEDBACK = 2;
constexpr uint32_t ALERT_GROUP_PROMPT = 3;
constexpr uint32_t ALERT_GROUP_UPDATE = 5;
constexpr uint32_t ALERT_UPDATE_LINES_MAX = 10;
constexpr uint32_t ALERT_BANNER_ANCHOR = 13;
constexpr uint32_t ALERT_PROMPT_ANCHOR = 16;
constexpr uint32_t ALERT_DEMO_DIALOG = 8;

// Broadcast by the prompt tray for the announcement queue, which copies
// the alert id and creates a frame with the proc in its turn.
constexpr uint32_t UI_MSG_ANNOUNCEMENT_PROMPT = 0x10000047;
struct AnnouncementPromptRec {
    FrameProc contentsProc;
    const uint32_t* alertId;
    uint32_t queueFlags;
    uint32_t queueAnchor;
};
constexpr uint32_t ALERT_PROMPT_QUEUE_FLAGS = 64;

// One line or pop-up of the update and achievement trays.
struct AlertTrayEntry {
    CSpringDamper spring;  // offset down from the tray's top
    uint32_t childCode;
    uint32_t createdMs;
    uint32_t alertId;
    uint32_t fading;
};
static_assert(sizeof(AlertTrayEntry) == 32);

// The demo gate: an alert is dropped unshown while the demo dialog is open
// under the launch flag "demo".
bool AlertTrayGateClosed();

// The shared part of the trays that stack entries.
class CAlertStackTray : public CAlertNotificationHelper {
public:
    uint32_t GetEntryCount() const { return m_entries.Count(); }
    const AlertTrayEntry& GetEntry(uint32_t index) const { return m_entries[index]; }

protected:
    CAlertStackTray();
    void Insert(uint32_t childCode, uint32_t alertId);
    void RemoveAt(uint32_t index);
    // Steps the springs towards index x step; fades out entries older than
    // 5 s or below the third place.
    void Advance(FrameId tray, float seconds, float step);

    TFArray<AlertTrayEntry> m_entries;
    uint32_t m_childCounter = 0;
};

class CTrayAchievementFrame final : public TCtlInstance<CTrayAchievementFrame>, public CAlertStackTray {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void OnAlertAdded(const ::Alert::IAlert* alert) override;
    void OnAlertDismissed(const ::Alert::IAlert* alert) override;

private:
    void Layout(const FrameLayoutRec& rec);
};

class CTrayUpdateFrame final : public TCtlInstance<CTrayUpdateFrame>, public CAlertStackTray {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void OnAlertAdded(const ::Alert::IAlert* alert) override;

private:
    void Show(const ::Alert::IAlert& alert);
    void Layout(const FrameLayoutRec& rec);
};

class CTrayFeedbackFrame final : public TCtlInstance<CTrayFeedbackFrame>, public CAlertNotificationHelper {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void OnAlertAdded(const ::Alert::IAlert* alert) override;

private:
    void Show(const ::Alert::IAlert& alert);
};

class CAlertTrayBannerFrame final : public TFrame<CAlertTrayBannerFrame, IAlertTrayBannerFrame>,
                                    public CAlertNotificationHelper {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void OnAlertAdded(const ::Alert::IAlert* alert) override;

private:
    void ShowNext();
};

class CTrayPromptFrame final : public TCtlInstance<CTrayPromptFrame>, public CAlertNotificationHelper {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void OnAlertAdded(const ::Alert::IAlert* alert) override;

private:
    void Show(const ::Alert::IAlert& alert);
};

}  // namespace Alert
}  // namespace Ui
