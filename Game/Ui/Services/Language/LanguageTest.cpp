/*
 * Drives the language service through its public functions and checks what reaches the
 * preferences, the web-link service, the mission messages, the audio engine and the frame system.
 * The fixture starts each language test with no language chosen and a recording host installed,
 * and puts LC_ALL back afterwards. Expected defaults and toggles come from LC_ALL, so a test sets
 * it before the call that reads the locale. The last test needs no fixture: it swaps the address
 * opener for a recorder.
 */
#include "Game/Ui/Services/Language/Language.h"

#include "Engine/Audio/AuContext.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefTestSupport.h"
#include "Services/Url/Url.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Records the ids of the game messages the mission client sends.
class CHost final : public MissionClient::IMissionHost {
public:
    // Reads the message as 32-bit words: the id, then the value. At least 4 bytes must be there,
    // since the id is copied unchecked; a message shorter than 8 bytes is recorded with value 0.
    void SendGameMessage(const void* message, uint32_t bytes) override {
        uint32_t id = 0;
        uint32_t value = 0;
        memcpy(&id, message, sizeof(id));
        if (bytes >= 8)
            memcpy(&value, static_cast<const uint8_t*>(message) + 4, sizeof(value));
        sent.push_back({id, value});
    }
    struct Sent {
        uint32_t id, value;
        bool operator==(const Sent& o) const { return id == o.id && value == o.value; }
    };
    std::vector<Sent> sent;
};

class LanguageTest : public PrefTest::CPrefTest {
protected:
    void SetUp() override {
        CPrefTest::SetUp();
        // The text is copied into m_locale because a later setenv may invalidate the pointer from
        // getenv. The flag keeps an unset variable apart from an empty one.
        const char* locale = getenv("LC_ALL");
        m_hadLocale = locale != nullptr;
        if (locale)
            m_locale = locale;
        LanguageResetForTest();
        MissionClient::MissionSetHost(&m_host);
        m_mission.SetConnected(true);
    }
    void TearDown() override {
        // The host is a member of the fixture, so it is unhooked before the fixture is destroyed.
        MissionClient::MissionSetHost(nullptr);
        LanguageResetForTest();
        // LanguageResetForTest forgets only the choices, the alternates and the voice mask, so the
        // web-link language is put back separately.
        UrlSetLanguage(0);
        if (m_hadLocale)
            setenv("LC_ALL", m_locale.c_str(), 1);
        else
            unsetenv("LC_ALL");
        CPrefTest::TearDown();
    }
    CHost m_host;
    MissionTest::CSlot m_mission;
    bool m_hadLocale = false;
    std::string m_locale;
};

TEST_F(LanguageTest, ATextChangeReachesEveryPartAndARepeatReachesNone) {
    EXPECT_EQ(LANGUAGE_NONE, LanguageGet(LANGUAGE_USE_TEXT));
    LanguageSet(2, LANGUAGE_USE_TEXT);
    EXPECT_EQ(2u, LanguageGet(LANGUAGE_USE_TEXT));
    EXPECT_EQ(2u, PrefGetValue(PREF_VALUE_LANGUAGE));
    EXPECT_EQ(2, UrlGetLanguage());
    EXPECT_EQ((std::vector<CHost::Sent>{{0x76, 2}}), m_host.sent);

    // The same language again: nothing is sent, no preference is written.
    PrefSetValue(PREF_VALUE_LANGUAGE, 1);
    UrlSetLanguage(0);
    // Preference and web-link language now both differ from 2, so a second spread would show in
    // either.
    LanguageSet(2, LANGUAGE_USE_TEXT);
    EXPECT_EQ(1u, PrefGetValue(PREF_VALUE_LANGUAGE));
    EXPECT_EQ(0, UrlGetLanguage());
    EXPECT_EQ(1u, m_host.sent.size());

    // Language 4 is a text language; the servers hear of languages below 4
    // only.
    EXPECT_EQ(1, LanguageTrySet(4, LANGUAGE_USE_TEXT, nullptr));
    EXPECT_EQ(4u, LanguageGet(LANGUAGE_USE_TEXT));
    // Still the 1 written by hand above: SpreadText skips the preference for language 4.
    EXPECT_EQ(1u, PrefGetValue(PREF_VALUE_LANGUAGE));
    EXPECT_EQ(1u, m_host.sent.size());
}

TEST_F(LanguageTest, AudioLanguagesAreTheGameLanguagesAndRefusalsSayError2) {
    // The cases sit on both sides of each limit: 3 and 4 for audio, 4 and 5 for text. Use 2 is
    // neither use, so even language 0 is refused.
    const struct {
        uint32_t language, use;
        int available;
    } cases[] = {{0, LANGUAGE_USE_VOICE, 1}, {3, LANGUAGE_USE_VOICE, 1}, {4, LANGUAGE_USE_VOICE, 0},
                 {4, LANGUAGE_USE_TEXT, 1},  {5, LANGUAGE_USE_TEXT, 0},  {0, 2, 0}};
    for (const auto& c : cases) {
        // 77 is neither outcome, so a call that left error unwritten would fail on success and on
        // refusal alike.
        uint32_t error = 77;
        EXPECT_EQ(c.available, LanguageIsAvailable(c.language, c.use, &error)) << c.language << " " << c.use;
        EXPECT_EQ(c.available ? 0u : LANGUAGE_ERROR_INVALID, error) << c.language << " " << c.use;
    }
    uint32_t error = 0;
    EXPECT_EQ(0, LanguageTrySet(4, LANGUAGE_USE_VOICE, &error));
    EXPECT_EQ(LANGUAGE_ERROR_INVALID, error);
    EXPECT_EQ(LANGUAGE_NONE, LanguageGet(LANGUAGE_USE_VOICE));
    EXPECT_TRUE(m_host.sent.empty());

    EXPECT_EQ(1, LanguageTrySet(3, LANGUAGE_USE_VOICE, &error));
    EXPECT_EQ(3u, PrefGetValue(PREF_VALUE_LANGUAGE_AUDIO));
    EXPECT_EQ(3, Audio::AudioEngineVoiceLanguage());
    EXPECT_EQ((std::vector<CHost::Sent>{{0x77, 3}}), m_host.sent);
}

// What the frame system hears of the shown text: each text-reload broadcast
// (language, alternate bit) and the font manager's language. The frame
// system's property context gets a mission client of its own.
class CShownText {
public:
    // The handler captures this, so the object must stay where it was built.
    CShownText() {
        m_mission.SetConnected(true);
        const FrameId id = FrameCreate(0, 0, 1, FrTest::CProcs::Proc(0), 0);
        FrameRegisterMsg(id, FRAME_MSG_TEXT_RELOAD);
        m_procs.On(0, FRAME_MSG_TEXT_RELOAD, [this](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            uint32_t words[2] = {};
            memcpy(words, p1.As<uint32_t>(), sizeof(words));
            reloads.push_back({words[0], words[1]});
            return 0;
        });
    }
    int32_t FontLanguage() const { return m_ui.gr.m_language; }
    std::vector<std::pair<uint32_t, uint32_t>> reloads;

private:
    // Members are destroyed in reverse order, so the procs and the list they fill outlive the
    // harness.
    FrTest::CProcs m_procs;
    FrTest::CHarness m_ui;
    MissionTest::CSlot m_mission;
};

TEST_F(LanguageTest, TheAlternateTogglesTheShownTextOnly) {
    using Reloads = std::vector<std::pair<uint32_t, uint32_t>>;
    CShownText shown;
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    LanguageSet(3, LANGUAGE_USE_TEXT);
    EXPECT_EQ((Reloads{{3, 0}}), shown.reloads);
    EXPECT_EQ(3, shown.FontLanguage());
    m_host.sent.clear();
    shown.reloads.clear();

    // To the first language and back: the font manager keeps its language
    // while the first language is shown.
    LanguageToggleAlternate();
    EXPECT_EQ((Reloads{{0, 1}}), shown.reloads);
    EXPECT_EQ(3, shown.FontLanguage());
    LanguageToggleAlternate();
    EXPECT_EQ((Reloads{{0, 1}, {3, 1}}), shown.reloads);
    EXPECT_EQ(3, shown.FontLanguage());
    EXPECT_EQ(3u, LanguageGet(LANGUAGE_USE_TEXT));
    EXPECT_EQ(3u, PrefGetValue(PREF_VALUE_LANGUAGE));
    EXPECT_TRUE(m_host.sent.empty());

    // A real change clears the alternate: the next toggle starts from it.
    LanguageSet(0, LANGUAGE_USE_TEXT);
    shown.reloads.clear();
    LanguageToggleAlternate();
    // With the alternate cleared, the shown language is the choice, 0, and the toggle goes to the
    // locale's 3. Had the old alternate 3 stayed, the toggle would have gone to 0.
    EXPECT_EQ((Reloads{{3, 1}}), shown.reloads);
    EXPECT_EQ(0u, LanguageGet(LANGUAGE_USE_TEXT));
    EXPECT_EQ(1u, m_host.sent.size());

    // A locale of the first language shows nothing else.
    setenv("LC_ALL", "en_US.UTF-8", 1);
    // The choice is already 0, so setting 0 alone would return early and keep alternate 3. Passing
    // through 4 clears it; then shown and target are both 0 and the toggle returns without a
    // broadcast.
    LanguageSet(4, LANGUAGE_USE_TEXT);
    LanguageSet(0, LANGUAGE_USE_TEXT);
    shown.reloads.clear();
    LanguageToggleAlternate();
    EXPECT_TRUE(shown.reloads.empty());
}

TEST_F(LanguageTest, DefaultsFollowTheLocaleAndTheAudioFollowsTheText) {
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    LanguageSelectDefaults();
    EXPECT_EQ(2u, LanguageGet(LANGUAGE_USE_TEXT));
    EXPECT_EQ(2u, LanguageGet(LANGUAGE_USE_VOICE));
    EXPECT_EQ((std::vector<CHost::Sent>{{0x76, 2}, {0x77, 2}}), m_host.sent);
    LanguageSelectDefaults();
    EXPECT_EQ(2u, m_host.sent.size());

    // From other languages: the text one is compared with the text use, and
    // the audio follows the new text language, not its own old one.
    LanguageSet(3, LANGUAGE_USE_VOICE);
    LanguageSet(4, LANGUAGE_USE_TEXT);
    // Audio is left at 2, the value it will be given again once the text moves from 4 to 2, so
    // only the text message is expected.
    LanguageSet(2, LANGUAGE_USE_VOICE);
    m_host.sent.clear();
    LanguageSelectDefaults();
    EXPECT_EQ(2u, LanguageGet(LANGUAGE_USE_TEXT));
    EXPECT_EQ(2u, LanguageGet(LANGUAGE_USE_VOICE));
    EXPECT_EQ((std::vector<CHost::Sent>{{0x76, 2}}), m_host.sent);
    LanguageSet(3, LANGUAGE_USE_VOICE);
    m_host.sent.clear();
    LanguageSelectDefaults();
    EXPECT_EQ((std::vector<CHost::Sent>{{0x77, 2}}), m_host.sent);

    // The alternate shown before goes with the new text language.
    CShownText shown;
    LanguageSet(4, LANGUAGE_USE_TEXT);
    LanguageToggleAlternate();
    LanguageSelectDefaults();
    shown.reloads.clear();
    LanguageToggleAlternate();
    // Toggling from 4 had set the alternate to 0. The defaults cleared it, so the shown language
    // is 2 and the next toggle goes to 0; a kept alternate would have given 2.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{0, 1}}), shown.reloads);
    // An audio change alone keeps the shown alternate.
    LanguageSet(3, LANGUAGE_USE_VOICE);
    LanguageSelectDefaults();
    shown.reloads.clear();
    LanguageToggleAlternate();
    // Here the text was already 2, so alternate 0 survived and the toggle returns to the locale's
    // 2.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{2, 1}}), shown.reloads);
}

// At namespace scope because the opener is a plain function pointer and cannot carry a list of its
// own.
std::vector<std::string> s_opened;
int Record(const char* address) {
    s_opened.push_back(address);
    return 1;
}

TEST(UiOpenUrl, OnlyWebAddressesReachTheOpener) {
    s_opened.clear();
    UiSetOpenUrlHandler(Record);
    EXPECT_EQ(1, UiOpenUrl("https://bugs.example/view?12"));
    EXPECT_EQ(1, UiOpenUrl("http://bugs.example/"));
    for (const char* bad : {"file:///etc/passwd", "-x", "javascript:alert(1)", "https://a b", "https://a\nb", "",
                            "httpx://a"})
        EXPECT_EQ(0, UiOpenUrl(bad)) << bad;
    EXPECT_EQ(0, UiOpenUrl(nullptr));
    // The opener is shared by the whole process, and LanguageResetForTest does not restore it.
    UiSetOpenUrlHandler(nullptr);
    EXPECT_EQ((std::vector<std::string>{"https://bugs.example/view?12", "http://bugs.example/"}), s_opened);
}

}  // namespace
