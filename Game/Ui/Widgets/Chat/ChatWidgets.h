#pragma once
// The chat window of the gameplay screen: the container with its view
// button, tab bar, the active and passive logs and the input line, and the
// small menus they open. The widgets follow the chat module through its
// observer interface and send through its operations.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Frame/Frame.h"
#include "Game/Chat/ChatClientContext.h"

namespace Ui::Chat {

// Child codes of the container.
enum : int32_t {
    CONTAINER_CHILD_VIEW_BUTTON = 0,
    CONTAINER_CHILD_TAB_BAR = 1,
    CONTAINER_CHILD_ACTIVE_LOG = 2,
    CONTAINER_CHILD_PASSIVE_LOG = 3,
    CONTAINER_CHILD_INPUT = 4,
    CONTAINER_CHILD_NOTICE = 5,
};

// Style of a log that shows only recent lines and lets the mouse through.
constexpr uint32_t LOG_STYLE_PASSIVE = 0x100;
// A log never holds more entries than this.
constexpr uint32_t LOG_ENTRIES_MAX = 200;
// A rebuild takes at most this many lines of each channel.
constexpr uint32_t LOG_LINES_PER_CHANNEL = 100;

// Child codes of the input line.
enum : int32_t {
    EDIT_CHILD_LABEL = 0,
    EDIT_CHILD_WHISPER = 1,
    EDIT_CHILD_MESSAGE = 2,
    EDIT_CHILD_TARGET_MENU = 3,
};
constexpr uint32_t EDIT_MESSAGE_CHARS = 200;
constexpr uint32_t EDIT_WHISPER_CHARS = 72;
// Child codes of the send-target menu: the channel, or a dynamic channel's id
// with this bit.
constexpr uint32_t FLAG_INSTANCE = 0x80000000u;

class ILogNotify {
public:
    // Where the passive log's lines start, for the log at the child code.
    virtual float GetLogIndent(int32_t childCode) = 0;

protected:
    ~ILogNotify() = default;
};

class ILog {
public:
    virtual void SetTab(ChatClient::ITab* tab) = 0;
    // The x position, in the log's coordinates, where line text starts.
    virtual float GetPageX() = 0;

protected:
    ~ILog() = default;
};

class ILogEntry {
public:
    virtual void SetLine(const ChatClient::Line& line) = 0;

protected:
    ~ILogEntry() = default;
};

class IEditNotify {
public:
    virtual void LayoutChanged() = 0;

protected:
    ~IEditNotify() = default;
};

class IEdit {
public:
    // The message field's position in the input line's coordinates.
    virtual Vec2 GetFieldPosition() = 0;

protected:
    ~IEdit() = default;
};

class ITargetMenuNotify {
public:
    virtual void TargetChannelTypeChosen(uint32_t channel) = 0;
    virtual void TargetChannelChosen(ChatClient::IChannel* channel) = 0;
    virtual void WhisperChosen() = 0;

protected:
    ~ITargetMenuNotify() = default;
};

class IMenuEntryNotify {
public:
    virtual void EntryActivated(int32_t childCode) = 0;

protected:
    ~IMenuEntryNotify() = default;
};

class IMenuEntry {
public:
    virtual void SetRightText(const wchar* codedText) = 0;
    virtual void SetLabel(const wchar* codedText) = 0;
    virtual void SetIcons(const wchar* normal, const wchar* hover) = 0;

protected:
    ~IMenuEntry() = default;
};

// Destroys the parent's child of the code, if there is one.
inline void DestroyChild(FrameId parent, int32_t childCode) {
    if (const FrameId child = FrameGetChild(parent, childCode))
        FrameDestroy(child);
}

// The colour of a display type (0xAARRGGBB): A is the first further colour
// of a line, B its text colour. An unknown type takes type 0's colours.
uint32_t ChatDisplayColorA(uint32_t displayType);
uint32_t ChatDisplayColorB(uint32_t displayType);
// The text id of the channel tag a display type shows with channel names
// on, 0 for none.
uint32_t ChatDisplayTag(uint32_t displayType);
// The text style of a chat text size (0 to 2).
int32_t ChatTextStyleForSize(uint32_t size);
// The coded text of a log line; false (logged) for a line without text.
bool ChatLogLineText(const ChatClient::Line& line, bool showTimestamps, bool showChannelNames, TFArray<wchar>* out);
// The colour (0xAARRGGBB) of a channel the client may send to; another
// channel is logged and answers channel 8's colour.
uint32_t ChatChannelColor(uint32_t channel);
// A colour with its saturation scaled and its alpha replaced.
uint32_t ChatColorDesaturate(uint32_t argb, float saturationScale, uint32_t alpha);
// Slash-command words of the chat: the kind (27 to 33) of a word that
// begins with "/", else 0.
uint32_t ChatCommandKind(const wchar* word);

}  // namespace Ui::Chat

int32_t UiChatContainerProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t UiChatViewBtnProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t UiChatLogProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t UiChatLogEntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t UiChatEditProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t UiChatTargetMenuProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t UiChatMenuEntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t UiChatTabBarProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
