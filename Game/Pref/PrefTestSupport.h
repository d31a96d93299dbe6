/*
 * Catches the store's three outputs in shared vectors through plain function hooks. SetUp fixes
 * the locale, launch line, clock and adapter before PrefInit reads them, then clears the records
 * so that a test sees only its own effects. TearDown removes the hooks and restores the locale.
 */
#pragma once
// The preference tests' fixture: a fresh store on a test clock, with the
// save timers, frame broadcasts and observer calls recorded.

#include "Core/Platform/Common/Time.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefContext.h"
#include "Game/Pref/PrefInternal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace PrefTest {

struct Broadcast {
    uint32_t msgId;
    uint32_t pref;
    uint32_t value;             // flags and values
    // Copied from the message without the record behind it, so it is usable only while the
    // sender's record lives.
    const PrefWindow* window;   // placements
};

// An entry stays in s_timers until the hook for destroying its location removes it.
struct Timer {
    uint32_t location;
    float seconds;
    uint32_t createdMs;
};

// Inline gives one shared copy to all the sources that include this header. The time stands still
// unless a test changes it.
inline uint32_t s_nowMs = 100000;
inline std::vector<Broadcast> s_broadcasts;
inline std::vector<Timer> s_timers;
inline std::vector<std::string> s_calls;

inline uint32_t TestClock() {
    return s_nowMs;
}

// The message decides the type of param. A new message with another payload needs its own branch,
// or it would be read as a PrefMsgValue.
inline void OnBroadcast(uint32_t msgId, const void* param, void*) {
    Broadcast entry = {msgId, 0, 0, nullptr};
    if (msgId == PREF_MSG_WINDOW_CHANGED) {
        const auto* window = static_cast<const PrefMsgWindow*>(param);
        entry.pref = window->pref;
        entry.window = window->window;
    } else {
        const auto* value = static_cast<const PrefMsgValue*>(param);
        entry.pref = value->pref;
        entry.value = value->value;
    }
    s_broadcasts.push_back(entry);
}

inline void OnTimerCreate(uint32_t location, float seconds) {
    s_timers.push_back({location, seconds, s_nowMs});
}

// Removes the first timer of that location; a location without one is ignored.
inline void OnTimerDestroy(uint32_t location) {
    for (size_t i = 0; i < s_timers.size(); ++i) {
        if (s_timers[i].location == location) {
            s_timers.erase(s_timers.begin() + static_cast<long>(i));
            return;
        }
    }
}

class CRecorder : public IPrefNotify {
public:
    void PrefFlagChanged(uint32_t pref, uint32_t value) override {
        s_calls.push_back("flag " + std::to_string(pref) + "=" + std::to_string(value));
    }
    void PrefValueChanged(uint32_t pref, uint32_t value) override {
        s_calls.push_back("value " + std::to_string(pref) + "=" + std::to_string(value));
    }
    void PrefWindowChanged(uint32_t pref, const PrefWindow&) override {
        s_calls.push_back("window " + std::to_string(pref));
    }
};

class CPrefTest : public testing::Test {
protected:
    void SetUp() override {
        const char* locale = getenv("LC_ALL");
        m_hadLocale = locale != nullptr;
        // Copied before setenv runs, which may invalidate the pointer from getenv.
        if (locale)
            m_locale = locale;
        setenv("LC_ALL", "en_US.UTF-8", 1);
        StartParams(u"vl");
        PrefResetForTest();
        PrefContextDestroy();
        PrefContextSetTimerHooks(OnTimerCreate, OnTimerDestroy);
        s_nowMs = 100000;
        TimeSetTestClock(TestClock);
        for (uint32_t msgId : {PREF_MSG_FLAG_CHANGED, PREF_MSG_VALUE_CHANGED, PREF_MSG_WINDOW_CHANGED})
            FrameRegisterBroadcast(msgId, OnBroadcast, nullptr);
        // 1,024 MB in bytes. It must come before PrefInit, which picks the hardware defaults from
        // it.
        GrTestDescribeAdapter(true, 1024ull << 20);
        PrefInit();
        // Registered after the start, so the calls made by PrefInit do not reach the recorder.
        PrefRegisterNotify(&m_recorder);
        Clear();
    }

    void TearDown() override {
        // The recorder is a member and dies with the fixture, so the store must not keep its
        // address.
        PrefUnregisterNotify(&m_recorder);
        for (uint32_t msgId : {PREF_MSG_FLAG_CHANGED, PREF_MSG_VALUE_CHANGED, PREF_MSG_WINDOW_CHANGED})
            FrameUnregisterBroadcast(msgId, OnBroadcast, nullptr);
        PrefContextDestroy();
        PrefContextSetTimerHooks(nullptr, nullptr);
        TimeSetTestClock(nullptr);
        GrTestDescribeAdapter(true, 0);
        PrefResetForTest();
        ParamResetForTest(nullptr, 0, nullptr);
        if (m_hadLocale)
            setenv("LC_ALL", m_locale.c_str(), 1);
        else
            unsetenv("LC_ALL");
    }

    // Parses line as the launch command line.
    void StartParams(const char16_t* line) {
        // Kept in a member so that the pointer passed on stays valid after this call.
        m_line = line;
        ParamResetForTest(m_line.data(), 0, nullptr);
        ParamInit();
    }

    // Empties the records only; stored values and registered observers stay.
    static void Clear() {
        s_broadcasts.clear();
        s_timers.clear();
        s_calls.clear();
    }

    CRecorder m_recorder;
    std::u16string m_line;
    std::string m_locale;
    bool m_hadLocale = false;
};

}  // namespace PrefTest
