#pragma once
// The online-status selector: the choice of the four portal statuses. Until
// the contacts window is built it holds the chosen status itself and shows
// no drop list.

#include "Engine/Controls/CtlInstance.h"

namespace Ui {
namespace Contacts {

class IStatusSelect {
public:
    // Selects the status (0 to 3).
    virtual void SetStatus(uint32_t status) = 0;
    virtual uint32_t GetStatus() = 0;

protected:
    ~IStatusSelect() = default;
};

class CStatusSelect final : public TFrame<CStatusSelect, IStatusSelect> {
public:
    void SetStatus(uint32_t status) override { m_status = status; }
    uint32_t GetStatus() override { return m_status; }

private:
    uint32_t m_status = 0;
};

}  // namespace Contacts
}  // namespace Ui
