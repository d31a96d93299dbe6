/*
 * Holds waiting announcements in queues sorted by category and key, and shows the first one when
 * nothing is shown and no gap runs. Queue starts one at once if it can; otherwise Advance moves
 * the cycle on from display to End, gap and ShowNext. Observers hear of each start and end. The
 * manager owns the playing sound script and must stop and release it whenever an announcement
 * ends.
 */
#include "Game/Pvp/PvpCliAnnouncementMgr.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AudioDevice.h"

#include <algorithm>

namespace PvpClient {

namespace {

// Null text becomes an empty string, so such an announcement is still shown and GetCurrentText
// returns an empty text for it, not null.
void CopyText(wchar* dst, const wchar* text) {
    StrCopy(dst, text ? text : u"", PVP_ANNOUNCEMENT_TEXT_CHARS);
}

}  // namespace

// The sound is released directly and not through End, so observers get no end call from a manager
// that is going away.
CPvpCliAnnouncementMgr::~CPvpCliAnnouncementMgr() {
    if (m_sound) {
        m_sound->Stop();
        m_sound->Release();
    }
    if (!m_notify.IsEmpty())
        LogPrintf(LOG_ERROR, "Pvp: announcement observers left at destruction (!m_head).");
}

// A second registration is ignored; otherwise the observer would be called twice for each event.
void CPvpCliAnnouncementMgr::AddNotify(IPvpCliAnnouncementMgrNotify* notify) {
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CPvpCliAnnouncementMgr::RemoveNotify(IPvpCliAnnouncementMgrNotify* notify) {
    m_notify.Remove(notify);
}

uint32_t CPvpCliAnnouncementMgr::GetQueuedCount(uint32_t category) const {
    for (const CategoryQueue& queue : m_queues)
        if (queue.category == category)
            return static_cast<uint32_t>(queue.entries.size());
    return 0;
}

void CPvpCliAnnouncementMgr::Queue(uint32_t key, uint32_t category, const wchar* text, const wchar* soundName) {
    // Keeps m_queues ascending by category, which ShowNext relies on. The new queue may stay empty
    // if a lower category keeps the key; ShowNext skips it.
    auto at = std::lower_bound(m_queues.begin(), m_queues.end(), category,
                               [](const CategoryQueue& q, uint32_t c) { return q.category < c; });
    if (at == m_queues.end() || at->category != category)
        at = m_queues.insert(at, CategoryQueue{category, {}});
    const std::u16string sound = soundName ? std::u16string(soundName) : std::u16string();

    // A key waits in one category at most: a lower one keeps it, the same
    // one takes the new text, a higher one gives it up.
    for (CategoryQueue& queue : m_queues) {
        auto found = std::find_if(queue.entries.begin(), queue.entries.end(),
                                  [key](const Entry& e) { return e.key == key; });
        if (found == queue.entries.end())
            continue;
        if (queue.category < category)
            return;
        if (queue.category == category) {
            CopyText(found->text, text);
            found->sound = sound;
            return;
        }
        queue.entries.erase(found);
        break;
    }

    auto queue = std::find_if(m_queues.begin(), m_queues.end(),
                              [category](const CategoryQueue& q) { return q.category == category; });
    Entry entry{key, sound, {}};
    CopyText(entry.text, text);
    // Within a category the smallest key comes first, whatever the order of the calls: key 2
    // queued before key 1 is shown after it.
    auto pos = std::lower_bound(queue->entries.begin(), queue->entries.end(), key,
                                [](const Entry& e, uint32_t k) { return e.key < k; });
    queue->entries.insert(pos, std::move(entry));

    if (!m_active && m_gapLeft == 0)
        ShowNext();
}

void CPvpCliAnnouncementMgr::ShowNext() {
    for (CategoryQueue& queue : m_queues) {
        if (queue.entries.empty())
            continue;
        Entry& next = queue.entries.front();
        CopyText(m_currentText, next.text);
        // The entry leaves its queue as it is shown, so queueing the same key again meanwhile adds
        // a new waiting entry.
        m_currentKey = next.key;
        m_currentSoundName = std::move(next.sound);
        queue.entries.erase(queue.entries.begin());
        // Set before observers are called, so a Queue call made from OnAnnouncementStarted waits
        // its turn.
        m_active = true;
        m_sound = nullptr;
        if (!m_currentSoundName.empty())
            if (Audio::IContext* audio = AudioContext()) {
                m_sound = audio->CreateScript(m_currentSoundName.c_str(), nullptr);
                if (m_sound)
                    m_sound->Start();
            }
        m_displayLeft = PVP_ANNOUNCEMENT_DISPLAY_MS;
        m_notify.ForEach(&IPvpCliAnnouncementMgrNotify::OnAnnouncementStarted);
        return;
    }
    m_active = false;
}

void CPvpCliAnnouncementMgr::End() {
    m_active = false;
    if (m_sound) {
        m_sound->Stop();
        m_sound->Release();
        m_sound = nullptr;
    }
    m_notify.ForEach(&IPvpCliAnnouncementMgrNotify::OnAnnouncementEnded);
}

// Unused time is not carried over: with 1000 ms of gap left, a step of 1500 starts the next text
// with its full 3000 ms. A pause holds the shown text but stops neither the gap nor the start of
// the next one.
void CPvpCliAnnouncementMgr::Advance(uint32_t elapsedMs) {
    if (m_gapLeft > elapsedMs) {
        m_gapLeft -= elapsedMs;
        return;
    }
    m_gapLeft = 0;
    if (!m_active) {
        ShowNext();
        return;
    }
    if (m_paused)
        return;
    m_displayLeft = m_displayLeft > elapsedMs ? m_displayLeft - elapsedMs : 0;
    if (m_displayLeft != 0)
        return;
    // The display time stays at 0 while a longer sound plays, and each later call asks again.
    if (m_sound && m_sound->IsPlaying())
        return;
    End();
    m_gapLeft = PVP_ANNOUNCEMENT_GAP_MS;
}

// Observers hear an end only if something was shown. A pause stays in force.
void CPvpCliAnnouncementMgr::Reset() {
    if (m_active)
        End();
    m_queues.clear();
    m_displayLeft = 0;
    m_gapLeft = 0;
    m_active = false;
}

}  // namespace PvpClient
