#include "Engine/Event/EventOs.h"

#include "Tests/Support/FloatNear.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace Event;

namespace {

struct Posted {
    uint32_t id;
    std::vector<uint8_t> data;
    template <typename T>
    const T& As() const {
        return *reinterpret_cast<const T*>(data.data());
    }
};

std::vector<Posted> Drain(CIQueue* queue) {
    std::vector<Posted> out;
    CIQueueReader reader;
    EventQueueTake(&reader, queue);
    uint32_t id, bytes;
    bool local;
    while (const void* data = EventQueueNext(&reader, &id, &bytes, &local)) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        out.push_back({id, std::vector<uint8_t>(p, p + bytes)});
        EventMirrorUpdate(id, data);
    }
    EventQueueFinish(&reader);
    return out;
}

InputRecord Rec(uint32_t type, int32_t x = 0, int32_t y = 0, uint32_t a = 0, uint32_t b = 0) {
    InputRecord record = {};
    record.type = type;
    record.x = x;
    record.y = y;
    record.a = a;
    record.b = b;
    return record;
}

std::vector<uint32_t> Ids(const std::vector<Posted>& posted) {
    std::vector<uint32_t> ids;
    for (const Posted& p : posted)
        ids.push_back(p.id);
    return ids;
}

class EventOsTest : public testing::Test {
protected:
    void SetUp() override {
        EventOsResetForTest();
        EventOsSetCaptureQueue(&m_queue);
        EventTranslateInput(Rec(INPUT_EVENT_SIZE, 200, 100), &m_queue);
        Drain(&m_queue);
    }
    void TearDown() override {
        EventOsSetCaptureQueue(nullptr);
        EventOsResetForTest();
    }
    CIQueue m_queue;
};

}  // namespace

TEST_F(EventOsTest, KeysRepeatShiftAndDeactivation) {
    EventTranslateInput(Rec(INPUT_EVENT_KEY_DOWN, 0, 0, INPUT_KEY_A, 1), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_KEY_DOWN, 0, 0, INPUT_KEY_A, 1u | (1u << 30)), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_KEY_UP, 0, 0, INPUT_KEY_A + 1, 0xC0000001u), &m_queue);      // not down
    EventTranslateInput(Rec(INPUT_EVENT_KEY_UP, 0, 0, INPUT_KEY_SHIFT, 0xC0000001u), &m_queue);  // not down
    std::vector<Posted> got = Drain(&m_queue);
    ASSERT_EQ((std::vector<uint32_t>{20, 20, 20, 21}), Ids(got));
    EXPECT_EQ(0u, got[0].As<EventKeyData>().repeat);
    EXPECT_EQ(0x4000u, got[1].As<EventKeyData>().repeat);
    EXPECT_EQ(uint32_t{INPUT_KEY_SHIFT}, got[2].As<EventKeyData>().code);
    EXPECT_EQ(0u, got[2].As<EventKeyData>().keyData);
    EXPECT_TRUE(EventIsKeyDown(INPUT_KEY_A));
    EventTranslateInput(Rec(INPUT_EVENT_KEY_DOWN, 0, 0, INPUT_KEY_A + 2, 1), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_ACTIVATE, 0, 0, 0), &m_queue);
    got = Drain(&m_queue);
    ASSERT_EQ((std::vector<uint32_t>{20, 21, 21}), Ids(got));
    EXPECT_FALSE(EventIsKeyDown(INPUT_KEY_A));
    EXPECT_FALSE(EventIsKeyDown(INPUT_KEY_A + 2));
}

TEST_F(EventOsTest, MousePositionsButtonsAndCapture) {
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_MOVE, 50, 25), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_MOVE, 50, 25), &m_queue);  // same pixel: nothing
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_DOWN, 100, 50, INPUT_BUTTON_LEFT), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_DOWN, 100, 50, INPUT_BUTTON_LEFT), &m_queue);  // held: ignored
    std::vector<Posted> got = Drain(&m_queue);
    ASSERT_EQ((std::vector<uint32_t>{26, 24}), Ids(got));
    EXPECT_FLOAT_NEAR(0.25f, got[0].As<EventMouseData>().x);
    EXPECT_FLOAT_NEAR(0.75f, got[0].As<EventMouseData>().y);
    EXPECT_EQ(5, got[0].As<EventMouseData>().button);
    EXPECT_EQ(1u, got[1].As<EventMouseData>().buttonState);
    EXPECT_EQ(1u, EventGetButtonState());

    EventCaptureMouse(INPUT_BUTTON_LEFT);
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_MOVE, 0, 0, 20, static_cast<uint32_t>(-10)), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_UP, 10, 10, INPUT_BUTTON_LEFT), &m_queue);
    got = Drain(&m_queue);
    ASSERT_EQ((std::vector<uint32_t>{5, 23, 5, 27}), Ids(got));
    EXPECT_EQ(0u, got[0].As<uint32_t>());
    EXPECT_FLOAT_NEAR(0.1f, got[1].As<EventMouseData>().x);
    EXPECT_FLOAT_NEAR(0.1f, got[1].As<EventMouseData>().y);
    EXPECT_EQ(1u, got[2].As<uint32_t>());
    EXPECT_EQ(0u, got[3].As<EventMouseData>().buttonState);

    // Capture lost releases every held button.
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_DOWN, 10, 10, INPUT_BUTTON_RIGHT), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_DOWN, 10, 10, INPUT_BUTTON_MIDDLE), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_CAPTURE_LOST), &m_queue);
    got = Drain(&m_queue);
    ASSERT_EQ((std::vector<uint32_t>{24, 24, 27, 27}), Ids(got));
    EXPECT_EQ(0u, EventGetButtonState());
}

TEST_F(EventOsTest, PadAxisCrossingAndHats) {
    // Far positive presses button 60; far negative then releases it and presses 61.
    EventTranslateInput(Rec(INPUT_EVENT_PAD_AXIS, 30000, 0, 0, 0), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_PAD_AXIS, -30000, 30000, 0, 0), &m_queue);
    std::vector<Posted> got = Drain(&m_queue);
    ASSERT_EQ((std::vector<uint32_t>{39, 37, 39, 38, 37}), Ids(got));
    EXPECT_EQ(60u, got[1].As<EventPadData>().id);
    EXPECT_EQ(60u, got[3].As<EventPadData>().id);
    EXPECT_EQ(61u, got[4].As<EventPadData>().id);
    // Hat 0 from up (0) to right (9000): up released, right pressed.
    EventTranslateInput(Rec(INPUT_EVENT_PAD_HAT, 0, 0xffff, 0, 8), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_PAD_HAT, 9000, 0, 0, 8), &m_queue);
    got = Drain(&m_queue);
    ASSERT_EQ((std::vector<uint32_t>{37, 38, 37}), Ids(got));
    EXPECT_EQ(44u, got[0].As<EventPadData>().id);
    EXPECT_EQ(44u, got[1].As<EventPadData>().id);
    EXPECT_EQ(46u, got[2].As<EventPadData>().id);
    EventTranslateInput(Rec(INPUT_EVENT_PAD_AXIS, 1, 0, 0, 8), &m_queue);  // axis 8: ignored
    EXPECT_TRUE(EventQueueIsEmpty(&m_queue));
}

TEST_F(EventOsTest, PumpsSdlEventsHeadless) {
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_EVENTS));
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_TEXTINPUT;
    strcpy(event.text.text, "h\xC3\xA9");
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_RIGHT;
    event.button.x = 100;
    event.button.y = 100;
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    EventPumpOs(&m_queue);
    std::vector<Posted> got = Drain(&m_queue);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    ASSERT_EQ((std::vector<uint32_t>{20, 3, 3, 24, EVENT_QUIT}), Ids(got));
    EXPECT_EQ(uint32_t{INPUT_KEY_A}, got[0].As<EventKeyData>().code);
    EXPECT_EQ(uint32_t{'h'}, got[1].As<EventKeyData>().code);
    EXPECT_EQ(0xE9u, got[2].As<EventKeyData>().code);
    EXPECT_EQ(uint32_t{INPUT_BUTTON_RIGHT}, static_cast<uint32_t>(got[3].As<EventMouseData>().button));
    EXPECT_FLOAT_NEAR(0.0f, got[3].As<EventMouseData>().y);
}

TEST_F(EventOsTest, SdlPadRecordsCarryPreviousValuesAndHatAngles) {
    SDL_Event event = {};
    InputRecord records[4];
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.which = 1;
    event.jaxis.axis = 2;
    event.jaxis.value = 20000;
    ASSERT_EQ(1u, EventOsRecordsFromSdl(event, records, 4));
    EXPECT_EQ(INPUT_EVENT_PAD_AXIS, records[0].type);
    EXPECT_EQ(20000, records[0].x);
    EXPECT_EQ(0, records[0].y);
    event.jaxis.value = -5;
    EventOsRecordsFromSdl(event, records, 4);
    EXPECT_EQ(-5, records[0].x);
    EXPECT_EQ(20000, records[0].y);
    event = {};
    event.type = SDL_JOYHATMOTION;
    event.jhat.hat = 1;
    event.jhat.value = SDL_HAT_LEFTUP;
    ASSERT_EQ(1u, EventOsRecordsFromSdl(event, records, 4));
    EXPECT_EQ(31500, records[0].x);
    EXPECT_EQ(0xffff, records[0].y);
    EXPECT_EQ(9u, records[0].b);
    // Up-left presses up (base + 0) then left (base + 3) of hat 1, in bit order 1, 4, 2, 8.
    EventTranslateInput(records[0], &m_queue);
    std::vector<Posted> got = Drain(&m_queue);
    ASSERT_EQ((std::vector<uint32_t>{37, 37}), Ids(got));
    EXPECT_EQ(48u, got[0].As<EventPadData>().id);
    EXPECT_EQ(51u, got[1].As<EventPadData>().id);
}

TEST_F(EventOsTest, NotificationRecordsAndIgnoredTypes) {
    const struct {
        uint32_t type;
        uint32_t id;
        uint32_t bytes;
    } cases[] = {{2, 8, 0}, {3, 9, 0}, {6, 11, 0}, {10, 16, 0}, {7, 13, 16}, {8, 14, 12}, {11, 17, 12},
                 {15, 22, 0}, {17, 25, 0}, {25, 31, 0}, {22, 29, 8}, {23, 0, 4}};
    for (const auto& row : cases) {
        EventTranslateInput(Rec(row.type, 3, 4, 65, 66), &m_queue);
        std::vector<Posted> got = Drain(&m_queue);
        ASSERT_EQ(1u, got.size()) << row.type;
        EXPECT_EQ(row.id, got[0].id) << row.type;
        EXPECT_EQ(row.bytes, got[0].data.size()) << row.type;
        EXPECT_EQ(s_sizeof[row.id], row.bytes) << row.type;
    }
    EventTranslateInput(Rec(8, 1, 0, 2, 3), &m_queue);
    Drain(&m_queue);
    uint32_t first, second;
    EventGetLayout(&first, &second);
    EXPECT_EQ(2u, first);
    EXPECT_EQ(3u, second);
    for (uint32_t type : {1u, 27u, 33u, 34u, 99u})
        EventTranslateInput(Rec(type), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_CHAR, 0, 0, 31), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_CHAR, 0, 0, 127), &m_queue);
    EXPECT_TRUE(EventQueueIsEmpty(&m_queue));
}

// Input-method blocks become the event data (the head, then the text) and
// are freed by the translation; the sanitizers see a leak or double free.
TEST_F(EventOsTest, InputMethodBlocksBecomeEventData) {
    SDL_Event edit = {};
    edit.type = SDL_TEXTEDITING;
    strcpy(edit.edit.text, "ab\xC3\xA9");  // "abé"
    edit.edit.start = 2;
    InputRecord records[4];
    ASSERT_EQ(1u, EventOsRecordsFromSdl(edit, records, 4));
    ASSERT_EQ(uint32_t{INPUT_EVENT_COMPOSITION}, records[0].type);
    EventTranslateInput(records[0], &m_queue);

    uint32_t* candidates = InputBlockAlloc(INPUT_CANDIDATE_HEAD_WORDS, 6);
    candidates[INPUT_CANDIDATE_HEAD_WORDS - 1] = 6;
    memcpy(candidates + INPUT_CANDIDATE_HEAD_WORDS, u"xyz", 6);
    InputRecord open = Rec(INPUT_EVENT_CANDIDATE_OPEN);
    open.c = reinterpret_cast<uintptr_t>(candidates);
    EventTranslateInput(open, &m_queue);

    uint32_t* reading = InputBlockAlloc(INPUT_READING_HEAD_WORDS, 2);
    reading[INPUT_READING_HEAD_WORDS - 1] = 2;
    InputRecord read = Rec(INPUT_EVENT_READING);
    read.c = reinterpret_cast<uintptr_t>(reading);
    EventTranslateInput(read, &m_queue);

    const std::vector<Posted> got = Drain(&m_queue);
    ASSERT_EQ((std::vector<uint32_t>{18, 10, 15}), Ids(got));
    const uint32_t* head = reinterpret_cast<const uint32_t*>(got[0].data.data());
    ASSERT_EQ(36u + 8u, got[0].data.size());
    EXPECT_EQ(0u, head[INPUT_COMPOSITION_START]);
    EXPECT_EQ(3u, head[INPUT_COMPOSITION_END]);
    EXPECT_EQ(2u, head[INPUT_COMPOSITION_CURSOR]);
    EXPECT_EQ(1u, head[INPUT_COMPOSITION_COMPOSING]);
    EXPECT_EQ(8u, head[INPUT_COMPOSITION_TEXT_BYTES]);
    EXPECT_EQ(8u, head[INPUT_COMPOSITION_HEAD_WORDS]);
    EXPECT_EQ(0, memcmp(head + 9, u"ab\u00e9", 8));
    EXPECT_EQ(32u + 6u, got[1].data.size());
    EXPECT_EQ(0, memcmp(got[1].data.data() + 32, u"xyz", 6));
    EXPECT_EQ(16u + 2u, got[2].data.size());

    // An empty composition text ends the composition.
    edit.edit.text[0] = 0;
    ASSERT_EQ(1u, EventOsRecordsFromSdl(edit, records, 4));
    EventTranslateInput(records[0], &m_queue);
    const std::vector<Posted> ended = Drain(&m_queue);
    ASSERT_EQ(1u, ended.size());
    EXPECT_EQ(0u, reinterpret_cast<const uint32_t*>(ended[0].data.data())[INPUT_COMPOSITION_COMPOSING]);
}

TEST_F(EventOsTest, DoubleClickReachesTheButtonDownEvent) {
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_DOWN, 10, 10, INPUT_BUTTON_LEFT, 0), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_UP, 10, 10, INPUT_BUTTON_LEFT), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_DOWN, 10, 10, INPUT_BUTTON_LEFT, 1), &m_queue);
    const std::vector<Posted> got = Drain(&m_queue);
    ASSERT_EQ((std::vector<uint32_t>{24, 27, 24}), Ids(got));
    EXPECT_EQ(0u, got[0].As<EventMouseData>().zero);
    EXPECT_EQ(1u, got[2].As<EventMouseData>().zero);
}

TEST_F(EventOsTest, InputMethodStateIsThePairTheLayoutGettersReturn) {
    EvtOsSetImeState({1, 4});
    uint32_t open = 0;
    uint32_t mode = 0;
    EventGetLayout(&open, &mode);
    EXPECT_EQ(1u, open);
    EXPECT_EQ(4u, mode);
}

namespace {

// The thread monitor's chord holds only while all five keys are down.
TEST_F(EventOsTest, TheThreadReportChordNeedsAllFiveKeys) {
    const uint32_t chord[] = {INPUT_KEY_A + ('D' - 'A'), INPUT_KEY_A + ('L' - 'A'), INPUT_KEY_ALT, INPUT_KEY_SHIFT,
                              INPUT_KEY_CTRL};
    for (uint32_t key : chord)
        EventTranslateInput(Rec(INPUT_EVENT_KEY_DOWN, 0, 0, key, 1), &m_queue);
    EXPECT_EQ(1, EventThreadReportChordHeld());
    // Each key let go alone breaks it.
    for (uint32_t released : chord) {
        EventTranslateInput(Rec(INPUT_EVENT_KEY_UP, 0, 0, released, 0xC0000001u), &m_queue);
        EXPECT_EQ(0, EventThreadReportChordHeld()) << released;
        EventTranslateInput(Rec(INPUT_EVENT_KEY_DOWN, 0, 0, released, 1), &m_queue);
        EXPECT_EQ(1, EventThreadReportChordHeld()) << released;
    }
    EventTranslateInput(Rec(INPUT_EVENT_ACTIVATE, 0, 0, 0), &m_queue);
    EXPECT_EQ(0, EventThreadReportChordHeld());
    Drain(&m_queue);
}

}  // namespace
