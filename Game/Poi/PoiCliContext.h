#pragma once
// Points of interest: which ones the player has revealed (a bit per data id)
// and the resurrection shrines of the current map with their team and state,
// as the game server reports them. The context lives in module slot 39 and
// tells its observers of every change. Client thread only.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Common/PropContext.h"
#include "Services/TagList/TagList.h"

#include <vector>

namespace Content {
class IContentDef;
struct CPointOfInterestDef;
struct CTeamDef;
}  // namespace Content

namespace PointOfInterestClient {

constexpr uint32_t POINT_OF_INTEREST_TYPE_LANDMARK = 0;
constexpr uint32_t POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE = 1;
constexpr uint32_t POINT_OF_INTEREST_TYPES = 2;
constexpr uint32_t POI_REVEAL_WORDS_MAX = 125;
constexpr uint32_t POI_MEM_CATEGORY = 128;
constexpr uint16_t POI_MSG_ADD_SHRINE = 0x1b8;
constexpr uint16_t POI_MSG_REVEAL_BITS = 0x1b9;
constexpr uint16_t POI_MSG_SET_ENABLED = 0x1ba;
constexpr uint16_t POI_MSG_REVEAL = 0x1bb;
constexpr uint16_t POI_MSG_SET_TEAM = 0x1bc;
constexpr uint16_t POI_MSG_CLEAR = 0x1bd;

class IPointOfInterestResurrectionShrine {
public:
    // Enabled and usable by the player's team.
    virtual bool IsUsable() const = 0;
    virtual const Content::CTeamDef* GetTeam() const = 0;
    virtual bool IsEnabled() const = 0;
    virtual bool IsTeamUsable() const = 0;

protected:
    ~IPointOfInterestResurrectionShrine() = default;
};

class IPointOfInterest {
public:
    virtual void GetPosition(float* out) const = 0;
    virtual const Content::CPointOfInterestDef* GetDef() const = 0;
    virtual const IPointOfInterestResurrectionShrine* GetResurrectionShrine() const = 0;

protected:
    ~IPointOfInterest() = default;
};

class IPointOfInterestNotify {
public:
    virtual void OnShrineTeamChanged(IPointOfInterest* point, const Content::CTeamDef* previousTeam) {
        (void)point;
        (void)previousTeam;
    }
    virtual void OnRevealBitsReplaced() {}
    virtual void OnShrineEnabledChanged(IPointOfInterest* point) { (void)point; }
    virtual void OnPointOfInterestRevealed(const Content::CPointOfInterestDef* def, uint8_t flag) {
        (void)def;
        (void)flag;
    }

protected:
    ~IPointOfInterestNotify() = default;
};

class IContext {
public:
    virtual ~IContext() = default;
    // Forgets every point and the reveal bits, telling no one.
    virtual void RemoveAll() = 0;
    virtual uint32_t GetTravelCost(uint32_t pointOfInterestId, bool revive) = 0;
    virtual IPointOfInterest* GetPointOfInterest(uint32_t pointOfInterestId) = 0;
    // Each point once from a cursor at 0, then null.
    virtual IPointOfInterest* GetNext(uint32_t* cursor) = 0;
    // Adds to the counts; whether all counted points are revealed.
    virtual bool GetRevealCounts(uint32_t type, const Content::IContentDef* mapDef, uint32_t* revealed,
                                 uint32_t* total) = 0;
    virtual bool IsRevealed(uint32_t dataId) const = 0;
    virtual bool IsDefRevealed(const Content::CPointOfInterestDef* def) const = 0;
    virtual bool HasTeamUsableShrine() const = 0;
    virtual void AddNotify(IPointOfInterestNotify* notify) = 0;
    virtual void RemoveNotify(IPointOfInterestNotify* notify) = 0;
};

class CPointOfInterest;

class CContext final : public IContext {
public:
    CContext();
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void RemoveAll() override;
    uint32_t GetTravelCost(uint32_t pointOfInterestId, bool revive) override;
    IPointOfInterest* GetPointOfInterest(uint32_t pointOfInterestId) override;
    IPointOfInterest* GetNext(uint32_t* cursor) override;
    bool GetRevealCounts(uint32_t type, const Content::IContentDef* mapDef, uint32_t* revealed,
                         uint32_t* total) override;
    bool IsRevealed(uint32_t dataId) const override;
    bool IsDefRevealed(const Content::CPointOfInterestDef* def) const override;
    bool HasTeamUsableShrine() const override;
    void AddNotify(IPointOfInterestNotify* notify) override;
    void RemoveNotify(IPointOfInterestNotify* notify) override;

    // The usable shrine of a revealed point on the current map nearest to
    // the controlled character, or null.
    IPointOfInterest* FindNearestUsableShrine();

    // The message handlers' operations: false (logged, nothing changed)
    // when the server's record does not fit the client's content.
    bool AddShrine(uint32_t dataId, const float* position, uint32_t teamId, uint8_t flags);
    bool ReplaceRevealBits(const uint32_t* words, uint32_t count);
    bool SetShrineEnabled(uint32_t dataId, bool enabled);
    bool Reveal(uint32_t dataId, uint8_t flag);
    bool SetShrineTeam(uint32_t dataId, uint32_t teamId, bool teamUsable, bool force);
    // The word count the content's points need: largest data id + 1 bits.
    static uint32_t RevealWordCount();

private:
    CPointOfInterest* Find(uint32_t dataId) const;

    TTagList<IPointOfInterestNotify> m_notify;
    // In insertion order, which enumeration follows.
    std::vector<CPointOfInterest*> m_pointsOfInterest;
    TFArray<uint32_t> m_revealBits;
};

// Test seam of PointOfInterestClientContext: a context in place of the slot's.
inline IContext* s_contextOverride = nullptr;

}  // namespace PointOfInterestClient

// The point-of-interest context of the thread's module table (slot 39), or null.
inline PointOfInterestClient::IContext* PointOfInterestClientContext() {
    if (PointOfInterestClient::s_contextOverride)
        return PointOfInterestClient::s_contextOverride;
    PropContext* prop = PropContextGet();
    return prop ? static_cast<PointOfInterestClient::IContext*>(prop->slot[PROP_SLOT_POINT_OF_INTEREST_CLIENT])
                : nullptr;
}
// Installs a context in place of the slot's (null: the slot's again).
inline void PointOfInterestClientContextSet(PointOfInterestClient::IContext* context) {
    PointOfInterestClient::s_contextOverride = context;
}

void* PointOfInterestClientContextCreate();
void PointOfInterestClientContextDestroy(void* context);
// Registers the six messages with the message layer; later calls do nothing.
void PointOfInterestClientRegisterMsgs();
