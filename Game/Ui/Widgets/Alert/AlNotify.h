#pragma once
// The alert listener base of the trays and the achievement pop-up: attaches
// to the alert module once and detaches on destruction or when the module
// shuts down.

#include "Game/Char/Alert.h"

namespace Ui {
namespace Alert {

class CAlertNotificationHelper : public ::Alert::IAlertNotify {
public:
    void OnAlertAdded(const ::Alert::IAlert* alert) override { (void)alert; }
    void OnAlertDismissed(const ::Alert::IAlert* alert) override { (void)alert; }
    void OnAlertContextShutdown() override { Detach(); }

    void Attach();
    void Detach();
    bool IsAttached() const { return m_isAttached != 0; }

protected:
    CAlertNotificationHelper() = default;
    ~CAlertNotificationHelper() { Detach(); }
    CAlertNotificationHelper(const CAlertNotificationHelper&) = delete;
    CAlertNotificationHelper& operator=(const CAlertNotificationHelper&) = delete;

private:
    uint32_t m_isAttached = 0;
};

// The alert's text as the trays show it (coded text; empty for a type the
// trays do not show as text). Sets *known to whether the type has a text.
const wchar* AlertTrayText(const ::Alert::IAlert& alert, bool* known);

}  // namespace Alert
}  // namespace Ui
