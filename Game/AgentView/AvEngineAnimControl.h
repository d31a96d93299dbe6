#pragma once
// The model runtime's plays as the agent views read them: a standard or a
// compound animation control.

#include "Engine/Model/ModelAnimCompound.h"
#include "Engine/Model/ModelAnimState.h"

namespace AgentView {

// Calls f with the play's control, a standard or a compound one; the
// fallback without either.
template <typename R, typename F>
R AvWithAnimControl(NModel::IAnimationControl* control, R fallback, F f) {
    if (auto* standard = dynamic_cast<NModel::CModelAnimControl*>(control))
        return f(standard);
    if (auto* compound = dynamic_cast<NModel::CModelAnimCompound*>(control))
        return f(compound);
    return fallback;
}

}  // namespace AgentView
