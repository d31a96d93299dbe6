/*
 * Registers itself as the instance client context while it lives, answers the getters from public
 * fields and appends a line to calls for most requests. Requests change no other field and reach
 * no observer; a test sends notifications itself through Tell.
 */
#pragma once
// Test helpers: an instance context that a test sets up field by field and
// that records the requests made of it, for the modules that read it.

#include "Game/Instance/InsCliContext.h"

#include <algorithm>
#include <string>
#include <vector>

namespace InstanceTest {

// Getters read the fields at the moment of the call, so a change made by the test shows at once.
// The players, map definition and observers are held as plain pointers and not owned; they must
// outlive their use here.
class CFake : public InstanceClient::IContext {
public:
    CFake() { InstanceClientContextSet(this); }
    // Clears the registration without restoring an earlier one, so of two objects alive together,
    // the first destroyed also removes the other's.
    ~CFake() override { InstanceClientContextSet(nullptr); }
    // A copy would clear the registration in its destructor while the original was still in use.
    CFake(const CFake&) = delete;
    CFake& operator=(const CFake&) = delete;

    void Advance(float) override {}
    void Reset() override { calls.push_back("Reset"); }
    // Tests compare the exact text: group 2 and entry 7 give "Join 2 7".
    void RequestJoin(uint32_t groupIndex, uint32_t dataId) override {
        calls.push_back("Join " + std::to_string(groupIndex) + " " + std::to_string(dataId));
    }
    void RequestLeave() override { calls.push_back("Leave"); }
    void CancelInvite() override { calls.push_back("Cancel"); }
    void SendRequest99() override { calls.push_back("Request99"); }
    void DeclineInvite() override { calls.push_back("Decline"); }
    void AcceptInvite() override { calls.push_back("Accept"); }
    void RequestReturn() override { calls.push_back("Return"); }
    bool IsFlagBit2Set() const override { return flags & 4; }
    CharClient::CPlayer* GetNextInvitePlayer(uint32_t& index) const override {
        // index is the caller's cursor and moves on by one with each player returned. With two
        // players it goes from 0 to 2, then the answer is null and it stays. A null stored in
        // players is returned too, and looks like the end to a caller that stops at null.
        return index < players.size() ? players[index++] : nullptr;
    }
    const TFArray<InstanceClient::InstanceBoundaryPoint>& GetInstanceBoundary() const override { return boundary; }
    const InstanceClient::InstanceJoinable* GetJoinable() const override {
        // INSTANCE_GROUP_NONE as the group stands for no offer at all; an offer with no entries is
        // still returned.
        return joinable.instanceEntryGroupIndex == InstanceClient::INSTANCE_GROUP_NONE ? nullptr : &joinable;
    }
    const Content::IContentDef* GetInviteMapDef() const override { return inviteMapDef; }
    uint32_t GetInviteTimeLeftMs() const override { return timeLeftMs; }
    CharClient::CPlayer* GetInvitePlayer() const override { return invitePlayer; }
    bool IsFlagBit3Set() const override { return flags & 8; }
    bool IsFlagBit1Set() const override { return flags & 2; }
    bool HasInstanceBoundary() const override { return boundary.Count() != 0; }
    bool IsFlagBit0Set() const override { return flags & 1; }
    // Accepted and declined are separate lists, so an id may be in neither or in both.
    bool HasPlayerAccepted(uint32_t playerId) const override { return Has(accepted, playerId); }
    bool IsInvitePlayer(uint32_t playerId) const override {
        for (CharClient::CPlayer* player : players)
            if (player && PlayerIdOf(player) == playerId)
                return true;
        return false;
    }
    bool HasPlayerDeclined(uint32_t playerId) const override { return Has(declined, playerId); }
    // Duplicates are kept: an observer added twice is told twice, and one removal drops both
    // entries.
    void AddNotify(InstanceClient::IContextNotify* notify) override { notifies.push_back(notify); }
    void RemoveNotify(InstanceClient::IContextNotify* notify) override {
        notifies.erase(std::remove(notifies.begin(), notifies.end(), notify), notifies.end());
    }

    // Adds an entry to the joinable of the group.
    void Offer(uint32_t groupIndex, std::initializer_list<uint32_t> dataIds, uint32_t joinableFlags = 0) {
        joinable.instanceEntryGroupIndex = groupIndex;
        joinable.joinableFlags = joinableFlags;
        // Emptied first, so a second call replaces the entries of the first.
        joinable.validInstanceEntries.SetCount(0);
        for (uint32_t id : dataIds) {
            InstanceClient::InstanceEntry entry;
            entry.text = u"Entry";
            entry.instanceEntryDataId = id;
            joinable.validInstanceEntries.Add(entry);
        }
    }

    // Calls every observer, over a copy so that one may leave.
    template <typename F>
    void Tell(F&& call) {
        // An observer removed during the run is still called if its turn has not come, so it must
        // stay alive until Tell returns. One added during the run waits for the next Tell.
        const std::vector<InstanceClient::IContextNotify*> copy = notifies;
        for (InstanceClient::IContextNotify* notify : copy)
            call(notify);
    }

    // Only declared here, because the body needs the full CPlayer, whose header is included after
    // the class.
    static uint32_t PlayerIdOf(const CharClient::CPlayer* player);

    uint32_t flags = 0;
    InstanceClient::InstanceJoinable joinable;
    TFArray<InstanceClient::InstanceBoundaryPoint> boundary;
    const Content::IContentDef* inviteMapDef = nullptr;
    uint32_t timeLeftMs = 0;
    CharClient::CPlayer* invitePlayer = nullptr;
    std::vector<CharClient::CPlayer*> players;
    std::vector<uint32_t> accepted;
    std::vector<uint32_t> declined;
    std::vector<InstanceClient::IContextNotify*> notifies;
    std::vector<std::string> calls;

private:
    static bool Has(const std::vector<uint32_t>& ids, uint32_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
};

}  // namespace InstanceTest

#include "Game/Char/CharPlayer.h"

// The player must not be null; IsInvitePlayer checks that before calling.
inline uint32_t InstanceTest::CFake::PlayerIdOf(const CharClient::CPlayer* player) {
    return player->GetPlayerId();
}
