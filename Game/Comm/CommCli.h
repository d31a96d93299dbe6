#pragma once
// The chat's slash commands: the text a player sends to chat passes the
// command processor first, and the "chatOnJoin" launch lines run through it
// when play starts. The root frame listens to the command module.

#include "Core/Basics/Types.h"

// The command module's listener; nothing in the client walks the list yet.
class ICommNotify {
public:
    virtual void OnSceneChanged() = 0;
    virtual void ToggleScreenshotDetail() = 0;
    virtual void ToggleScreenshotNaming() = 0;

protected:
    ~ICommNotify() = default;
};

// 0 when text is not a command (the caller sends it as chat), non-zero when
// the command was taken. The command table is not here yet: a command is
// logged and taken, so that it never goes out as a chat line.
int32_t CommProcessText(const wchar* text, uint32_t targetAgentId);
// CommProcessText with the current target's agent id.
int32_t CommProcessTextForTarget(const wchar* text);
// Runs every ';'-separated piece of the "chatOnJoin" launch string.
void CommRunLaunchCommands();

void CommAddNotify(ICommNotify* listener);
void CommRemoveNotify(ICommNotify* listener);
// Whether the listener is in the list (for tests).
bool CommHasNotify(const ICommNotify* listener);
