#pragma once
// The chat module: the chat channels with their recent lines, the tabs of
// the chat window and the channels each shows, the input history, the chat
// options, and the link to the portal's channels and whispers. The context
// lives in module slot 14; other modules post lines to it and the chat
// window observes it. Client thread only.

#include "Core/Basics/Types.h"
#include "Core/Common/PropContext.h"
#include "Game/Chat/ChatConst.h"

namespace ChatClient {

class IChannel;
class ITab;
class CChannelPortal;
class CChannelSimple;
class CChannelWhisper;

// One stored line: its message type, the FILETIME it was stored at and its
// coded text.
struct Line {
    uint32_t type;
    uint64_t time;
    const wchar* text;
};

class IChannel {
public:
    virtual void GetColor(uint32_t* argb) const = 0;
    virtual uint32_t GetId() const = 0;
    // The index-th line from the oldest.
    virtual Line GetLine(uint32_t index) const = 0;
    virtual uint32_t GetLineCount() const = 0;
    virtual const wchar* GetName() const = 0;
    virtual uint32_t GetType() const = 0;
    virtual bool CanSend() const = 0;
    virtual bool HasAlert() const = 0;
    virtual int32_t Send(const wchar* text) = 0;
    virtual void AddText(const wchar* text, uint32_t type) = 0;
    virtual void AddLine(const wchar* text, uint32_t chars, uint32_t type) = 0;
    virtual CChannelSimple* AsSimple() = 0;
    virtual CChannelPortal* AsPortal() = 0;
    virtual CChannelWhisper* AsWhisper() = 0;

protected:
    ~IChannel() = default;
};

class ITab {
public:
    virtual uint32_t GetId() const = 0;
    // The coded name (text 49804 around the raw name).
    virtual const wchar* GetName() const = 0;
    virtual const wchar* GetNameRaw() const = 0;
    virtual bool IsSelected() const = 0;
    virtual bool HasAlert() const = 0;
    virtual IChannel* GetChannel(uint32_t n) const = 0;
    virtual void SetTargetType(uint32_t channel) = 0;
    virtual void SetTarget(IChannel* channel) = 0;
    virtual IChannel* GetTarget() const = 0;
    virtual uint32_t GetTargetType() const = 0;
    virtual IChannel* GetTargetDynamic() const = 0;
    virtual void GetChannelMask(uint32_t* mask) const = 0;
    virtual bool ShowsChannelType(uint32_t type) const = 0;
    virtual void AddChannelType(uint32_t type) = 0;
    virtual void RemoveChannelType(uint32_t type) = 0;
    virtual void Close() = 0;
    virtual void Select() = 0;
    virtual void SetName(const wchar* name) = 0;
    virtual void Reserved18() = 0;
    virtual ~ITab() = default;
};

// The observers of the context; every operation defaults to nothing.
class IContextNotify {
public:
    virtual void ChannelRemoved(IChannel* channel) { (void)channel; }
    virtual void ChannelLineAdded(IChannel* channel, Line line) { (void)channel, (void)line; }
    virtual void ChannelAdded(IChannel* channel) { (void)channel; }
    virtual void ChannelAlertChanged(IChannel* channel, bool oldAlert, bool newAlert) {
        (void)channel, (void)oldAlert, (void)newAlert;
    }
    virtual void InputFocusRequested() {}
    virtual void InputTextInserted(const wchar* text) { (void)text; }
    virtual void Option1Set() {}
    virtual void MegaphoneCooldownChanged() {}
    virtual void Option3Changed(bool oldValue, bool newValue) { (void)oldValue, (void)newValue; }
    virtual void FilterLevelChanged(uint32_t oldLevel, uint32_t newLevel) { (void)oldLevel, (void)newLevel; }
    virtual void TextSizeChanged(uint32_t oldSize, uint32_t newSize) { (void)oldSize, (void)newSize; }
    virtual void Option2Changed(bool oldValue, bool newValue) { (void)oldValue, (void)newValue; }
    virtual void TabAlertChanged(ITab* tab, bool oldAlert, bool newAlert) { (void)tab, (void)oldAlert, (void)newAlert; }
    virtual void TabRemoved(ITab* tab) { (void)tab; }
    virtual void TabAdded(ITab* tab) { (void)tab; }
    virtual void TabSelected(ITab* oldTab, ITab* newTab) { (void)oldTab, (void)newTab; }
    virtual void TabTargetChannelChanged(ITab* tab, IChannel* channel) { (void)tab, (void)channel; }
    virtual void TabTargetTypeChanged(ITab* tab, uint32_t oldType, uint32_t newType) {
        (void)tab, (void)oldType, (void)newType;
    }
    virtual void TabChannelMaskChanged(ITab* tab, uint32_t oldMask, uint32_t newMask) {
        (void)tab, (void)oldMask, (void)newMask;
    }
    virtual void TabRenamed(ITab* tab) { (void)tab; }
    virtual void Option0Changed(bool value) { (void)value; }

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    virtual void GameJoined() = 0;
    virtual void GameLeft() = 0;
    virtual void Initialize() = 0;
    virtual void Shutdown() = 0;
    virtual void LoginComplete() = 0;
    virtual void Reset() = 0;
    virtual void SendMegaphone(uint32_t itemId, const wchar* text) = 0;
    virtual int32_t SendWhisper(const wchar* userName, const wchar* text) = 0;
    virtual int32_t SendChannelText(uint32_t channel, const wchar* text) = 0;
    virtual void AddChannelLine(uint32_t channel, uint32_t type, const wchar* text, const wchar* name,
                                const Guid& userId) = 0;
    virtual void AddChannelText(uint32_t channel, const wchar* text) = 0;
    virtual void HistoryAdd(const wchar* text) = 0;
    virtual const wchar* HistoryNewer() = 0;
    virtual const wchar* HistoryOlder() = 0;
    virtual bool IsMegaphoneCoolingDown() = 0;
    virtual uint32_t GetMegaphoneCooldown() = 0;
    virtual void NotifyMegaphoneCooldown() = 0;
    virtual IChannel* GetChannel(uint32_t index) = 0;
    virtual IChannel* GetStaticChannel(uint32_t channel) = 0;
    virtual IChannel* FindChannel(uint32_t id) = 0;
    virtual uint32_t GetChannelCount() = 0;
    virtual IChannel* GetCustomChannelAt(uint32_t* slot) = 0;
    virtual IChannel* GetLastWhisperChannel() = 0;
    virtual IChannel* GetSelectedTarget() = 0;
    virtual uint32_t GetSelectedTargetType() = 0;
    virtual ITab* GetTab(uint32_t index) = 0;
    virtual ITab* FindTab(uint32_t id) = 0;
    virtual uint32_t GetTabCount() = 0;
    virtual ITab* GetSelectedTab() = 0;
    virtual ITab* CreateTab() = 0;
    // The parked text; the caller frees it with MemFree.
    virtual wchar* TakeFragment() = 0;
    virtual void SetFragment(const wchar* text) = 0;
    virtual void ClearOption0() = 0;
    virtual void SetOption0() = 0;
    virtual void ToggleOption0() = 0;
    virtual bool GetOption0() = 0;
    virtual bool GetOption1() = 0;
    virtual void SetOption1() = 0;
    virtual const wchar* GetOption1Hint() = 0;
    virtual void SetFilterLevel(uint32_t level) = 0;
    virtual uint32_t GetFilterLevel() = 0;
    virtual void SetTextSize(uint32_t size) = 0;
    virtual uint32_t GetTextSize() = 0;
    virtual void SetOption2(bool on) = 0;
    virtual bool GetOption2() = 0;
    virtual void SetOption3(bool on) = 0;
    virtual bool GetOption3() = 0;
    virtual void Reserved47(uintptr_t value) = 0;
    virtual void OpenWhisper(const Guid& userId, const wchar* userName) = 0;
    virtual void RequestWhisper(const wchar* userName) = 0;
    virtual void FocusInput() = 0;
    virtual void InsertInputText(const wchar* text) = 0;
    virtual bool TabShowsChannel(const ITab* tab, const IChannel* channel) = 0;
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;

protected:
    ~IContext() = default;
};

// Test seam of ChatClientContext: a context in place of the slot's.
inline IContext* s_contextOverride = nullptr;

}  // namespace ChatClient

// The chat context of the thread's module table (slot 14), or null. Inline,
// so that modules below the chat module post lines without linking it.
inline ChatClient::IContext* ChatClientContext() {
    if (ChatClient::s_contextOverride)
        return ChatClient::s_contextOverride;
    PropContext* prop = PropContextGet();
    return prop ? static_cast<ChatClient::IContext*>(prop->slot[PROP_SLOT_CHAT_CLIENT]) : nullptr;
}
// Installs a context in place of the slot's (null: the slot's again).
inline void ChatClientContextSet(ChatClient::IContext* context) {
    ChatClient::s_contextOverride = context;
}
