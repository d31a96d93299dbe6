/*
 * Keeps a listener registered with the alert module at most once, and turns an alert into the
 * coded text a tray shows. The attached flag guards both directions of the registration. The text
 * lookup picks a case by the alert's type, which also decides the class the alert is cast to.
 */
#include "Game/Ui/Widgets/Alert/AlNotify.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Text/Text.h"

namespace Ui {
namespace Alert {
namespace {

constexpr uint32_t TEXT_LEVEL = 49298;
constexpr uint32_t TEXT_REVEAL_POI = 47731;
constexpr uint32_t TEXT_SKILL_UNLOCK = 49127;
constexpr uint32_t TEXT_PARAM_CODED = 13;

// The cast is unchecked, so TYPE must be the type the alert itself reports.
template <uint32_t TYPE>
const wchar* TextOf(const ::Alert::IAlert& alert) {
    return static_cast<const ::Alert::TAlertText<TYPE>&>(alert).Text().c_str();
}

}  // namespace

void CAlertNotificationHelper::Attach() {
    ASSERTMSG(!m_isAttached, "!m_isAttached");
    if (m_isAttached)
        return;
    AlertModule()->AddNotify(this);
    m_isAttached = 1;
}

void CAlertNotificationHelper::Detach() {
    // Shutdown and the destructor both end up here, so the second call must do nothing.
    if (!m_isAttached)
        return;
    AlertModule()->RemoveNotify(this);
    m_isAttached = 0;
}

const wchar* AlertTrayText(const ::Alert::IAlert& alert, bool* known) {
    using namespace ::Alert;
    *known = true;
    switch (alert.GetType()) {
        case ALERT_TYPE_ERROR:
            return TextOf<ALERT_TYPE_ERROR>(alert);
        case ALERT_TYPE_GENERIC_UPDATE:
            return TextOf<ALERT_TYPE_GENERIC_UPDATE>(alert);
        case ALERT_TYPE_LEVEL:
            return TextEncodeId(TEXT_LEVEL);
        case ALERT_TYPE_REVEAL_POI:
            return TextEncodeIdArgs(TEXT_REVEAL_POI,
                                    {TextParamString(TEXT_PARAM_CODED, TextOf<ALERT_TYPE_REVEAL_POI>(alert))});
        case ALERT_TYPE_SKILL_UNLOCK:
            return TextEncodeIdArgs(TEXT_SKILL_UNLOCK,
                                    {TextParamString(TEXT_PARAM_CODED, TextOf<ALERT_TYPE_SKILL_UNLOCK>(alert))});
        case ALERT_TYPE_VOICED_BANNER:
            return static_cast<const CAlertVoicedBanner&>(alert).Text().c_str();
        // The result is an empty string, not null, so only known tells this case from an alert
        // with empty text.
        default:
            *known = false;
            return u"";
    }
}

}  // namespace Alert
}  // namespace Ui
