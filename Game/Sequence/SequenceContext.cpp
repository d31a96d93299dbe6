/*
 * Runs sequence players on a millisecond clock and reports keys and blends to their listeners.
 * CContext::Update advances the running players; CPlayer::Advance moves the player's clock, walks
 * the tracks of its sequences and says whether any of them still has time left, and a player with
 * none is stopped. The context owns its players and keeps the running ones at the front of one
 * vector, so starting and stopping are swaps across the m_active border.
 */
#include "Game/Sequence/SequenceContext.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentDefs.h"

#include <algorithm>

namespace Sequence {

namespace {

constexpr uint32_t SEQUENCE_MEM_CATEGORY = 142;

}  // namespace

CPlayer::CPlayer(CContext* owner) : m_owner(owner) {}

CPlayer::~CPlayer() {
    while (!m_listeners.IsEmpty())
        m_listeners.Erase(m_listeners.Head());
}

void CPlayer::AddSequence(const Content::CSequenceDef* sequence) {
    if (!sequence) {
        LogPrintf(LOG_ERROR, "Sequence: a null sequence (sequence)");
        return;
    }
    // Only the pointer is kept, so the definition must outlive its use here. A sequence added
    // twice plays twice, and RemoveSequence takes out one entry per call.
    m_sequences.push_back(sequence);
}

void CPlayer::RemoveSequence(const Content::CSequenceDef* sequence) {
    if (!sequence) {
        LogPrintf(LOG_ERROR, "Sequence: a null sequence (sequence)");
        return;
    }
    auto it = std::find(m_sequences.begin(), m_sequences.end(), sequence);
    if (it != m_sequences.end())
        m_sequences.erase(it);
}

void CPlayer::SetTime(float seconds) {
    // The old time becomes the start of the key window. Advance calls this again, so after an
    // outside jump to 5 s an advance of 100 ms covers 5.0 to 5.1 and the keys jumped over do not
    // fire.
    m_previous = m_current;
    m_current = seconds;
}

void CPlayer::AddListener(IPlayerNotify* listener) {
    if (!m_listeners.Find(listener).IsValid())
        m_listeners.InsertAfter(listener, nullptr);
}

void CPlayer::RemoveListener(IPlayerNotify* listener) {
    m_listeners.Remove(listener);
}

bool CPlayer::Advance(uint32_t milliseconds) {
    SetTime(m_current + static_cast<float>(milliseconds) / 1000.0f);
    bool running = false;
    for (const Content::CSequenceDef* sequence : m_sequences) {
        for (uint32_t t = 0; t < sequence->GetTrackCount(); ++t) {
            const Content::CSequenceTrack* track = sequence->GetTrack(t);
            const wchar* path = track ? track->GetPropertyPath().str : nullptr;
            // Listeners tell tracks apart by path alone, so a track without one is skipped.
            if (!path || !*path)
                continue;
            const uint32_t keys = track->GetKeyframeCount();
            // A first advance of 500 ms from zero covers 0 to 0.5 s, so a key at 0 fires in it. A
            // long advance can pass several keys, which fire in track order.
            for (uint32_t k = 0; k < keys; ++k) {
                const Content::CSequenceTrackKeyframe* key = track->GetKeyframe(k);
                // Both ends of the window count: a key at the end of one
                // advance fires again at the start of the next.
                if (key && m_previous <= key->GetStart() && key->GetStart() <= m_current)
                    m_listeners.ForEach(&IPlayerNotify::OnKey, path, key->GetValue(), key->GetDuration(),
                                        key->GetBlendIn(), key->GetBlendOut());
            }
            if (keys != 1) {
                // Looks for the first pair of neighbouring keys around the clock. Before the first
                // key and after the last there is no such pair and no blend is sent.
                for (uint32_t k = 0; k + 1 < keys; ++k) {
                    const Content::CSequenceTrackKeyframe* a = track->GetKeyframe(k);
                    const Content::CSequenceTrackKeyframe* b = track->GetKeyframe(k + 1);
                    if (!a || !b || !(a->GetStart() <= m_current && m_current <= b->GetStart()))
                        continue;
                    const float span = b->GetStart() - a->GetStart();
                    // Keys at 1 s and 3 s with the clock at 1.5 s give 0.5 / 2 = 0.25. Two keys at
                    // the same time give 0 in place of a division by zero.
                    const float f = span > 0.0f ? (m_current - a->GetStart()) / span : 0.0f;
                    m_listeners.ForEach(&IPlayerNotify::OnBlend, path, a->GetValue(), b->GetValue(), f);
                    // One blend per track: with the clock exactly on a middle key, the earlier
                    // pair wins with a factor of 1.
                    break;
                }
            }
        }
        // A sequence ends once the clock equals its duration. Its keys up to that point were sent
        // above, before the player is stopped.
        if (sequence->GetDuration() > m_current)
            running = true;
    }
    m_previous = m_current;
    return running;
}

CContext::~CContext() {
    for (CPlayer* player : m_players)
        MemDelete(player);
}

// Compares pointers without reading through them, so a player that is not in this context gives -1
// and the callers ignore it.
int32_t CContext::IndexOf(IPlayer* player) const {
    for (size_t i = 0; i < m_players.size(); ++i)
        if (m_players[i] == player)
            return static_cast<int32_t>(i);
    return -1;
}

void CContext::Update(uint32_t elapsedMilliseconds) {
    // With A, B and C running, the end of A swaps C into place 0. The index stays, so C still gets
    // its turn in this update.
    for (uint32_t i = 0; i < m_active;) {
        CPlayer* player = m_players[i];
        if (!player->Advance(elapsedMilliseconds))
            StopPlayer(player);  // the last running one takes its place
        else
            ++i;
    }
}

IPlayer* CContext::CreatePlayer() {
    CPlayer* player = MEM_NEW(MEM_ARENA_DEFAULT, SEQUENCE_MEM_CATEGORY, CPlayer)(this);
    // Added behind the running players with m_active unchanged, so a new player stands still until
    // StartPlayer.
    m_players.push_back(player);
    return player;
}

void CContext::DestroyPlayer(IPlayer* player) {
    if (!player) {
        LogPrintf(LOG_ERROR, "Sequence: a null player (player)");
        return;
    }
    const int32_t index = IndexOf(player);
    if (index < 0)
        return;
    // The erase moves later players down by one, so the border has to move with them: A and B
    // running and C stopped becomes B running and C stopped.
    if (static_cast<uint32_t>(index) < m_active)
        --m_active;
    CPlayer* owned = m_players[static_cast<size_t>(index)];
    m_players.erase(m_players.begin() + index);
    MemDelete(owned);
}

void CContext::StartPlayer(IPlayer* player) {
    if (!player) {
        LogPrintf(LOG_ERROR, "Sequence: a null player (player)");
        return;
    }
    const int32_t index = IndexOf(player);
    if (index < 0 || static_cast<uint32_t>(index) < m_active)
        return;
    // Swaps with the first stopped player, which then lies just inside the border. The clock is
    // not reset, so a stopped player goes on from where it was.
    std::swap(m_players[static_cast<size_t>(index)], m_players[m_active]);
    ++m_active;
}

void CContext::StopPlayer(IPlayer* player) {
    if (!player) {
        LogPrintf(LOG_ERROR, "Sequence: a null player (player)");
        return;
    }
    const int32_t index = IndexOf(player);
    if (index < 0 || static_cast<uint32_t>(index) >= m_active)
        return;
    // Swaps with the last running player, so the front part stays without gaps; the order among
    // running players may change.
    std::swap(m_players[static_cast<size_t>(index)], m_players[m_active - 1]);
    --m_active;
}

}  // namespace Sequence

namespace {

Sequence::IContext* s_override = nullptr;

Sequence::CContext& BuiltIn() {
    // Built on the first call that finds no installed context, and kept until the program ends.
    static Sequence::CContext s_context;
    return s_context;
}

}  // namespace

Sequence::IContext* SequenceContext() {
    return s_override ? s_override : &BuiltIn();
}

void SequenceContextSet(Sequence::IContext* context) {
    s_override = context;
}
