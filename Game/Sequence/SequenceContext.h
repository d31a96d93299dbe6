/*
 * Declares what a caller needs to play sequences and hear about them. A caller gets a player from
 * the context, gives it sequences and listeners, starts it and then calls Update with the elapsed
 * time, from which the listener calls are made. A player whose sequences have all run out is
 * stopped but not destroyed: it stays in the context until DestroyPlayer or the context's own end.
 * SequenceContext gives the installed context or else the built-in one.
 */
#pragma once
// Sequence players: content sequences of keyed property paths played on a
// clock; listeners hear every key passed and where the clock stands between
// two keys.

#include "Core/Basics/Types.h"
#include "Services/TagList/TagList.h"

#include <vector>

namespace Content {
struct CSequenceDef;
struct ParamValue;
}  // namespace Content

namespace Sequence {

// The empty bodies let a listener override only the call it needs.
class IPlayerNotify {
public:
    // CPlayer passes the key's duration, blend-in and blend-out as the three numbers, in that
    // order.
    virtual void OnKey(const wchar* path, const Content::ParamValue* value, float number1, float number2,
                       float number3) {
        (void)path, (void)value, (void)number1, (void)number2, (void)number3;
    }
    // t runs from 0 at value0's key to 1 at value1's key.
    virtual void OnBlend(const wchar* path, const Content::ParamValue* value0, const Content::ParamValue* value1,
                         float t) {
        (void)path, (void)value0, (void)value1, (void)t;
    }

protected:
    // Protected, so a listener cannot be deleted through this interface; players hold listeners
    // without owning them.
    ~IPlayerNotify() = default;
};

class IPlayer {
public:
    virtual ~IPlayer() = default;
    virtual void AddSequence(const Content::CSequenceDef* sequence) = 0;
    virtual void RemoveSequence(const Content::CSequenceDef* sequence) = 0;
    virtual float GetTime() = 0;
    // In seconds, while Update takes milliseconds. Setting the time fires no keys by itself.
    virtual void SetTime(float seconds) = 0;
    virtual void AddListener(IPlayerNotify* listener) = 0;
    virtual void RemoveListener(IPlayerNotify* listener) = 0;
};

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Update(uint32_t elapsedMilliseconds) = 0;
    virtual IPlayer* CreatePlayer() = 0;
    // The pointer is dead after this call. Null is logged and a player of another context is
    // ignored.
    virtual void DestroyPlayer(IPlayer* player) = 0;
    virtual void StartPlayer(IPlayer* player) = 0;
    virtual void StopPlayer(IPlayer* player) = 0;
};

class CContext;

class CPlayer final : public IPlayer {
public:
    explicit CPlayer(CContext* owner);
    ~CPlayer() override;
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    void AddSequence(const Content::CSequenceDef* sequence) override;
    void RemoveSequence(const Content::CSequenceDef* sequence) override;
    float GetTime() override { return m_current; }
    void SetTime(float seconds) override;
    void AddListener(IPlayerNotify* listener) override;
    void RemoveListener(IPlayerNotify* listener) override;

    // Moves the clock on; false once every sequence has reached its end.
    bool Advance(uint32_t milliseconds);

private:
    CContext* m_owner;
    // Start of the window in which keys fire; m_current is its end.
    float m_previous = 0.0f;
    float m_current = 0.0f;
    // Each listener is in the list at most once, as AddListener ignores one that is already there.
    TTagList<IPlayerNotify> m_listeners;
    std::vector<const Content::CSequenceDef*> m_sequences;
};

class CContext final : public IContext {
public:
    CContext() = default;
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void Update(uint32_t elapsedMilliseconds) override;
    IPlayer* CreatePlayer() override;
    void DestroyPlayer(IPlayer* player) override;
    void StartPlayer(IPlayer* player) override;
    void StopPlayer(IPlayer* player) override;

    uint32_t ActiveCount() const { return m_active; }
    uint32_t PlayerCount() const { return static_cast<uint32_t>(m_players.size()); }

private:
    int32_t IndexOf(IPlayer* player) const;

    // The first m_active entries are running and the rest are stopped. Every method that adds,
    // removes or swaps players has to keep it so, since Update looks only at the front part.
    std::vector<CPlayer*> m_players;
    uint32_t m_active = 0;
};

}  // namespace Sequence

Sequence::IContext* SequenceContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void SequenceContextSet(Sequence::IContext* context);
