/*
 * Posts key, character and input-method events through the harness and checks which frame receives
 * the resulting messages. The fixture's handlers on proc 0 turn each key-down, key-up and
 * character message into a "frame:message:key" string in seen. Got builds the expected string in
 * the same form, so one vector comparison checks receiver, message, key code and order together.
 * The harness posts the events, so no real keyboard is involved. Tests that install a remap table
 * put its changed entries back to identity before they end.
 */
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using FrTest::CHarness;
using FrTest::CProcs;

namespace {

constexpr uint32_t KEY_A = 65;
constexpr uint32_t KEY_F5 = 36;
constexpr uint32_t KEY_0 = 48;

class FrameKeyTest : public testing::Test {
protected:
    // One handler serves the three message kinds. Frames made by Create share proc 0, so the frame
    // id from the header is what tells them apart in seen.
    FrameKeyTest() {
        for (uint32_t msg : {FRAME_MSG_KEY_DOWN, FRAME_MSG_KEY_UP, FRAME_MSG_CHAR}) {
            procs.On(0, msg, [this](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
                const FrameKeyMsg* key = p1.As<FrameKeyMsg>();
                seen.push_back(std::to_string(hdr.frameId) + ":" + std::to_string(hdr.msgId) + ":" +
                               std::to_string(key->key));
                return 1;
            });
        }
    }
    // Each frame gets a fresh code from the pre-incremented m_code, so two frames under the same
    // parent never share one within a test. A parent of 0 is the default.
    FrameId Create(FrameId parent = 0, uint32_t styles = 0) {
        return FrameCreate(parent, styles, ++m_code, CProcs::Proc(0), 0);
    }
    std::string Got(FrameId frame, uint32_t msg, uint32_t key) const {
        return std::to_string(frame) + ":" + std::to_string(msg) + ":" + std::to_string(key);
    }
    // A repeat of 0 stands for a fresh press. The repeat test passes a non-zero value to post the
    // same key as an auto-repeat.
    void Press(uint32_t key, uint32_t modifiers = 0, uint32_t repeat = 0) {
        ui.PostKey(EVENT_KEY_DOWN, key, modifiers, repeat);
    }
    void Release(uint32_t key, uint32_t modifiers = 0) { ui.PostKey(EVENT_KEY_UP, key, modifiers); }

    // Declared before ui, so it is constructed first and destroyed after it: the procs still exist
    // while the harness is being torn down.
    CProcs procs;
    CHarness ui;
    // Messages in order of arrival. Tests clear it between steps so that a comparison covers the
    // latest step alone.
    std::vector<std::string> seen;

private:
    int32_t m_code = 0;
};

}  // namespace

// Both keys are registered to the other frame with flags 0, yet F5 goes to the registration and A
// to the focus frame. Adding FRAME_KEY_PRIORITY is what lets the letter's registration win too.
TEST_F(FrameKeyTest, FunctionKeyRegistrationBeatsTheFocusFrameButALetterNeedsPriority) {
    const FrameId focus = Create();
    const FrameId other = Create();
    FrameSetFocus(focus);
    FrameKeyRegister(other, KEY_F5, 0);
    FrameKeyRegister(other, KEY_A, 0);
    Press(KEY_F5);
    Press(KEY_A);
    EXPECT_EQ((std::vector<std::string>{Got(other, FRAME_MSG_KEY_DOWN, KEY_F5), Got(focus, FRAME_MSG_KEY_DOWN, KEY_A)}),
              seen);
    // The key has to come up first, because a second press of a held key is ignored. Clearing
    // afterwards also drops the key-up message this release causes.
    Release(KEY_A);
    seen.clear();
    FrameKeyRegister(other, KEY_A, FRAME_KEY_PRIORITY);
    Press(KEY_A);
    EXPECT_EQ((std::vector<std::string>{Got(other, FRAME_MSG_KEY_DOWN, KEY_A)}), seen);
}

TEST_F(FrameKeyTest, RegistrationsBeatTheFocusFrameOnFunctionKeysOneToTwelveOnly) {
    // The other frame is drawn above the focus frame, so only the key's rule
    // can give it the key.
    const FrameId focus = Create();
    const FrameId other = Create();
    FrameSetZOrder(other, 1);
    FrameSetFocus(focus);
    // The cases sit on both sides of each boundary: INPUT_KEY_F1 and INPUT_KEY_F1 + 11 are the
    // first and last keys that go to the registration, while INPUT_KEY_F1 + 12 already goes to the
    // focus frame.
    const std::pair<uint32_t, FrameId> cases[] = {
        {INPUT_KEY_UP, focus}, {INPUT_KEY_F1, other}, {INPUT_KEY_F1 + 11, other}, {INPUT_KEY_F1 + 12, focus}};
    for (const auto& [key, receiver] : cases) {
        FrameKeyRegister(other, key, 0);
        seen.clear();
        // Press and release are checked as a pair, since the release has to go to the frame that
        // got the press.
        Press(key);
        Release(key);
        EXPECT_EQ((std::vector<std::string>{Got(receiver, FRAME_MSG_KEY_DOWN, key), Got(receiver, FRAME_MSG_KEY_UP, key)}),
                  seen)
            << "key " << key;
    }
}

TEST_F(FrameKeyTest, TheFocusFrameWinsEqualRegistrationsAndDisabledFramesStepAside) {
    const FrameId focus = Create();
    const FrameId other = Create();
    FrameSetZOrder(other, 1);
    FrameSetFocus(focus);
    // Both with priority: the focus frame's own registration wins over the
    // higher frame's, whichever was registered first.
    FrameKeyRegister(other, KEY_A, FRAME_KEY_PRIORITY);
    FrameKeyRegister(focus, KEY_A, FRAME_KEY_PRIORITY);
    Press(KEY_A);
    Release(KEY_A);
    EXPECT_EQ((std::vector<std::string>{Got(focus, FRAME_MSG_KEY_DOWN, KEY_A), Got(focus, FRAME_MSG_KEY_UP, KEY_A)}),
              seen);

    // A disabled focus frame gives the key to a registrant; a disabled
    // registrant leaves it to the next one.
    const FrameId lower = Create();
    FrameEnable(focus, false);
    FrameKeyRegister(lower, KEY_0, 0);
    FrameKeyRegister(other, KEY_0, 0);
    // This frame is drawn above the lower one and would win on order, so only its being disabled
    // lets the lower frame have the key.
    FrameEnable(other, false);
    seen.clear();
    Press(KEY_0);
    Release(KEY_0);
    EXPECT_EQ((std::vector<std::string>{Got(lower, FRAME_MSG_KEY_DOWN, KEY_0), Got(lower, FRAME_MSG_KEY_UP, KEY_0)}),
              seen);
}

TEST_F(FrameKeyTest, RemappedKeyReachesTheRegistrationUnderItsNewCodeAndReleasesUnderIt) {
    const FrameId frame = Create();
    FrameKeyRegister(frame, KEY_0, 0);
    uint32_t table[FRAME_KEY_BINDINGS];
    // Starting from the identity mapping keeps every other key unchanged, so the single entry set
    // below is the only difference. A press of 65 is then delivered as 48.
    for (uint32_t k = 0; k < FRAME_KEY_BINDINGS; ++k)
        table[k] = k;
    table[KEY_A] = KEY_0;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, table);
    // A new frame takes the focus and loses it at once, which leaves no focus frame. The
    // registration has no priority, so a focus frame would otherwise take the key.
    FrameSetFocus(Create());
    FrameKillFocus(FrameGetFocusFrame());
    // Rebinding the key map between press and release does not move the release.
    Press(KEY_A);
    // The press was delivered as KEY_0. If the release looked the key up again it would arrive as
    // KEY_A, and the frame would never learn that KEY_0 came up.
    table[KEY_A] = KEY_A;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, table);
    Release(KEY_A);
    EXPECT_EQ((std::vector<std::string>{Got(frame, FRAME_MSG_KEY_DOWN, KEY_0), Got(frame, FRAME_MSG_KEY_UP, KEY_0)}),
              seen);

    table[KEY_A] = KEY_0;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, table);
    std::vector<uint32_t> keys;
    // The index is the search position and must start at 0. Each successful call stores one key
    // bound to the code and moves the index on. Entries 48 and 65 both hold 48 here, so the keys
    // come out in rising order and the index ends at the table size.
    uint32_t index = 0;
    uint32_t key = 0;
    while (FrameKeyGetOsKey(KEY_0, &index, &key))
        keys.push_back(key);
    EXPECT_EQ((std::vector<uint32_t>{KEY_0, KEY_A}), keys);
    EXPECT_EQ(FRAME_KEY_BINDINGS, index);
    // Puts the identity mapping back, so that the binding does not carry over into later tests.
    table[KEY_A] = KEY_A;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, table);
}

TEST_F(FrameKeyTest, AKeyBoundToACommandReachesTheCommandsRegistration) {
    // No test step presses this code. It arises from the table entry for KEY_A alone, and both
    // messages carry 149 instead of 65.
    constexpr uint32_t COMMAND = 149;
    const FrameId frame = Create();
    FrameKeyRegister(frame, COMMAND, FRAME_KEY_IGNORE_MODIFIERS);
    EXPECT_TRUE(FrameKeyIsRegistered(frame, COMMAND, FRAME_KEY_IGNORE_MODIFIERS));
    uint32_t table[FRAME_KEY_BINDINGS];
    for (uint32_t k = 0; k < FRAME_KEY_BINDINGS; ++k)
        table[k] = k;
    table[KEY_A] = COMMAND;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, table);
    Press(KEY_A);
    Release(KEY_A);
    EXPECT_EQ((std::vector<std::string>{Got(frame, FRAME_MSG_KEY_DOWN, COMMAND), Got(frame, FRAME_MSG_KEY_UP, COMMAND)}),
              seen);
    table[KEY_A] = KEY_A;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, table);
    // Removes the frame's registrations without naming keys or flags, which the query below
    // confirms.
    FrameKeyUnregisterAll(frame);
    EXPECT_FALSE(FrameKeyIsRegistered(frame, COMMAND, FRAME_KEY_IGNORE_MODIFIERS));
}

// Holding is tracked per command across its bindings. With KEY_0 down the command is held; with
// KEY_A down as well, releasing KEY_0 leaves it held; releasing KEY_A ends it. No frame is
// created, so the answer does not depend on anyone receiving the key.
TEST_F(FrameKeyTest, ACommandIsHeldWhileAnyKeyBoundToItIsDown) {
    constexpr uint32_t COMMAND = 170;
    uint32_t table[FRAME_KEY_BINDINGS];
    for (uint32_t k = 0; k < FRAME_KEY_BINDINGS; ++k)
        table[k] = k;
    table[KEY_A] = COMMAND;
    table[KEY_0] = COMMAND;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, table);
    EXPECT_FALSE(FrameKeyIsHeld(COMMAND));
    Press(KEY_0);
    EXPECT_TRUE(FrameKeyIsHeld(COMMAND));
    Press(KEY_A);
    Release(KEY_0);
    EXPECT_TRUE(FrameKeyIsHeld(COMMAND)) << "the second binding still holds it";
    // The neighbouring code has no pressed key mapped to it, so the query must not report it as
    // held.
    EXPECT_FALSE(FrameKeyIsHeld(171));
    Release(KEY_A);
    EXPECT_FALSE(FrameKeyIsHeld(COMMAND));
    table[KEY_A] = KEY_A;
    table[KEY_0] = KEY_0;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, table);
}

TEST_F(FrameKeyTest, WithoutATableEveryKeyActsAsItself) {
    // A key map of zeros would send every key to a registration of key 0.
    const FrameId alt = Create();
    // There is no focus frame and nothing is registered for KEY_A, so any message in seen could
    // only come from the key being turned into 0.
    FrameKeyRegister(alt, 0, FRAME_KEY_IGNORE_MODIFIERS);
    Press(KEY_A);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(KEY_A, FrameKeyGetRemapTable()[KEY_A]);
}

// A modal frame limits key delivery to itself and its descendants. The outside frame's priority
// registration is passed over while the modal is open, and the plain registration of the modal's
// child gets both messages.
TEST_F(FrameKeyTest, ModalFrameShutsOutOtherFramesAndGivesTheSavedFocusBack) {
    const FrameId outside = Create();
    const FrameId focus = Create();
    FrameKeyRegister(outside, KEY_A, FRAME_KEY_PRIORITY);
    FrameSetFocus(focus);
    const FrameId modal = Create(0, FRAME_STYLE_MODAL);
    // Creating the modal is enough to take the focus away; the old focus frame is remembered until
    // the modal is destroyed.
    EXPECT_EQ(0u, FrameGetFocusFrame());
    const FrameId inside = Create(modal);
    FrameKeyRegister(inside, KEY_A, 0);
    Press(KEY_A);
    Release(KEY_A);
    EXPECT_EQ((std::vector<std::string>{Got(inside, FRAME_MSG_KEY_DOWN, KEY_A), Got(inside, FRAME_MSG_KEY_UP, KEY_A)}),
              seen);
    FrameDestroy(modal);
    EXPECT_EQ(focus, FrameGetFocusFrame());
    EXPECT_TRUE(FrameHasFocus(focus));
    seen.clear();
    // With the modal gone the outside registration counts again, and its priority beats the focus
    // frame that has just been restored.
    Press(KEY_A);
    EXPECT_EQ((std::vector<std::string>{Got(outside, FRAME_MSG_KEY_DOWN, KEY_A)}), seen);
}

TEST_F(FrameKeyTest, SavedFocusDestroyedWhileTheModalIsOpenIsNotRestored) {
    const FrameId focus = Create();
    FrameSetFocus(focus);
    const FrameId modal = Create(0, FRAME_STYLE_MODAL);
    // The saved frame goes first, so destroying the modal finds nothing to give the focus back to
    // and the focus stays at 0.
    FrameDestroy(focus);
    FrameDestroy(modal);
    EXPECT_EQ(0u, FrameGetFocusFrame());
}

TEST_F(FrameKeyTest, FrameDestroyedWhileItsKeyIsHeldGetsNoRelease) {
    const FrameId frame = Create();
    // Both kinds must be watched before the focus is set, because the focus count of 2 below
    // includes the message for gaining it as well as the one for losing it.
    procs.Watch({FRAME_MSG_KEY_UP, FRAME_MSG_FOCUS});
    FrameSetFocus(frame);
    Press(KEY_A);
    FrameDestroy(frame);
    Release(KEY_A);
    EXPECT_EQ(0u, procs.Count(0, FRAME_MSG_KEY_UP));
    // The focus frame is told it lost the focus before it goes.
    EXPECT_EQ(2u, procs.Count(0, FRAME_MSG_FOCUS));
    // The key is free again: a new press reaches the new focus frame.
    const FrameId next = Create();
    FrameSetFocus(next);
    seen.clear();
    Press(KEY_A);
    EXPECT_EQ((std::vector<std::string>{Got(next, FRAME_MSG_KEY_DOWN, KEY_A)}), seen);
}

TEST_F(FrameKeyTest, DisabledFrameGetsNoReleaseAndASecondPressIsIgnored) {
    const FrameId frame = Create();
    FrameSetFocus(frame);
    Press(KEY_A);
    Press(KEY_A);  // held, not a repeat: ignored
    // The frame saw the press but is disabled before the key comes up, so seen holds one key-down
    // and no key-up.
    FrameEnable(frame, false);
    Release(KEY_A);
    EXPECT_EQ((std::vector<std::string>{Got(frame, FRAME_MSG_KEY_DOWN, KEY_A)}), seen);
}

// Modifiers have to match the flags exactly: ALT with CTRL held as well does not satisfy
// FRAME_KEY_ALT alone. FRAME_KEY_IGNORE_MODIFIERS accepts any combination. A modifier key is
// expected to carry its own bit, so INPUT_KEY_SHIFT with flags 0 matches when the shift bit is set
// and fails when it is not.
TEST_F(FrameKeyTest, ModifiersMustMatchTheRegistration) {
    struct Case {
        uint32_t key;
        uint32_t flags;
        uint32_t modifiers;
        bool reaches;
    };
    const Case cases[] = {
        {KEY_A, FRAME_KEY_SHIFT, KEY_MODIFIER_SHIFT, true},
        {KEY_A, 0, KEY_MODIFIER_SHIFT, false},
        {KEY_A, 0, KEY_MODIFIER_CTRL, false},
        {KEY_A, FRAME_KEY_CTRL, KEY_MODIFIER_CTRL, true},
        {KEY_A, FRAME_KEY_ALT, KEY_MODIFIER_ALT | KEY_MODIFIER_CTRL, false},
        {KEY_A, FRAME_KEY_IGNORE_MODIFIERS, KEY_MODIFIER_ALT | KEY_MODIFIER_CTRL, true},
        {INPUT_KEY_SHIFT, 0, KEY_MODIFIER_SHIFT, true},  // the modifier key itself
        {INPUT_KEY_CTRL, 0, KEY_MODIFIER_CTRL, true},
        {INPUT_KEY_SHIFT, 0, 0, false},
    };
    for (const Case& c : cases) {
        const FrameId frame = Create();
        FrameKeyRegister(frame, c.key, c.flags);
        seen.clear();
        Press(c.key, c.modifiers);
        Release(c.key, c.modifiers);
        // Two messages mean that both the press and the release arrived; a mismatch must deliver
        // neither.
        EXPECT_EQ(c.reaches ? 2u : 0u, seen.size()) << c.key << " flags " << c.flags << " mods " << c.modifiers;
        // Destroying the frame drops its registration, so it cannot receive the key of a later
        // case.
        FrameDestroy(frame);
    }
}

TEST_F(FrameKeyTest, AmongOtherFramesTheTopmostWinsAndIgnoringModifiersLoses) {
    const FrameId lower = Create();
    const FrameId upper = Create();
    FrameSetZOrder(upper, 1);
    FrameKeyRegister(lower, KEY_A, 0);
    FrameKeyRegister(upper, KEY_A, 0);
    Press(KEY_A);
    Release(KEY_A);
    // The flags are part of what identifies a registration, so the old one is removed with the
    // same flags 0 before the frame registers again to ignore modifiers.
    FrameKeyUnregister(upper, KEY_A, 0);
    FrameKeyRegister(upper, KEY_A, FRAME_KEY_IGNORE_MODIFIERS);
    Press(KEY_A);
    Release(KEY_A);
    EXPECT_EQ((std::vector<std::string>{Got(upper, FRAME_MSG_KEY_DOWN, KEY_A), Got(upper, FRAME_MSG_KEY_UP, KEY_A),
                                        Got(lower, FRAME_MSG_KEY_DOWN, KEY_A), Got(lower, FRAME_MSG_KEY_UP, KEY_A)}),
              seen);
    // The same with the registrations the other way round: the one that
    // minds its modifiers still wins, though drawn below.
    FrameKeyUnregisterAll(lower);
    FrameKeyUnregisterAll(upper);
    FrameKeyRegister(upper, KEY_A, FRAME_KEY_IGNORE_MODIFIERS);
    FrameKeyRegister(lower, KEY_A, 0);
    seen.clear();
    Press(KEY_A);
    Release(KEY_A);
    EXPECT_EQ((std::vector<std::string>{Got(lower, FRAME_MSG_KEY_DOWN, KEY_A), Got(lower, FRAME_MSG_KEY_UP, KEY_A)}),
              seen);
}

// The focus frame gets repeats without asking. A registrant gets the first F5 press, misses the
// repeat while its flags are 0, and gets the next repeat once it is registered with
// FRAME_KEY_REPEAT: four messages from five presses.
TEST_F(FrameKeyTest, RepeatsReachOtherFramesOnlyWithTheRepeatFlag) {
    const FrameId focus = Create();
    const FrameId plain = Create();
    FrameKeyRegister(plain, KEY_F5, 0);
    FrameSetFocus(focus);
    Press(KEY_A);
    Press(KEY_A, 0, 0x4000);
    Press(KEY_F5);
    Press(KEY_F5, 0, 0x4000);
    FrameKeyUnregisterAll(plain);
    FrameKeyRegister(plain, KEY_F5, FRAME_KEY_REPEAT);
    // F5 was never released, so this repeat belongs to a press made before the registration was
    // replaced.
    Press(KEY_F5, 0, 0x4000);
    EXPECT_EQ((std::vector<std::string>{Got(focus, FRAME_MSG_KEY_DOWN, KEY_A), Got(focus, FRAME_MSG_KEY_DOWN, KEY_A),
                                        Got(plain, FRAME_MSG_KEY_DOWN, KEY_F5),
                                        Got(plain, FRAME_MSG_KEY_DOWN, KEY_F5)}),
              seen);
}

// Characters ignore key registrations. The first character is posted with no focus frame and is
// lost in spite of the priority registration; the second arrives after the focus is set. The
// message carries the character itself, 98 for 'b'.
TEST_F(FrameKeyTest, CharactersGoToTheFocusFrameOnly) {
    const FrameId frame = Create();
    FrameKeyRegister(frame, KEY_A, FRAME_KEY_PRIORITY);
    ui.PostChar(u'a');
    FrameSetFocus(frame);
    ui.PostChar(u'b');
    EXPECT_EQ((std::vector<std::string>{Got(frame, FRAME_MSG_CHAR, u'b')}), seen);
}

TEST_F(FrameKeyTest, InputMethodEventsReachTheFocusFrameAsMessages) {
    const FrameId frame = Create();
    FrameSetFocus(frame);
    std::vector<std::string> ime;
    procs.On(0, FRAME_MSG_IME_COMPOSITION, [&ime](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        const FrameImeCompositionMsg* m = p1.As<FrameImeCompositionMsg>();
        ime.push_back("comp " + std::to_string(m->cursor) + " " + std::to_string(m->textUnits) + " " +
                      std::to_string(m->text[0]) + " clauses " + std::to_string(m->clauseCount) + " " +
                      (m->clauses ? std::to_string(m->clauses[0].type) : "-"));
        return 0;
    });
    procs.On(0, FRAME_MSG_IME_STATE, [&ime](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        const FrameImeStateMsg* m = p1.As<FrameImeStateMsg>();
        ime.push_back("state " + std::to_string(m->openState) + " " + std::to_string(m->language));
        return 0;
    });
    procs.On(0, FRAME_MSG_IME_READING_END, [&ime](const FrameMsgHdr&, FrameParam, FrameParam) {
        ime.push_back("reading end");
        return 0;
    });
    std::vector<std::string> languages;
    // The handler captures nothing and reaches the vector through the user pointer. The same
    // handler and pointer are used again to unregister it before the vector goes out of scope.
    const FrameMsgHandler onLanguage = [](uint32_t, const void* param, void* user) {
        const FrameImeLanguageMsg* m = static_cast<const FrameImeLanguageMsg*>(param);
        static_cast<std::vector<std::string>*>(user)->push_back(std::to_string(m->oldLanguage) + ">" +
                                                                 std::to_string(m->newLanguage));
    };
    FrameRegisterBroadcast(FRAME_MSG_IME_LANGUAGE, onLanguage, &languages);

    // Head, byte count, text "ka" with terminator, one clause.
    uint32_t block[9 + 2 + 3] = {0, 2, 1, 1, 0, 1, 6, 12, 18};
    const char16_t text[3] = {u'k', u'a', 0};
    std::memcpy(block + 9, text, 6);
    const uint32_t clause[3] = {0, 2, 1};
    // The clause follows the text directly at byte 36 + 6 = 42, which is not a multiple of four,
    // so it is copied as bytes instead of being stored as words.
    std::memcpy(reinterpret_cast<uint8_t*>(block + 9) + 6, clause, 12);
    ui.Post(18, block, 9 * 4 + 6 + 12);
    // A block whose counts claim more than it carries: cut to what it has.
    uint32_t shortBlock[9 + 2] = {0, 2, 1, 1, 0, 200, 6, 2400, 2406};
    std::memcpy(shortBlock + 9, text, 6);
    ui.Post(18, shortBlock, 9 * 4 + 6);
    const uint32_t state[3] = {0, 1, 4};
    ui.Post(14, state, sizeof(state));
    // The repeated state gives a second state message but no second language broadcast, since the
    // language is already 4.
    ui.Post(14, state, sizeof(state));
    const uint32_t emptyReading[4] = {0, 0, static_cast<uint32_t>(-1), 0};
    ui.Post(15, emptyReading, sizeof(emptyReading));
    EXPECT_EQ((std::vector<std::string>{"comp 1 3 107 clauses 1 1", "comp 1 3 107 clauses 0 -", "state 1 4",
                                        "state 1 4", "reading end"}),
              ime);
    FrameUnregisterBroadcast(FRAME_MSG_IME_LANGUAGE, onLanguage, &languages);
    EXPECT_EQ((std::vector<std::string>{"0>4"}), languages);
    EXPECT_EQ(4u, FrameKeyGetImeLanguage());
}

TEST_F(FrameKeyTest, RegistrationsDrawnAtTheSameOrderKeepTheEarlierOne) {
    const FrameId lower = Create();
    const FrameId first = Create();
    const FrameId second = Create();
    FrameSetZOrder(first, 1);
    FrameSetZOrder(second, 1);
    // Registration order decides between frames of equal order, not creation order: this frame was
    // created last of the three but registered first. The lower frame loses on drawing order.
    FrameKeyRegister(second, KEY_A, 0);
    FrameKeyRegister(first, KEY_A, 0);
    FrameKeyRegister(lower, KEY_A, 0);
    Press(KEY_A);
    EXPECT_EQ((std::vector<std::string>{Got(second, FRAME_MSG_KEY_DOWN, KEY_A)}), seen);
}

// A frame may hold several registrations for one key, told apart by their flags. A query with
// flags 0 matches neither of the two, and unregistering one leaves the other in place.
TEST_F(FrameKeyTest, RegistrationQueryMatchesTheFlagsAndFollowsUnregistering) {
    const FrameId frame = Create();
    FrameKeyRegister(frame, KEY_A, FRAME_KEY_PRIORITY);
    FrameKeyRegister(frame, KEY_A, FRAME_KEY_CTRL);
    EXPECT_TRUE(FrameKeyIsRegistered(frame, KEY_A, FRAME_KEY_PRIORITY));
    // FRAME_KEY_REGISTERED may be passed along with the flags and does not spoil the match.
    EXPECT_TRUE(FrameKeyIsRegistered(frame, KEY_A, FRAME_KEY_CTRL | FRAME_KEY_REGISTERED));
    EXPECT_FALSE(FrameKeyIsRegistered(frame, KEY_A, 0));
    EXPECT_FALSE(FrameKeyIsRegistered(Create(), KEY_A, FRAME_KEY_PRIORITY));
    FrameKeyUnregister(frame, KEY_A, FRAME_KEY_PRIORITY);
    EXPECT_FALSE(FrameKeyIsRegistered(frame, KEY_A, FRAME_KEY_PRIORITY));
    EXPECT_TRUE(FrameKeyIsRegistered(frame, KEY_A, FRAME_KEY_CTRL));
    FrameDestroy(frame);
    EXPECT_FALSE(FrameKeyIsRegistered(frame, KEY_A, FRAME_KEY_CTRL));
}
