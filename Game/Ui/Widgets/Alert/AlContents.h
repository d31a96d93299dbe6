#pragma once
// The frames that show one alert each: the banner contents (a line of text
// with a light sweep, voiced or not), the achievement pop-up and the
// level-up unlock contents. The sweep is shared with the announcement
// banner.

#include "Core/Basics/Vector.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Widgets/Alert/AlNotify.h"

struct FrameBuildContentRec;
struct FrameLayoutRec;
struct FrameNotifyRec;

namespace Content {
class IContentDef;
}

namespace Ui {

// The sweep band at sweep time t for a frame height: its rect and the two
// wipe values.
struct AlertSweep {
    RectF rect;
    float wipeIn, wipeOut;
};
AlertSweep AlertSweepAt(float t, float frameHeight);
// Adds the sweep quad on layer 0.
void AlertAddSweep(FrameId frame, const FrameBuildContentRec& content, float t);
// The banners' text child 0: hidden, text style 10, its decoded text handed
// over for filtering.
FrameId AlertCreateBannerText(FrameId banner, FrameProc proc);
// The banners' shared messages: the sweep while sweeping (8), the link
// filter of child 0 (45) and child 0 centred unless it flies (51).
void AlertBannerMessage(FrameId banner, uint32_t msgId, FrameParam p1, const float* sweepTime, bool placeText);

class IAlertContentsBannerFrame {
public:
    virtual void SetContents(const wchar* codedText, uint32_t soundId) = 0;

protected:
    ~IAlertContentsBannerFrame() = default;
};

namespace Alert {

class CAlertContentsBannerFrame final : public TFrame<CAlertContentsBannerFrame, IAlertContentsBannerFrame> {
public:
    CAlertContentsBannerFrame() = default;
    CAlertContentsBannerFrame(const CAlertContentsBannerFrame&) = delete;
    CAlertContentsBannerFrame& operator=(const CAlertContentsBannerFrame&) = delete;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void SetContents(const wchar* codedText, uint32_t soundId) override;

    bool IsSweeping() const { return m_sweep; }

private:
    void Timer(uint32_t timerId);
    void ReleaseSound();

    Audio::IScript* m_sound = nullptr;
    bool m_sweep = false;
    float m_sweepTime = 0.0f;
    uint32_t m_soundId = 0;
};

// The pop-up's create record.
struct AlertAchievementParam {
    uint32_t alertId;
    const Content::IContentDef* achievement;
};

class CAlertAchievementGenericFrame final : public TCtlInstance<CAlertAchievementGenericFrame>,
                                            public CAlertNotificationHelper {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void Layout(const FrameLayoutRec& rec);
    void BuildContent(const FrameBuildContentRec& content) const;
    void Activate();

    uint32_t m_alertId = 0xFFFFFFFFu;
    const Content::IContentDef* m_achievement = nullptr;
    bool m_hover = false;
};

// The level-up unlock's title, and its description naming the keys of the
// unlock (ALERT_HOTKEY_NONE: none); null without keys.
const wchar* AlertLevelUpUnlockTitle();
const wchar* AlertLevelUpUnlockDescription(uint32_t hotkey0, uint32_t hotkey1);

class CAlertContentsLevelUpUnlockFrame final : public TCtlInstance<CAlertContentsLevelUpUnlockFrame>,
                                               public ::Alert::IAlertNotify {
public:
    CAlertContentsLevelUpUnlockFrame();
    ~CAlertContentsLevelUpUnlockFrame();
    CAlertContentsLevelUpUnlockFrame(const CAlertContentsLevelUpUnlockFrame&) = delete;
    CAlertContentsLevelUpUnlockFrame& operator=(const CAlertContentsLevelUpUnlockFrame&) = delete;

    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // IAlertNotify
    void OnAlertAdded(const ::Alert::IAlert* alert) override { (void)alert; }
    void OnAlertDismissed(const ::Alert::IAlert* alert) override;
    void OnAlertContextShutdown() override { m_registered = false; }

private:
    void Layout(const FrameLayoutRec& rec);
    void ChildNotify(const FrameNotifyRec& rec);

    uint32_t m_alertId = 0;
    bool m_registered = false;
};

}  // namespace Alert
}  // namespace Ui
