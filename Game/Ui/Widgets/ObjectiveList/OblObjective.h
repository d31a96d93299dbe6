#pragma once
// Objective rows: the progress of one objective of an event, task or quest
// step, shown by the objective's kind as a progress bar, a progress text with
// two numbers or a countdown.

#include "Engine/Frame/Frame.h"
#include "Game/Objective/ObjectiveClient.h"

#include <cstdint>

namespace Ui::ObjectiveList {

// The common part of every row: it follows its objective.
class CObjective : public ObjectiveClient::IObjectiveNotify {
public:
    void OnObjectiveDestroyed(ObjectiveClient::IObjective* objective) override;
    void OnObjectiveStateChanged(ObjectiveClient::IObjective* objective, uint32_t state) override;
    void OnObjectiveUpdated(ObjectiveClient::IObjective* objective) override;

    ObjectiveClient::IObjective* GetObjective() const { return m_objective; }

protected:
    CObjective() = default;
    ~CObjective();
    CObjective(const CObjective&) = delete;
    CObjective& operator=(const CObjective&) = delete;

    virtual void SetHidden(bool hidden);
    virtual void Unbind();
    virtual void Refresh(ObjectiveClient::IObjective* objective) = 0;
    void Bind(ObjectiveClient::IObjective* objective);
    virtual FrameId RowFrame() const = 0;

    ObjectiveClient::IObjective* m_objective = nullptr;
    uint32_t m_flags = 0;
};

// A row of the objective's kind under parent; 0 (with an Error line) for an
// objective of a type without a kind.
FrameId ObjectiveRowCreate(FrameId parent, int32_t childCode, ObjectiveClient::IObjective* objective, uint32_t flags);
// The frame procedure of a type's kind; null for a type without one.
FrameProc ObjectiveRowProc(uint32_t objectiveType);

// Text of a countdown in whole seconds: "%d:%02d".
void ObjectiveTimeText(uint32_t seconds, wchar* out, uint32_t outChars);

}  // namespace Ui::ObjectiveList
