/*
 * Turns a presence status into a coded string, from a text id of its own for offline, away and
 * online and from a shared id with a name filled in for looking for group.
 */
#include "Game/Portal/PortalConst.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Text/Text.h"
#include "Game/Portal/PortalUtil.h"

namespace {

constexpr uint32_t TEXT_STATUS_OFFLINE = 18138;
constexpr uint32_t TEXT_STATUS_AWAY = 18141;
constexpr uint32_t TEXT_STATUS_ONLINE = 18139;
// Takes the state's name as its literal parameter 1 (code 7).
constexpr uint32_t TEXT_STATUS_NAMED = 49787;

}  // namespace

const wchar* PortalStatusText(uint32_t status) {
    switch (status) {
        case PORTAL_STATUS_OFFLINE:
            return TextEncodeId(TEXT_STATUS_OFFLINE);
        case PORTAL_STATUS_AWAY:
            return TextEncodeId(TEXT_STATUS_AWAY);
        case PORTAL_STATUS_ONLINE:
            return TextEncodeId(TEXT_STATUS_ONLINE);
        case PORTAL_STATUS_LOOKING_FOR_GROUP:
            // The words are a literal in the code, not a text id like the other states.
            return TextEncodeIdArgs(TEXT_STATUS_NAMED, {TextParamString(7, u"Looking for Group")});
        default:
            AssertFail("No valid case for switch variable 'EPortalStatus'", __FILE__, __LINE__);
            return nullptr;
    }
}
