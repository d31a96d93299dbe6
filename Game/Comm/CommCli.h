#pragma once
// The chat's slash commands: the text a player sends to chat passes the
// command processor first; a few commands the client carries out itself, the
// channel switches are left to the chat window, and every other command goes
// to the game server with the current target. The "chatOnJoin" launch lines
// run through it when play starts. The root frame listens to the module.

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

// The text of a command message, terminator included.
constexpr uint32_t COMM_TEXT_CHARS = 200;

// 0 when text is not a command (the caller sends it as chat), non-zero when
// the command was carried out or sent to the server. text must not be empty.
int32_t CommProcessText(const wchar* text, uint32_t targetAgentId);
// CommProcessText with the current target's agent id.
int32_t CommProcessTextForTarget(const wchar* text);
// Formats into COMM_TEXT_CHARS units and runs the result for the target.
int32_t CommProcessFormat(const wchar* format, ...);
// Runs every ';'-separated piece of the "chatOnJoin" launch string.
void CommRunLaunchCommands();
// The current target's agent id: the locked selection, else the interaction
// selection, else the automatic one; 0 for none.
uint32_t CommGetTargetAgentId();

void CommAddNotify(ICommNotify* listener);
void CommRemoveNotify(ICommNotify* listener);
// Whether the listener is in the list (for tests).
bool CommHasNotify(const ICommNotify* listener);

// ".return" runs the view's return operation through this hook; the view
// installs it when it is created. Null: the command does nothing.
using CommReturnProc = void (*)();
void CommSetReturnProc(CommReturnProc proc);

// Registers the command message with the game protocol; once.
void CommRegisterMsgs();

// The chat dump's file number: the largest of the three digits before the
// extension of the names + 1, else the smallest free number from 1 to 999;
// 0 when none is free. Names of other shapes are ignored.
uint32_t CommChatDumpNextNumber(const wchar* const* names, uint32_t count);
