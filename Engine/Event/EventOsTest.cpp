/*
 * Feeds input records to EventTranslateInput and checks which events reach the queue, in what
 * order and with what data. Drain empties the queue into copies and Ids reduces those to their
 * ids, so a test first compares a whole sequence and then looks into single events. The fixture
 * sets a client of 200 by 100, the basis of the expected positions. Drain also applies what it
 * reads to the mirror, so key, button and layout state is checked after a drain. A few tests start
 * one step earlier, from SDL events, through the pump or the record conversion.
 */
#include "Engine/Event/EventOs.h"
#include "Engine/Input/InputApi.h"
#include "Engine/Input/InputJoy.h"

#include "Tests/Support/FloatNear.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace Event;

namespace {

// A copy of one event. The reader's pointer leads into a queue block that goes back to the queue
// when the reader finishes, while the tests look at the data after that.
struct Posted {
    uint32_t id;
    std::vector<uint8_t> data;
    // Nothing here checks that the data is as large as T. An ASSERT_EQ on the id list ends a test
    // before a wrong or missing event is read as the wrong struct.
    template <typename T>
    const T& As() const {
        return *reinterpret_cast<const T*>(data.data());
    }
};

// Returns the records in posting order and leaves the queue empty, so the next step of a test sees
// just its own events.
std::vector<Posted> Drain(CIQueue* queue) {
    std::vector<Posted> out;
    CIQueueReader reader;
    EventQueueTake(&reader, queue);
    uint32_t id, bytes;
    bool local;
    // The pointer ends the loop, not a size of 0: an event without data still yields a pointer,
    // just past its header.
    while (const void* data = EventQueueNext(&reader, &id, &bytes, &local)) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        out.push_back({id, std::vector<uint8_t>(p, p + bytes)});
        // Plays the dispatcher's part: the mirror takes in the events in order, as they are read
        // and not as they are posted.
        EventMirrorUpdate(id, data);
    }
    EventQueueFinish(&reader);
    return out;
}

// What the fields mean depends on the type. A key has its code in a and its flag word in b; a
// mouse record has pixels in x and y and a button or the motion in a and b; a pad axis has its new
// value in x and the previous one in y. The field c stays 0 until a test puts a block's address
// there.
InputRecord Rec(uint32_t type, int32_t x = 0, int32_t y = 0, uint32_t a = 0, uint32_t b = 0) {
    InputRecord record = {};
    record.type = type;
    record.x = x;
    record.y = y;
    record.a = a;
    record.b = b;
    return record;
}

// Positions are shares of the client with y counted from the bottom: in the 200 by 100 client,
// pixel (50, 25) is 50/200 = 0.25 and 1 - 25/100 = 0.75.
void ExpectAt(const Posted& posted, float x, float y) {
    EXPECT_FLOAT_NEAR(x, posted.As<EventMouseData>().x);
    EXPECT_FLOAT_NEAR(y, posted.As<EventMouseData>().y);
}

std::vector<uint32_t> Ids(const std::vector<Posted>& posted) {
    std::vector<uint32_t> ids;
    for (const Posted& p : posted)
        ids.push_back(p.id);
    return ids;
}

// The translation state and the mirror live outside the fixture. Without the reset at both ends, a
// key or button left held by one test would change the events of the next.
class EventOsTest : public testing::Test {
protected:
    void SetUp() override {
        EventOsResetForTest();
        // EventCaptureMouse and EventReleaseCapture take no queue argument; their event 5 goes to
        // the queue named here.
        EventOsSetCaptureQueue(&m_queue);
        // Positions need a client size. The drain then removes the size event, which would
        // otherwise head the id list of every test.
        EventTranslateInput(Rec(INPUT_EVENT_SIZE, 200, 100), &m_queue);
        Drain(&m_queue);
    }
    void TearDown() override {
        // m_queue is destroyed with the fixture, so the pointer to it has to be dropped here.
        EventOsSetCaptureQueue(nullptr);
        EventOsResetForTest();
    }
    CIQueue m_queue;
};

}  // namespace

// Without a client size a position is 0; key codes beyond the keys are
// left out.
TEST_F(EventOsTest, NoClientSizeGivesPositionZeroAndUnknownKeysPostNothing) {
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_MOVE, 50, 25), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_SIZE, 0, 0), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_MOVE, 10, 10), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_KEY_DOWN, 0, 0, 5000, 1), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_KEY_UP, 0, 0, 5000, 1), &m_queue);
    // A captured move has no relative motion either.
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_DOWN, 0, 0, INPUT_BUTTON_LEFT), &m_queue);
    EventCaptureMouse(INPUT_BUTTON_LEFT);
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_MOVE, 0, 0, 20, 10), &m_queue);
    const std::vector<Posted> got = Drain(&m_queue);
    // 32 is the size change. The two records for key 5000 leave no event, and the captured move is
    // a 23 where the free ones are 26.
    ASSERT_EQ((std::vector<uint32_t>{26, 32, 26, 24, 5, 23}), Ids(got));
    // got[2] is the move to (10, 10) and got[5] the captured motion of 20 by 10. Both fall in a
    // client of 0 by 0, where a plain division would give no finite position.
    ExpectAt(got[2], 0.0f, 0.0f);
    ExpectAt(got[5], 0.0f, 0.0f);
}

// The wheel posts its delta where the mouse is, which becomes the last
// position; a captured mouse has no wheel. A button let go that was not
// held posts nothing; one let go without a capture takes the position.
TEST_F(EventOsTest, WheelAndButtonUpPositions) {
    // The cast keeps the bits of the negative delta in an unsigned field; the event has to give it
    // back as a signed -120.
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_WHEEL, 50, 25, static_cast<uint32_t>(-120)), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_MOVE, 50, 25), &m_queue);  // where the wheel left it
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_UP, 10, 10, INPUT_BUTTON_LEFT), &m_queue);  // not held
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_DOWN, 50, 25, INPUT_BUTTON_LEFT), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_UP, 100, 50, INPUT_BUTTON_LEFT), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_DOWN, 50, 25, INPUT_BUTTON_RIGHT), &m_queue);
    EventCaptureMouse(INPUT_BUTTON_RIGHT);
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_WHEEL, 10, 10, 120), &m_queue);
    std::vector<Posted> got = Drain(&m_queue);
    // 28 is the wheel, 24 and 27 the left button, 24 and 5 the right button and its capture. The
    // move to the wheel's own pixel, the release of a button not held and the captured wheel add
    // nothing.
    ASSERT_EQ((std::vector<uint32_t>{28, 24, 27, 24, 5}), Ids(got));
    EXPECT_EQ(-120, got[0].As<EventMouseData>().button);
    ExpectAt(got[0], 0.25f, 0.75f);
    ExpectAt(got[2], 0.5f, 0.5f);
}

// A button goes down where the mouse is (at infinity while captured); a
// move of one coordinate is a move, and a held button stays held through
// it; there is no sixth button.
TEST_F(EventOsTest, ButtonDownPositionsAndMovesWhileHeld) {
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_DOWN, 100, 50, INPUT_BUTTON_LEFT), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_MOVE, 100, 40), &m_queue);
    // EVENT_MOUSE_BUTTONS is 5, one past the last button, so this record has to vanish without
    // changing the button state.
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_DOWN, 0, 0, EVENT_MOUSE_BUTTONS), &m_queue);
    EventCaptureMouse(INPUT_BUTTON_LEFT);
    // The pixel (10, 10) is not used: while the mouse is captured it has no position, which the
    // event expresses as infinity.
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_DOWN, 10, 10, INPUT_BUTTON_RIGHT), &m_queue);
    const std::vector<Posted> got = Drain(&m_queue);
    ASSERT_EQ((std::vector<uint32_t>{24, 26, 5, 24}), Ids(got));
    ExpectAt(got[0], 0.5f, 0.5f);
    ExpectAt(got[1], 0.5f, 0.6f);
    EXPECT_EQ(1u, got[1].As<EventMouseData>().buttonState);
    EXPECT_TRUE(std::isinf(got[3].As<EventMouseData>().x));
    EXPECT_TRUE(std::isinf(got[3].As<EventMouseData>().y));
    // The second press adds its bit to the first one's, so the event describes all the buttons
    // held after it.
    EXPECT_EQ((1u << INPUT_BUTTON_LEFT) | (1u << INPUT_BUTTON_RIGHT), got[3].As<EventMouseData>().buttonState);
}

// A key-down posts 20 and a key-up 21, and an up for a key that is not down is dropped, with Shift
// as the exception.
TEST_F(EventOsTest, KeysRepeatShiftAndDeactivation) {
    EventTranslateInput(Rec(INPUT_EVENT_KEY_DOWN, 0, 0, INPUT_KEY_A, 1), &m_queue);
    // Bit 30 of the flag word marks an automatic repeat. The event is still a 20, told apart by
    // 0x4000 in its repeat field.
    EventTranslateInput(Rec(INPUT_EVENT_KEY_DOWN, 0, 0, INPUT_KEY_A, 1u | (1u << 30)), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_KEY_UP, 0, 0, INPUT_KEY_A + 1, 0xC0000001u), &m_queue);      // not down
    EventTranslateInput(Rec(INPUT_EVENT_KEY_UP, 0, 0, INPUT_KEY_SHIFT, 0xC0000001u), &m_queue);  // not down
    std::vector<Posted> got = Drain(&m_queue);
    ASSERT_EQ((std::vector<uint32_t>{20, 20, 20, 21}), Ids(got));
    EXPECT_EQ(0u, got[0].As<EventKeyData>().repeat);
    EXPECT_EQ(0x4000u, got[1].As<EventKeyData>().repeat);
    // The Shift that came up without having gone down gets a down first, with keyData 0, and then
    // its up, so a listener sees a matched pair.
    EXPECT_EQ(uint32_t{INPUT_KEY_SHIFT}, got[2].As<EventKeyData>().code);
    EXPECT_EQ(0u, got[2].As<EventKeyData>().keyData);
    EXPECT_TRUE(EventIsKeyDown(INPUT_KEY_A));
    EventTranslateInput(Rec(INPUT_EVENT_KEY_DOWN, 0, 0, INPUT_KEY_A + 2, 1), &m_queue);
    // Two keys are held here, A and the one two places after it. Deactivation, an a of 0, has to
    // post a 21 for both, or they would stay down in the mirror.
    EventTranslateInput(Rec(INPUT_EVENT_ACTIVATE, 0, 0, 0), &m_queue);
    got = Drain(&m_queue);
    ASSERT_EQ((std::vector<uint32_t>{20, 21, 21}), Ids(got));
    EXPECT_FALSE(EventIsKeyDown(INPUT_KEY_A));
    EXPECT_FALSE(EventIsKeyDown(INPUT_KEY_A + 2));
}

// Follows the mouse from free moves through a press and a capture to the capture's end. Free moves
// are 26 and captured ones 23; event 5 carries 0 when a capture starts and 1 when it ends.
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
    // While captured, a and b count instead of x and y. The motion becomes a share of the client
    // too: 20/200 = 0.1, and since pixels grow downward, -10 gives 10/100 = 0.1 upward.
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_MOVE, 0, 0, 20, static_cast<uint32_t>(-10)), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_UP, 10, 10, INPUT_BUTTON_LEFT), &m_queue);
    got = Drain(&m_queue);
    // Letting go of the last captured button ends the capture before the button-up is posted,
    // hence the second 5 ahead of the 27.
    ASSERT_EQ((std::vector<uint32_t>{5, 23, 5, 27}), Ids(got));
    EXPECT_EQ(0u, got[0].As<uint32_t>());
    EXPECT_FLOAT_NEAR(0.1f, got[1].As<EventMouseData>().x);
    EXPECT_FLOAT_NEAR(0.1f, got[1].As<EventMouseData>().y);
    EXPECT_EQ(1u, got[2].As<uint32_t>());
    EXPECT_EQ(0u, got[3].As<EventMouseData>().buttonState);

    // Capture lost releases every held button.
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_DOWN, 10, 10, INPUT_BUTTON_RIGHT), &m_queue);
    // Two buttons are held but neither is captured, so the loss brings a 27 for each of them and
    // no event 5.
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_DOWN, 10, 10, INPUT_BUTTON_MIDDLE), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_CAPTURE_LOST), &m_queue);
    got = Drain(&m_queue);
    ASSERT_EQ((std::vector<uint32_t>{24, 24, 27, 27}), Ids(got));
    EXPECT_EQ(0u, EventGetButtonState());
}

// The capture holds the mouse through the input layer's lock, and each way
// the capture ends (the last captured button let go, the capture lost, the
// release asked) ends that lock, so the cursor comes back.
TEST_F(EventOsTest, EveryEndOfTheCaptureEndsTheInputLayersMouseLock) {
    using EndFn = void (*)(CIQueue* queue);
    const struct {
        const char* name;
        // The lambdas capture nothing, which lets them convert to a plain function pointer; the
        // queue reaches them as an argument instead.
        EndFn end;
    } cases[] = {
        {"button up",
         [](CIQueue* queue) { EventTranslateInput(Rec(INPUT_EVENT_MOUSE_UP, 0, 0, INPUT_BUTTON_LEFT), queue); }},
        {"capture lost", [](CIQueue* queue) { EventTranslateInput(Rec(INPUT_EVENT_CAPTURE_LOST), queue); }},
        {"release", [](CIQueue*) { EventReleaseCapture(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EventTranslateInput(Rec(INPUT_EVENT_MOUSE_DOWN, 10, 10, INPUT_BUTTON_LEFT), &m_queue);
        EventTranslateInput(Rec(INPUT_EVENT_MOUSE_DOWN, 10, 10, INPUT_BUTTON_RIGHT), &m_queue);
        EventCaptureMouse(INPUT_BUTTON_LEFT);
        EventCaptureMouse(INPUT_BUTTON_RIGHT);
        // Set directly, so that the check after c.end shows the lock being cleared and not one
        // that was off all along.
        InputMouseSetLockedForTest(true);  // the window had the mouse
        // Letting go of one of two captured buttons keeps the lock.
        EventTranslateInput(Rec(INPUT_EVENT_MOUSE_UP, 0, 0, INPUT_BUTTON_RIGHT), &m_queue);
        EXPECT_TRUE(InputMouseIsLocked());
        c.end(&m_queue);
        EXPECT_FALSE(InputMouseIsLocked());
        // EventReleaseCapture leaves the left button held. This record lets it go, as the next
        // pass would otherwise have its button-down ignored. After the other two ends nothing is
        // held any more.
        EventTranslateInput(Rec(INPUT_EVENT_CAPTURE_LOST), &m_queue);
        Drain(&m_queue);
        InputMouseSetLockedForTest(false);
    }
}

// Only a held button can be captured; the release ends the capture at once,
// so the next move is an absolute one again.
TEST_F(EventOsTest, OnlyAHeldButtonIsCapturedAndTheReleaseEndsTheCapture) {
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_DOWN, 10, 10, INPUT_BUTTON_LEFT), &m_queue);
    Drain(&m_queue);
    EventCaptureMouse(INPUT_BUTTON_RIGHT);  // not held
    EventCaptureMouse(EVENT_MOUSE_BUTTONS);  // no such button
    // The record carries a pixel and a motion at once, so the event's id tells which was used: 26
    // for the pixel, 23 for the motion.
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_MOVE, 50, 25, 5, 5), &m_queue);
    EXPECT_EQ((std::vector<uint32_t>{26}), Ids(Drain(&m_queue)));

    EventCaptureMouse(INPUT_BUTTON_LEFT);
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_MOVE, 0, 0, 5, 5), &m_queue);
    std::vector<Posted> got = Drain(&m_queue);
    ASSERT_EQ((std::vector<uint32_t>{5, 23}), Ids(got));
    EXPECT_EQ(0u, got[0].As<uint32_t>());

    // This ends the capture but not the press: the left button is still held, which is why it can
    // be captured again further down without a new button-down.
    EventReleaseCapture();
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_MOVE, 100, 50, 5, 5), &m_queue);
    got = Drain(&m_queue);
    ASSERT_EQ((std::vector<uint32_t>{5, 26}), Ids(got));
    EXPECT_EQ(1u, got[0].As<uint32_t>());
    EXPECT_FLOAT_NEAR(0.5f, got[1].As<EventMouseData>().x);

    // A capture lost ends it the same way before the held button goes up.
    EventCaptureMouse(INPUT_BUTTON_LEFT);
    Drain(&m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_CAPTURE_LOST), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_MOUSE_MOVE, 50, 25, 5, 5), &m_queue);
    got = Drain(&m_queue);
    // The order matters: first the capture's end, then the button-up that the loss forces, then a
    // move that is already a free one.
    ASSERT_EQ((std::vector<uint32_t>{5, 27, 26}), Ids(got));
    EXPECT_EQ(1u, got[0].As<uint32_t>());
}

// Direction buttons come from comparing a record's new value with the state before it. One record
// can jump from far right to far left, and then the old direction has to be released before the
// new one is pressed, so that the two are not held together.
TEST_F(EventOsTest, PadAxisCrossingAndHats) {
    // Far positive presses the stick's right (25); far negative then
    // releases it and presses its left (26).
    EventTranslateInput(Rec(INPUT_EVENT_PAD_AXIS, 30000, 0, 0, 0), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_PAD_AXIS, -30000, 30000, 0, 0), &m_queue);
    std::vector<Posted> got = Drain(&m_queue);
    // 39 is the axis value, posted ahead of the buttons it causes; 37 is a press and 38 a release.
    ASSERT_EQ((std::vector<uint32_t>{39, 37, 39, 38, 37}), Ids(got));
    EXPECT_EQ(25u, got[1].As<EventPadData>().id);
    EXPECT_EQ(25u, got[3].As<EventPadData>().id);
    EXPECT_EQ(26u, got[4].As<EventPadData>().id);
    // Hat 0 from up (0) to right (9000): up (16) released, right (18) pressed.
    EventTranslateInput(Rec(INPUT_EVENT_PAD_HAT, 0, 0xffff, 0, 8), &m_queue);
    // Hat positions are angles in hundredths of a degree, clockwise from up, and 0xffff is the
    // centre. Hats are numbered from 8 in b, so 8 is hat 0.
    EventTranslateInput(Rec(INPUT_EVENT_PAD_HAT, 9000, 0, 0, 8), &m_queue);
    got = Drain(&m_queue);
    ASSERT_EQ((std::vector<uint32_t>{37, 38, 37}), Ids(got));
    EXPECT_EQ(16u, got[0].As<EventPadData>().id);
    EXPECT_EQ(16u, got[1].As<EventPadData>().id);
    EXPECT_EQ(18u, got[2].As<EventPadData>().id);
    EventTranslateInput(Rec(INPUT_EVENT_PAD_AXIS, 1, 0, 0, 8), &m_queue);  // axis 8: ignored
    EXPECT_TRUE(EventQueueIsEmpty(&m_queue));
}

// Axes, sliders and hats cross the device's thresholds and carry the
// gamepad ids of its map: sticks as 21/22 and 28/29 with their direction
// buttons 23-26 and 30-33, hats as 16-19, sliders 14/15 with the buttons 6
// and 9 and a click of the id after those.
TEST_F(EventOsTest, PadEventsCarryTheDeviceMapsIdsAndCrossItsThresholds) {
    using PadIds = std::vector<std::pair<uint32_t, uint32_t>>;  // event id, gamepad id
    // The steps run as one sequence and cannot be reordered, since buttons held by one step are
    // released by a later one. A stick presses at 19661, about 0.6 of 32767, and releases at
    // 13107, about 0.4 of it. A slider counts to 65535, presses at 58982 (about 0.9) and releases
    // at 6553 (about 0.1). Between the two thresholds a button keeps its state.
    const struct {
        const char* what;
        InputRecord record;
        PadIds posted;
    } steps[] = {
        {"stick just short of the press", Rec(INPUT_EVENT_PAD_AXIS, 18022, 0, 0, 0), {{39, 21}}},
        {"stick at the press", Rec(INPUT_EVENT_PAD_AXIS, 19661, 18022, 0, 0), {{39, 21}, {37, 25}}},
        {"stick just above the release", Rec(INPUT_EVENT_PAD_AXIS, 13108, 19661, 0, 0), {{39, 21}}},
        {"stick at the release", Rec(INPUT_EVENT_PAD_AXIS, 13107, 13108, 0, 0), {{39, 21}, {38, 25}}},
        {"first stick's other axis", Rec(INPUT_EVENT_PAD_AXIS, 30000, 0, 0, 1), {{39, 22}, {37, 23}}},
        {"second stick far negative", Rec(INPUT_EVENT_PAD_AXIS, -30000, 0, 0, 3), {{39, 28}, {37, 33}}},
        {"second stick further", Rec(INPUT_EVENT_PAD_AXIS, -32000, -30000, 0, 3), {{39, 28}}},
        {"second stick back", Rec(INPUT_EVENT_PAD_AXIS, 0, -32000, 0, 3), {{39, 28}, {38, 33}}},
        {"second stick's last axis", Rec(INPUT_EVENT_PAD_AXIS, 30000, 0, 0, 5), {{39, 29}, {37, 30}}},
        {"slider short of its press", Rec(INPUT_EVENT_PAD_AXIS, 58981, 0, 0, 6), {{39, 14}}},
        {"slider at its press", Rec(INPUT_EVENT_PAD_AXIS, 58982, 58981, 0, 6), {{39, 14}, {37, 6}}},
        {"slider between its thresholds", Rec(INPUT_EVENT_PAD_AXIS, 30000, 58982, 0, 6), {{39, 14}}},
        {"slider pressed again while held", Rec(INPUT_EVENT_PAD_AXIS, 60000, 30000, 0, 6),
         {{39, 14}, {37, 7}, {38, 7}}},
        {"slider at its release", Rec(INPUT_EVENT_PAD_AXIS, 6553, 60000, 0, 6), {{39, 14}, {38, 6}}},
        {"second slider", Rec(INPUT_EVENT_PAD_AXIS, 65535, 0, 0, 7), {{39, 15}, {37, 9}}},
        {"hat 3 to the left", Rec(INPUT_EVENT_PAD_HAT, 27000, 0xffff, 0, 11), {{37, 19}}},
        {"hat 3 to down-left", Rec(INPUT_EVENT_PAD_HAT, 22500, 27000, 0, 11), {{37, 17}}},
        {"hat 3 centred", Rec(INPUT_EVENT_PAD_HAT, 0xffff, 22500, 0, 11), {{38, 17}, {38, 19}}},
        {"a hat number below the hats", Rec(INPUT_EVENT_PAD_HAT, 0, 0xffff, 0, 7), {}},
        {"a hat number above them", Rec(INPUT_EVENT_PAD_HAT, 0, 0xffff, 0, 12), {}},
    };
    // In the row where the slider is pressed again, button 6 is still down, because 30000 was not
    // low enough to release it. Crossing the press threshold a second time therefore gives a press
    // and release of 7, not another press of 6.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        EventTranslateInput(step.record, &m_queue);
        PadIds posted;
        // Events 37, 38 and 39 share EventPadData, so the gamepad id can be read before the event
        // ids are compared.
        for (const Posted& p : Drain(&m_queue))
            posted.emplace_back(p.id, p.As<EventPadData>().id);
        EXPECT_EQ(step.posted, posted);
    }
    // A hat direction is pressed fully and released with 0.
    EventTranslateInput(Rec(INPUT_EVENT_PAD_HAT, 0, 0xffff, 0, 8), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_PAD_HAT, 0xffff, 0, 0, 8), &m_queue);
    const std::vector<Posted> hat = Drain(&m_queue);
    ASSERT_EQ((std::vector<uint32_t>{37, 38}), Ids(hat));
    EXPECT_FLOAT_NEAR(1.0f, hat[0].As<EventPadData>().value);
    EXPECT_FLOAT_NEAR(0.0f, hat[1].As<EventPadData>().value);
}

// A pen tablet's record becomes event 36: the cursor, the eraser flag and
// the pressure, as a share and as its 16-bit value.
TEST_F(EventOsTest, TabletRecordsBecomeTheirEvent) {
    // In 0x103 the low byte is cursor 3 and bit 8 the eraser flag. The b field holds the pressure:
    // 32768 of 65535 is just over a half.
    EventTranslateInput(Rec(INPUT_EVENT_TABLET, 10, 20, 0x103, 32768), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_TABLET, 10, 20, 0x003, 65535), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_TABLET, 10, 20, 0x001, 0), &m_queue);  // the pen lifted
    const std::vector<Posted> got = Drain(&m_queue);
    ASSERT_EQ((std::vector<uint32_t>{36, 36, 36}), Ids(got));
    ASSERT_EQ(sizeof(EventTabletData), got[0].data.size());
    const EventTabletData& eraser = got[0].As<EventTabletData>();
    EXPECT_EQ(3u, eraser.cursor);
    EXPECT_EQ(1u, eraser.eraser);
    EXPECT_FLOAT_NEAR(32768.0f / 65535.0f, eraser.pressure);
    EXPECT_EQ(32768u, eraser.raw);
    const EventTabletData& pen = got[1].As<EventTabletData>();
    EXPECT_EQ(3u, pen.cursor);
    EXPECT_EQ(0u, pen.eraser);
    EXPECT_FLOAT_NEAR(1.0f, pen.pressure);
    EXPECT_FLOAT_NEAR(0.0f, got[2].As<EventTabletData>().pressure);
}

// Runs the path from SDL's own event queue to the post queue without a window. Four SDL events
// become five posted ones, because the text holds two characters.
TEST_F(EventOsTest, PumpsSdlEventsHeadless) {
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_EVENTS));
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&event);
    // SDL_Event is a union and SDL_PushEvent copies it, so one variable serves for all four
    // events; clearing it removes what the previous one left.
    event = {};
    event.type = SDL_TEXTINPUT;
    // Three bytes of UTF-8 but two characters: C3 A9 decodes to (3 << 6) | 0x29 = 0xE9.
    strcpy(event.text.text, "h\xC3\xA9");
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_RIGHT;
    event.button.x = 100;
    // The bottom edge of the client, so the expected y is 1 - 100/100 = 0.
    event.button.y = 100;
    SDL_PushEvent(&event);
    event = {};
    // The quit goes last because posting EVENT_QUIT closes the queue, and it refuses whatever is
    // posted afterwards.
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
    EventPumpOs(&m_queue);
    std::vector<Posted> got = Drain(&m_queue);
    // Done ahead of the ASSERT below, which would return from the test with the subsystem still
    // running.
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    ASSERT_EQ((std::vector<uint32_t>{20, 3, 3, 24, EVENT_QUIT}), Ids(got));
    EXPECT_EQ(uint32_t{INPUT_KEY_A}, got[0].As<EventKeyData>().code);
    EXPECT_EQ(uint32_t{'h'}, got[1].As<EventKeyData>().code);
    EXPECT_EQ(0xE9u, got[2].As<EventKeyData>().code);
    EXPECT_EQ(uint32_t{INPUT_BUTTON_RIGHT}, static_cast<uint32_t>(got[3].As<EventMouseData>().button));
    EXPECT_FLOAT_NEAR(0.0f, got[3].As<EventMouseData>().y);
}

// The records name a pad's slot: two of SDL's virtual pads, opened by the
// devices' enumeration, hold slots 0 and 1.
TEST_F(EventOsTest, SdlPadRecordsCarryPreviousValuesAndHatAngles) {
    // The last argument, 0, keeps a driver already set in the environment; otherwise the offscreen
    // one lets video start without a display.
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    InputDevicesStart(5);
    SDL_JoystickID pads[2] = {-1, -1};
    for (SDL_JoystickID& pad : pads) {
        // Attaching returns a device index, but SDL's joystick events name a pad by its instance
        // id, so the index is converted at once. Each pad has 6 axes, 4 buttons and 2 hats.
        pad = SDL_JoystickGetDeviceInstanceID(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 4, 2));
        ASSERT_GE(pad, 0) << SDL_GetError();
    }
    InputDevicesEnumerate();
    ASSERT_EQ(1, InputJoyPadSlot(pads[1]));
    SDL_Event event = {};
    InputRecord records[4];
    event.type = SDL_JOYAXISMOTION;
    event.jaxis.which = pads[1];
    event.jaxis.axis = 2;
    event.jaxis.value = 20000;
    ASSERT_EQ(1u, EventOsRecordsFromSdl(event, records, 4));
    EXPECT_EQ(INPUT_EVENT_PAD_AXIS, records[0].type);
    EXPECT_EQ(20000, records[0].x);
    EXPECT_EQ(0, records[0].y);
    event.jaxis.value = -5;
    // The conversion remembers the last value of the axis: the first record goes from 0 to 20000,
    // this one from 20000 to -5. An SDL event holds the new value alone, so the previous one has
    // to come from there.
    EventOsRecordsFromSdl(event, records, 4);
    EXPECT_EQ(-5, records[0].x);
    EXPECT_EQ(20000, records[0].y);
    event = {};
    event.type = SDL_JOYHATMOTION;
    event.jhat.which = pads[0];
    // Hat 1 becomes 8 + 1 = 9 in the record's b. Up-left is 315 degrees, thus 31500, and the
    // previous position is the centre since the hat has not moved before.
    event.jhat.hat = 1;
    event.jhat.value = SDL_HAT_LEFTUP;
    ASSERT_EQ(1u, EventOsRecordsFromSdl(event, records, 4));
    EXPECT_EQ(31500, records[0].x);
    EXPECT_EQ(0xffff, records[0].y);
    EXPECT_EQ(9u, records[0].b);
    // Up-left presses up (16) then left (19) of hat 1, in bit order 1, 4, 2, 8.
    EventTranslateInput(records[0], &m_queue);
    std::vector<Posted> got = Drain(&m_queue);
    ASSERT_EQ((std::vector<uint32_t>{37, 37}), Ids(got));
    EXPECT_EQ(16u, got[0].As<EventPadData>().id);
    EXPECT_EQ(19u, got[1].As<EventPadData>().id);
    // A pad the devices do not hold makes no record.
    event.jhat.which = pads[1] + 1;
    EXPECT_EQ(0u, EventOsRecordsFromSdl(event, records, 4));
    // The devices go first, while the SDL subsystem whose pads they opened is still running.
    InputDevicesShutdown();
    InputDevicesStopTimer();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Each listed type has to post exactly one event, and its size has to agree with s_sizeof, the
// table of event sizes by id.
TEST_F(EventOsTest, NotificationRecordsAndIgnoredTypes) {
    const struct {
        uint32_t type;
        uint32_t id;
        uint32_t bytes;
    } cases[] = {{2, 8, 0}, {3, 9, 0}, {6, 11, 0}, {10, 16, 0}, {7, 13, 16}, {8, 14, 12}, {11, 17, 12},
                 {15, 22, 0}, {17, 25, 0}, {25, 31, 0}, {22, 29, 8}, {23, 0, 4}};
    for (const auto& row : cases) {
        // 65 is a printable character on purpose: the row that yields event 13 would post nothing
        // for a control character.
        EventTranslateInput(Rec(row.type, 3, 4, 65, 66), &m_queue);
        std::vector<Posted> got = Drain(&m_queue);
        ASSERT_EQ(1u, got.size()) << row.type;
        EXPECT_EQ(row.id, got[0].id) << row.type;
        EXPECT_EQ(row.bytes, got[0].data.size()) << row.type;
        EXPECT_EQ(s_sizeof[row.id], row.bytes) << row.type;
    }
    // Here a and b are the layout pair. It shows in EventGetLayout once the drain has handed event
    // 14 to the mirror.
    EventTranslateInput(Rec(8, 1, 0, 2, 3), &m_queue);
    Drain(&m_queue);
    uint32_t first, second;
    EventGetLayout(&first, &second);
    EXPECT_EQ(2u, first);
    EXPECT_EQ(3u, second);
    for (uint32_t type : {1u, 27u, 33u, 34u, 99u})
        EventTranslateInput(Rec(type), &m_queue);
    // 31 and 127 are the control characters on either side of printable ASCII. Both character
    // types drop them, as the checks below repeat for INPUT_EVENT_IME_CHAR.
    EventTranslateInput(Rec(INPUT_EVENT_CHAR, 0, 0, 31), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_CHAR, 0, 0, 127), &m_queue);
    EXPECT_TRUE(EventQueueIsEmpty(&m_queue));
    // The lowest printable character is the space, for both kinds.
    EventTranslateInput(Rec(INPUT_EVENT_CHAR, 0, 0, 32), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_IME_CHAR, 0, 0, 31), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_IME_CHAR, 0, 0, 127), &m_queue);
    EventTranslateInput(Rec(INPUT_EVENT_IME_CHAR, 0, 0, 32), &m_queue);
    EXPECT_EQ((std::vector<uint32_t>{3, 13}), Ids(Drain(&m_queue)));
}

// Input-method blocks become the event data (the head, then the text) and
// are freed by the translation; the sanitizers see a leak or double free.
TEST_F(EventOsTest, InputMethodBlocksBecomeEventData) {
    SDL_Event edit = {};
    edit.type = SDL_TEXTEDITING;
    // Three characters in four bytes of UTF-8. As UTF-16 with a terminator they take 8 bytes, the
    // text size checked below.
    strcpy(edit.edit.text, "ab\xC3\xA9");  // "abé"
    edit.edit.start = 2;
    InputRecord records[4];
    ASSERT_EQ(1u, EventOsRecordsFromSdl(edit, records, 4));
    ASSERT_EQ(uint32_t{INPUT_EVENT_COMPOSITION}, records[0].type);
    EventTranslateInput(records[0], &m_queue);

    uint32_t* candidates = InputBlockAlloc(INPUT_CANDIDATE_HEAD_WORDS, 6);
    // The last word of the head holds the byte count of the text behind it: three UTF-16 units, 6
    // bytes, without a terminator.
    candidates[INPUT_CANDIDATE_HEAD_WORDS - 1] = 6;
    memcpy(candidates + INPUT_CANDIDATE_HEAD_WORDS, u"xyz", 6);
    InputRecord open = Rec(INPUT_EVENT_CANDIDATE_OPEN);
    // The block travels as an integer in c. Translating the record hands the block over, so the
    // test must neither free it nor translate the same record twice.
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
    // Nine words, 36 bytes, stand before the text, which is why the comparison below starts at
    // head + 9.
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
    // The second conversion has allocated a new block, so records[0] can be translated again
    // although its first block is gone.
    EventTranslateInput(records[0], &m_queue);
    const std::vector<Posted> ended = Drain(&m_queue);
    ASSERT_EQ(1u, ended.size());
    EXPECT_EQ(0u, reinterpret_cast<const uint32_t*>(ended[0].data.data())[INPUT_COMPOSITION_COMPOSING]);
}

// The translation does not time clicks itself: b of the button-down record says that it is a
// double click, and bit 0 of the event's zero field passes that on.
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
    // The pair is readable at once; no event is posted or drained in between.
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
    // Letter keys are taken to run on from INPUT_KEY_A as in the alphabet: D is 3 and L is 11
    // places after it.
    const uint32_t chord[] = {INPUT_KEY_A + ('D' - 'A'), INPUT_KEY_A + ('L' - 'A'), INPUT_KEY_ALT, INPUT_KEY_SHIFT,
                              INPUT_KEY_CTRL};
    for (uint32_t key : chord)
        EventTranslateInput(Rec(INPUT_EVENT_KEY_DOWN, 0, 0, key, 1), &m_queue);
    // Asked without a drain, so the mirror has not seen these keys yet: the chord follows the
    // translation and answers while the events still wait in the queue.
    EXPECT_EQ(1, EventThreadReportChordHeld());
    // Each key let go alone breaks it.
    for (uint32_t released : chord) {
        EventTranslateInput(Rec(INPUT_EVENT_KEY_UP, 0, 0, released, 0xC0000001u), &m_queue);
        EXPECT_EQ(0, EventThreadReportChordHeld()) << released;
        // Pressed again so that the next pass starts from all five keys and tests the absence of
        // one alone.
        EventTranslateInput(Rec(INPUT_EVENT_KEY_DOWN, 0, 0, released, 1), &m_queue);
        EXPECT_EQ(1, EventThreadReportChordHeld()) << released;
    }
    // Deactivation lets go of the held keys, so it has to break the chord as well.
    EventTranslateInput(Rec(INPUT_EVENT_ACTIVATE, 0, 0, 0), &m_queue);
    EXPECT_EQ(0, EventThreadReportChordHeld());
    Drain(&m_queue);
}

}  // namespace
