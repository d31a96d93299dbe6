#pragma once
// Spoken PvP announcements, one at a time: prioritised queues by category
// (a lower category first, by key within one), each shown at least 3000 ms
// and until its sound has finished, with 1000 ms between two.

#include "Core/Basics/Types.h"
#include "Services/TagList/TagList.h"

#include <string>
#include <vector>

namespace Audio {
class IScript;
}

namespace PvpClient {

constexpr uint32_t PVP_ANNOUNCEMENT_TEXT_CHARS = 64;
constexpr uint32_t PVP_ANNOUNCEMENT_DISPLAY_MS = 3000;
constexpr uint32_t PVP_ANNOUNCEMENT_GAP_MS = 1000;

class IPvpCliAnnouncementMgrNotify {
public:
    virtual void OnAnnouncementStarted() {}
    virtual void OnAnnouncementEnded() {}

protected:
    ~IPvpCliAnnouncementMgrNotify() = default;
};

class IPvpCliAnnouncementMgr {
public:
    // The current text while one is shown, else null.
    virtual const wchar* GetCurrentText() const = 0;
    // The sound name is copied; null plays none.
    virtual void Queue(uint32_t key, uint32_t category, const wchar* text, const wchar* soundName) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;

protected:
    ~IPvpCliAnnouncementMgr() = default;
};

class CPvpCliAnnouncementMgr final : public IPvpCliAnnouncementMgr {
public:
    CPvpCliAnnouncementMgr() = default;
    ~CPvpCliAnnouncementMgr();
    CPvpCliAnnouncementMgr(const CPvpCliAnnouncementMgr&) = delete;
    CPvpCliAnnouncementMgr& operator=(const CPvpCliAnnouncementMgr&) = delete;

    const wchar* GetCurrentText() const override { return m_active ? m_currentText : nullptr; }
    void Queue(uint32_t key, uint32_t category, const wchar* text, const wchar* soundName) override;
    void Pause() override { m_paused = true; }
    void Resume() override { m_paused = false; }

    void Advance(uint32_t elapsedMs);
    void Reset();
    void AddNotify(IPvpCliAnnouncementMgrNotify* notify);
    void RemoveNotify(IPvpCliAnnouncementMgrNotify* notify);

    bool IsActive() const { return m_active; }
    bool IsPaused() const { return m_paused; }
    uint32_t GetCurrentKey() const { return m_currentKey; }
    // The entries waiting in a category.
    uint32_t GetQueuedCount(uint32_t category) const;

private:
    struct Entry {
        uint32_t key;
        std::u16string sound;
        wchar text[PVP_ANNOUNCEMENT_TEXT_CHARS];
    };
    struct CategoryQueue {
        uint32_t category;
        std::vector<Entry> entries;
    };

    void ShowNext();
    void End();

    uint32_t m_displayLeft = 0;
    Audio::IScript* m_sound = nullptr;
    uint32_t m_gapLeft = 0;
    bool m_paused = false;
    uint32_t m_currentKey = 0;
    std::u16string m_currentSoundName;
    wchar m_currentText[PVP_ANNOUNCEMENT_TEXT_CHARS]{};
    bool m_active = false;
    std::vector<CategoryQueue> m_queues;
    TTagList<IPvpCliAnnouncementMgrNotify> m_notify;
};

}  // namespace PvpClient
