#pragma once
// Guilds. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"

namespace Content {
struct CColorDef;
struct CEmblemImage;
}  // namespace Content

namespace Guild {

class IGuild;

// A guild's emblem: background, its three colours, the mirror flags and the
// foreground; isSet false when the guild has none.
struct GuildEmblem {
    const Content::CEmblemImage* background;
    const Content::CColorDef* colors[3];
    uint32_t flags;
    const Content::CEmblemImage* foreground;
    bool isSet;
};

// Least form of a guild's observer: told when the guild's data changed and
// when the guild goes away.
class IGuildNotify {
public:
    virtual void OnGuildChanged(IGuild* guild) { (void)guild; }
    virtual void OnGuildGone(IGuild* guild) { (void)guild; }

protected:
    ~IGuildNotify() = default;
};

// Least form of a guild as the front end follows it: watching (with watch
// flags) keeps its data coming; its observers are told when it goes away.
class IGuild {
public:
    virtual void Watch(uint32_t flags) = 0;
    virtual void Unwatch(uint32_t flags) = 0;
    virtual void AddNotify(IGuildNotify* notify) = 0;
    virtual void RemoveNotify(IGuildNotify* notify) = 0;
    // Least form until guild data carries emblems: no guild has one.
    virtual void GetEmblem(GuildEmblem* out) const { *out = GuildEmblem{}; }
    // The guild's short text (its tag) and its name, as literal text; empty
    // until guild data carries them.
    virtual const wchar* GetShortText() const { return u""; }
    virtual const wchar* GetName() const { return u""; }
    // Whether the player may set the message of the day, and setting it.
    // Least form: no one may, and setting it sends nothing.
    virtual bool CanSetMotd() const { return false; }
    virtual void SetMotd(const wchar* text) { (void)text; }

protected:
    ~IGuild() = default;
};

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Start() {}
    virtual void Stop() {}
    // The game connection came up or went away.
    virtual void OnConnect() {}
    virtual void OnDisconnect() {}
    // Per-frame advance: (game or real seconds, unscaled seconds).
    virtual void Advance(float seconds, float unscaledSeconds) {
        (void)seconds;
        (void)unscaledSeconds;
    }
    // Per-frame advance in milliseconds.
    virtual void AdvanceMs(uint32_t ms) { (void)ms; }
    virtual void OnEnterWorld() {}
    virtual void OnLeaveGame() {}
    // The id of the guild the player currently represents; false when none.
    virtual bool GetCurrentGuildId(Guid* id) {
        (void)id;
        return false;
    }
    // Least form: the guild of an id, or null (the built-in context knows none).
    virtual IGuild* FindGuild(const Guid& id) {
        (void)id;
        return nullptr;
    }
};

}  // namespace Guild

Guild::IContext* GuildClientContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void GuildClientContextSet(Guild::IContext* context);
