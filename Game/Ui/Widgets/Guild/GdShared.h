#pragma once
// Helpers the guild window's widgets share: the represented guild, text
// controls, art paths, the walk over a frame list's items and the amount
// texts of guild influence.

#include "Core/Basics/Vector.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/Frame.h"
#include "Game/Guild/GuildClientContext.h"

#include <cstdint>


namespace Ui::GuildDialog {

// The influence icons: amounts of 0 and more, and negative amounts.
constexpr uint32_t GUILD_ART_INFLUENCE_POSITIVE = 110215;
constexpr uint32_t GUILD_ART_INFLUENCE_NEGATIVE = 110216;
// A literal string in its only parameter (7 or 13).
constexpr uint32_t GUILD_TEXT_LITERAL = 49787;
constexpr uint32_t GUILD_TEXT_AMOUNT = 49780;
constexpr uint32_t GUILD_TEXT_AMOUNT_NEGATIVE = 49784;
constexpr uint32_t GUILD_TEXT_THOUSANDS = 173620;
constexpr uint32_t GUILD_TEXT_UNKNOWN_NAME = 49785;

// The controlled player's guild, or null.
GuildClient::IGuild* GuildRepresented();
// The controlled player's rank record in it, or null.
GuildClient::IRole* GuildOwnRole();

// A text control at the child code with the coded text and the style (a
// negative style keeps the default); notify needs style bit 0x80.
FrameId GuildCreateText(FrameId parent, uint32_t styles, int32_t childCode, const wchar* text, int32_t style,
                        ICtlTextNotify* notify = nullptr);
// A simple image of the art file at the child code, the art being size
// units square.
FrameId GuildCreateImage(FrameId parent, uint32_t styles, int32_t childCode, uint32_t artFile, float size);
// Sets a simple image's art file (size units square); false when it has none.
bool GuildSetImage(FrameId image, uint32_t artFile, float size);

// The amount text of a magnitude below 2^32, negative or not.
const wchar* GuildAmountText(bool negative, uint32_t magnitude);
// The short text of a magnitude: its thousands, or the literal of a number
// too large for them.
const wchar* GuildShortAmountText(bool negative, uint64_t magnitude);
// The magnitude of a 64-bit amount (without overflow for the smallest).
inline uint64_t GuildMagnitude(int64_t amount) {
    return amount < 0 ? 0 - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
}

// Whether the pointer is over the frame, from message 31's parameter: the
// frame system passes 1 on entering and 0 on leaving; a mouse record (as
// the tests send) gives its own flag.
bool GuildPointerInside(FrameParam p1);

// Places a shown child in the margins (a fixed size when w and h are above 0).
void GuildPlace(FrameId child, uint32_t flags, RectF* margins, float w = 0.0f, float h = 0.0f);
// A shown child's native size for the available size; 0 by 0 otherwise.
Vec2 GuildMeasure(FrameId child, float w, float h);

// A widget that follows one guild: it joins the guild's notify list, checks
// that notifications come from it and lets go of a guild that goes away.
class CGuildFollower : public GuildClient::IGuildNotify {
public:
    CGuildFollower(const CGuildFollower&) = delete;
    CGuildFollower& operator=(const CGuildFollower&) = delete;

    void OnGuildDestroyed(GuildClient::IGuild* guild) override {
        if (Ours(guild))
            Follow(nullptr);
    }

protected:
    CGuildFollower() = default;
    ~CGuildFollower() { Follow(nullptr); }

    // Leaves the followed guild and joins this one (null: none).
    void Follow(GuildClient::IGuild* guild) {
        if (m_guild)
            m_guild->RemoveNotify(this);
        m_guild = guild;
        if (m_guild)
            m_guild->AddNotify(this);
    }
    bool Ours(GuildClient::IGuild* guild) const {
        ASSERTMSG(guild == m_guild, "m_guild == guild");
        return guild && guild == m_guild;
    }

    GuildClient::IGuild* m_guild = nullptr;
};

// An icon button (styles 0x30) of four art files, its art size units square
// and covering the whole button.
FrameId GuildCreateIconButton(FrameId parent, int32_t childCode, const uint32_t art[4], float size);

// Switches an entry highlight on or off.
void GuildHighlight(FrameId highlight, bool on);

// The text notifications of a widget that needs none of them.
class CGuildTextNotifyNone : public ICtlTextNotify {
public:
    void OnLinkActivated(int32_t, const CtlTextLinkActivated*) override {}
    void OnLinkHover(int32_t, const CtlTextLinkHover*) override {}
    void OnFilterDecodedText(int32_t, TFArray<wchar>*) override {}
    void OnTextDecoded(int32_t, uint32_t) override {}

protected:
    ~CGuildTextNotifyNone() = default;
};

// The items of a frame list in list order, first to last.
template <typename F>
void GuildForEachItem(FrameId list, F&& visit);

// The object of the frame's widget, as that class.
template <typename T>
T* GuildObject(FrameId frame) {
    return frame ? static_cast<T*>(FrameGetObject(frame)) : nullptr;
}

}  // namespace Ui::GuildDialog

#include "Engine/Controls/CtlFrameList.h"

template <typename F>
void Ui::GuildDialog::GuildForEachItem(FrameId list, F&& visit) {
    if (!list)
        return;
    FrameId item = 0;
    int32_t code = 0;
    CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_FIRST, 0, &item, &code);
    while (item) {
        const int32_t current = code;
        FrameId next = 0;
        int32_t nextCode = 0;
        CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_NEXT, current, &next, &nextCode);
        visit(item, current);
        item = next;
        code = nextCode;
    }
}
