/*
 * Gives tests a complete, stateless implementation of ChatClient::IContext to derive from. The
 * null class fills in the interface, so a derived class names just the operations its test looks
 * at, as CChannelLines does with AddChannelText. Nothing links one call to the next: a value given
 * to a setter is gone when the matching getter is asked.
 */
#pragma once
// Test support: a chat context whose every operation answers nothing, for
// tests that override the few they watch.

#include "Game/Chat/ChatClientContext.h"

#include <string>
#include <utility>
#include <vector>

namespace ChatTest {

// The answers agree with one another: the counts are 0 and the look-ups return null, so code that
// walks channels or tabs by count or until null stops at once. Code under test must therefore cope
// with having no channel, tab or whisper target.
class CNullContext : public ChatClient::IContext {
public:
    using IChannel = ChatClient::IChannel;
    using ITab = ChatClient::ITab;
    using IContextNotify = ChatClient::IContextNotify;
    void GameJoined() override {}
    void GameLeft() override {}
    void Initialize() override {}
    void Shutdown() override {}
    void LoginComplete() override {}
    void Reset() override {}
    void SendMegaphone(uint32_t, const wchar*) override {}
    // The sends return 0, which a channel's Send also gives for an ordinary line; a non-zero
    // result there means the text was taken as a command.
    int32_t SendWhisper(const wchar*, const wchar*) override { return 0; }
    int32_t SendChannelText(uint32_t, const wchar*) override { return 0; }
    void AddChannelLine(uint32_t, uint32_t, const wchar*, const wchar*, const Guid&) override {}
    void AddChannelText(uint32_t, const wchar*) override {}
    void HistoryAdd(const wchar*) override {}
    const wchar* HistoryNewer() override { return nullptr; }
    const wchar* HistoryOlder() override { return nullptr; }
    bool IsMegaphoneCoolingDown() override { return false; }
    uint32_t GetMegaphoneCooldown() override { return 0; }
    void NotifyMegaphoneCooldown() override {}
    IChannel* GetChannel(uint32_t) override { return nullptr; }
    IChannel* GetStaticChannel(uint32_t) override { return nullptr; }
    IChannel* FindChannel(uint32_t) override { return nullptr; }
    uint32_t GetChannelCount() override { return 0; }
    // The slot behind the pointer is left as the caller set it, so a caller must go by the null
    // result and not by a changed slot.
    IChannel* GetCustomChannelAt(uint32_t*) override { return nullptr; }
    IChannel* GetLastWhisperChannel() override { return nullptr; }
    IChannel* GetSelectedTarget() override { return nullptr; }
    uint32_t GetSelectedTargetType() override { return 0; }
    ITab* GetTab(uint32_t) override { return nullptr; }
    ITab* FindTab(uint32_t) override { return nullptr; }
    uint32_t GetTabCount() override { return 0; }
    ITab* GetSelectedTab() override { return nullptr; }
    ITab* CreateTab() override { return nullptr; }
    wchar* TakeFragment() override { return nullptr; }
    void SetFragment(const wchar*) override {}
    void ClearOption0() override {}
    void SetOption0() override {}
    void ToggleOption0() override {}
    bool GetOption0() override { return false; }
    bool GetOption1() override { return false; }
    void SetOption1() override {}
    const wchar* GetOption1Hint() override { return nullptr; }
    void SetFilterLevel(uint32_t) override {}
    uint32_t GetFilterLevel() override { return 0; }
    void SetTextSize(uint32_t) override {}
    uint32_t GetTextSize() override { return 0; }
    void SetOption2(bool) override {}
    // Stays false even after SetOption2(true); a test that needs the option to hold must override
    // both.
    bool GetOption2() override { return false; }
    void SetOption3(bool) override {}
    bool GetOption3() override { return false; }
    void Reserved47(uintptr_t) override {}
    void OpenWhisper(const Guid&, const wchar*) override {}
    void RequestWhisper(const wchar*) override {}
    void FocusInput() override {}
    void InsertInputText(const wchar*) override {}
    bool TabShowsChannel(const ITab*, const IChannel*) override { return false; }
    void AddNotify(IContextNotify*) override {}
    void RemoveNotify(IContextNotify*) override {}
};

// Records the texts added to the channels, with their channel.
class CChannelLines : public CNullContext {
public:
    // The text must not be null, since a std::u16string is built straight from the pointer. Lines
    // that arrive through AddChannelLine still go to the empty base method and are not recorded
    // here.
    void AddChannelText(uint32_t channel, const wchar* text) override { lines.emplace_back(channel, text); }
    // Holds copies in call order, so the entries stay valid after the caller's text buffer is
    // gone.
    std::vector<std::pair<uint32_t, std::u16string>> lines;
};

}  // namespace ChatTest
