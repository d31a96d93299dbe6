#pragma once
// Test helper: a scene's dialog creator that answers every command with
// nothing; a test overrides the commands it watches.

#include "Game/Ui/Services/DialogManager/DialogMgr.h"

namespace DialogMgrTest {

template <typename... T>
void Ignore(const T&...) {}

struct CNullCommand : Ui::IDialogMgrCommand {
#define UI_DIALOG_NULL_COMMAND(ret, name, params, args, gate, kind) \
    ret name params override {                                       \
        Ignore args;                                                 \
        return DialogNoResult<ret>();                                \
    }
    UI_DIALOG_COMMANDS(UI_DIALOG_NULL_COMMAND)
#undef UI_DIALOG_NULL_COMMAND
};

}  // namespace DialogMgrTest
