/*
 * Drives the frame message system with procs that log what they receive, then compares order,
 * results and header fields with exact expectations. Handlers installed on a numbered proc answer
 * a message or act inside it, so creating, destroying, registering and sending are also tried
 * while a delivery is still running. The fixture pairs the recording procs with a harness that
 * keeps the frame system up; the proc log is shared state, which the tests narrow with a watch
 * list or clear between steps. Plain tests build the same pair by hand where class teardown or a
 * fatal check has to be seen. Constants and record layouts are pinned first, since the later
 * expectations spell out codes and flag values as numbers.
 */
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

using FrTest::CHarness;
using FrTest::CProcs;

namespace {

class FrameMsgTest : public testing::Test {
protected:
    // Declared before ui, so it is destroyed after it. Tearing the harness down still sends
    // destroy and class end messages to these procs, and their handlers and log must be alive for
    // that.
    CProcs procs;
    CHarness ui;

    // Takes the proc first and leaves the rest optional, whereas FrameCreate takes parent, styles,
    // code, proc and create parameter. The create parameter is fixed at 0, so tests that look at
    // it call FrameCreate themselves.
    FrameId Create(uint32_t proc, FrameId parent = 0, int32_t code = 1, uint32_t styles = 0) {
        return FrameCreate(parent, styles, code, CProcs::Proc(proc), 0);
    }
};

}  // namespace

TEST(FrameContracts, CodesBitsAndRecordLayoutsArePinned) {
    // The order of the rows matters: the loop below expects row i to hold code i + 1, so a new
    // code belongs at the end, with FRAME_MSG_EX moved up behind it.
    const std::pair<uint32_t, uint32_t> codes[] = {
        {FRAME_MSG_CONTENT_PIECE, 1},   {FRAME_MSG_POPUP_ACTIVE, 2},  {FRAME_MSG_CHAR, 3},
        {FRAME_MSG_CLASS_INFO, 4},      {FRAME_MSG_CLASS_START, 5},   {FRAME_MSG_CLASS_END, 6},
        {FRAME_MSG_CLOSE_QUERY, 7},     {FRAME_MSG_BUILD_CONTENT, 8}, {FRAME_MSG_VIEWPORT, 9},
        {FRAME_MSG_CREATE, 10},         {FRAME_MSG_CREATED, 11},      {FRAME_MSG_DESTROY, 12},
        {FRAME_MSG_ENABLED, 13},        {FRAME_MSG_GAMEPAD_DOWN, 14}, {FRAME_MSG_GAMEPAD_UP, 15},
        {FRAME_MSG_GET_OBJECT, 16},     {FRAME_MSG_HIT_TEST, 17},     {FRAME_MSG_IME_CANDIDATES_CHANGED, 18},
        {FRAME_MSG_IME_CANDIDATES_CLOSED, 19}, {FRAME_MSG_IME_CANDIDATES_OPENED, 20}, {FRAME_MSG_IME_STATE, 21},
        {FRAME_MSG_IME_READING, 22},    {FRAME_MSG_IME_READING_END, 23}, {FRAME_MSG_IME_SELECTION, 24},
        {FRAME_MSG_IME_COMPOSITION, 25}, {FRAME_MSG_KEY_DOWN, 26},    {FRAME_MSG_FOCUS, 27},
        {FRAME_MSG_KEY_UP, 28},         {FRAME_MSG_OPACITY, 29},      {FRAME_MSG_MOUSE_DOWN, 30},
        {FRAME_MSG_MOUSE_OVER, 31},     {FRAME_MSG_DRAG_STATE, 32},   {FRAME_MSG_DRAG_FEEDBACK, 33},
        {FRAME_MSG_DRAG_END, 34},       {FRAME_MSG_DRAG_ACCEPT_CHANGED, 35}, {FRAME_MSG_DROP, 36},
        {FRAME_MSG_DRAG_OVER, 37},      {FRAME_MSG_DRAG_QUERY, 38},   {FRAME_MSG_TRACK_ELEMENT, 39},
        {FRAME_MSG_CURSOR_DEPTH, 40},   {FRAME_MSG_MOUSE_MOVE, 41},   {FRAME_MSG_MOUSE_RELATIVE, 42},
        {FRAME_MSG_MOUSE_UP, 43},       {FRAME_MSG_MOUSE_WHEEL, 44},  {FRAME_MSG_CHILD_NOTIFY, 45},
        {FRAME_MSG_NOTIFY_SENT, 46},    {FRAME_MSG_CONSTRAIN_RECT, 47}, {FRAME_MSG_RECT_CHANGED, 48},
        {FRAME_MSG_SET_NOTIFY, 49},     {FRAME_MSG_SHOWN, 50},        {FRAME_MSG_LAYOUT, 51},
        {FRAME_MSG_NATIVE_SIZE, 52},    {FRAME_MSG_TEXT, 53},         {FRAME_MSG_TIMER, 54},
        {FRAME_MSG_MOVE_START, 55},     {FRAME_MSG_MOVE_END, 56},     {FRAME_MSG_SIZE_START, 57},
        {FRAME_MSG_SIZE_END, 58},       {FRAME_MSG_SIZE_QUERY, 59},   {FRAME_MSG_VISIBLE, 60},
        {FRAME_MSG_ADVANCE, 61},        {FRAME_MSG_CURSOR_SHOWN, 62}, {FRAME_MSG_GAMEPAD_ACTIVE, 63},
        {FRAME_MSG_GAMEPAD_STICK, 64},  {FRAME_MSG_IME_LANGUAGE, 65}, {FRAME_MSG_KEY_REMAP, 66},
        {FRAME_MSG_TEXT_RELOAD, 67},    {FRAME_MSG_MOUSE_INPUT, 68},  {FRAME_MSG_HOVER_CHANGED, 69},
        {FRAME_MSG_RENDERED, 70},       {FRAME_MSG_EX, 71},
    };
    for (uint32_t i = 0; i < std::size(codes); ++i) {
        EXPECT_EQ(codes[i].second, codes[i].first);
        EXPECT_EQ(i + 1, codes[i].first) << "codes run 1 to 71 without a gap";
    }
    // Notification ids below 3 belong to the frame system. FrameNotifyParent refuses them, as the
    // last death test shows, so callers' own ids start here.
    EXPECT_EQ(3u, FRAME_NOTIFY_EX);
    EXPECT_EQ(0x100u, FRAME_STYLE_EX);
    // Listed in bit order, from 1 << 0 to 1 << 7. FRAME_STYLE_EX, 0x100, is therefore the first
    // bit above them.
    const uint32_t styles[] = {FRAME_STYLE_EPHEMERAL, FRAME_STYLE_MODAL,          FRAME_STYLE_POPUP,
                               FRAME_STYLE_FILL_PARENT, FRAME_STYLE_PARENT_LAYOUT, FRAME_STYLE_PARENT_SIZE,
                               FRAME_STYLE_TIP,       FRAME_STYLE_NOTIFY_PARAM};
    for (uint32_t i = 0; i < std::size(styles); ++i)
        EXPECT_EQ(1u << i, styles[i]);
    // The place in this list is the bit number, so FRAME_STATE_CLIP_CHILDREN is bit 0 and
    // FRAME_STATE_TRANSPARENT is bit 17.
    const uint32_t states[] = {
        FRAME_STATE_CLIP_CHILDREN, FRAME_STATE_CLIPPED_OUT, FRAME_STATE_CREATED,    FRAME_STATE_DESTROYING,
        FRAME_STATE_DISABLED,      FRAME_STATE_FOCUS,       FRAME_STATE_MOUSE_OVER, FRAME_STATE_DRAG_OVER,
        FRAME_STATE_TEXT,          FRAME_STATE_HIDDEN,      FRAME_STATE_OWN_OPACITY, FRAME_STATE_OWN_BATCH,
        FRAME_STATE_PLACED,        FRAME_STATE_LAYOUT_DIRTY, FRAME_STATE_INPUT_GATED, FRAME_STATE_MOVING,
        FRAME_STATE_SIZING,        FRAME_STATE_TRANSPARENT};
    for (uint32_t i = 0; i < std::size(states); ++i)
        EXPECT_EQ(1u << i, states[i]);
    // 0x4100 is bits 14 and 8 of the list above: a new frame starts with FRAME_STATE_INPUT_GATED
    // and FRAME_STATE_TEXT.
    EXPECT_EQ(0x4100u, FRAME_STATE_INITIAL);
    // 0x20202 is bits 17, 9 and 1: FRAME_STATE_TRANSPARENT, FRAME_STATE_HIDDEN and
    // FRAME_STATE_CLIPPED_OUT. One of the three is enough to make the masked value nonzero.
    EXPECT_EQ(0x20202u, FRAME_STATE_HIDE_MASK);
    // The top bit, so it can be combined with flags a class is given, such as the 5 and 0x30 used
    // further down, without touching them.
    EXPECT_EQ(0x80000000u, CLASS_FLAG_DISPATCHABLE);
    const int32_t relations[] = {FRAME_REL_FIRST_DEPTH, FRAME_REL_FIRST_CREATED, FRAME_REL_NEXT_DEPTH,
                                 FRAME_REL_LAST_CREATED, FRAME_REL_PREV_DEPTH, FRAME_REL_NEXT_CREATED,
                                 FRAME_REL_PREV_CREATED, FRAME_REL_LAST_DEPTH};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(i, relations[i]);

    // The header: frame id, code, slot address, styles, class flags, index.
    EXPECT_EQ(0u, offsetof(FrameMsgHdr, frameId));
    // From here only the order of the fields is checked, because param is a pointer and the
    // offsets behind it depend on the pointer size.
    EXPECT_LT(offsetof(FrameMsgHdr, frameId), offsetof(FrameMsgHdr, msgId));
    EXPECT_LT(offsetof(FrameMsgHdr, msgId), offsetof(FrameMsgHdr, param));
    EXPECT_LT(offsetof(FrameMsgHdr, param), offsetof(FrameMsgHdr, styles));
    EXPECT_LT(offsetof(FrameMsgHdr, styles), offsetof(FrameMsgHdr, procFlags));
    EXPECT_LT(offsetof(FrameMsgHdr, procFlags), offsetof(FrameMsgHdr, reserved));
    EXPECT_LT(offsetof(FrameClassInfo, parentId), offsetof(FrameClassInfo, styles));
    EXPECT_LT(offsetof(FrameClassInfo, styles), offsetof(FrameClassInfo, createParam));
    EXPECT_LT(offsetof(FrameClassInfo, createParam), offsetof(FrameClassInfo, baseProc));
    EXPECT_LT(offsetof(FrameClassInfo, baseProc), offsetof(FrameClassInfo, baseFlags));
    EXPECT_LT(offsetof(FrameClassInfo, baseFlags), offsetof(FrameClassInfo, baseParam));
    // Exact offsets work for this record: four 32-bit fields fill bytes 0 to 15, and data at 16 is
    // aligned for 4-byte and 8-byte pointers alike.
    EXPECT_EQ(0u, offsetof(FrameNotifyRec, childId));
    EXPECT_EQ(4u, offsetof(FrameNotifyRec, childCode));
    EXPECT_EQ(8u, offsetof(FrameNotifyRec, notifyId));
    EXPECT_EQ(12u, offsetof(FrameNotifyRec, value));
    EXPECT_EQ(16u, offsetof(FrameNotifyRec, data));
}

TEST_F(FrameMsgTest, ChainIsBuiltFromClassInfoAndCreatedBaseFirst) {
    // Proc 0 is the most derived; it names proc 1 as its base with class
    // flags 5 and its own create parameter for it.
    procs.SetBase(0, 1, 5);
    // Its address is what counts. Proc 0 names a base but no parameter for it, so the base should
    // be handed the parameter given to FrameCreate.
    int createParam = 0;
    FrameId seenDuringBaseCreate = 0;
    int* baseParam = nullptr;
    bool createdDuringCreate = true;
    // A create message passes the address of a FrameParam, not the parameter itself, which is why
    // p1 is unwrapped twice.
    procs.On(1, FRAME_MSG_CREATE, [&](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        baseParam = p1.As<FrameParam>()->As<int>();
        // The frame counts as created only once every class has made itself.
        createdDuringCreate = (FrameGetState(hdr.frameId) & FRAME_STATE_CREATED) != 0;
        // A message sent while the base creates reaches the base only.
        FrameSendMsg(hdr.frameId, FRAME_MSG_EX + 1, 0, 0);
        seenDuringBaseCreate = hdr.frameId;
        return 0;
    });
    const FrameId id = FrameCreate(0, 0, 1, CProcs::Proc(0), &createParam);
    ASSERT_TRUE(FrameIsValid(id));
    EXPECT_EQ(id, seenDuringBaseCreate);
    EXPECT_EQ(&createParam, baseParam);
    EXPECT_FALSE(createdDuringCreate);
    EXPECT_TRUE(FrameGetState(id) & FRAME_STATE_CREATED);
    // Each log entry becomes proc:code:flags:index. The index is the place in the chain counted
    // from the base, so here proc 1 is 0 and proc 0 is 1.
    std::vector<std::string> lines;
    for (const CProcs::Entry& e : procs.m_log)
        lines.push_back(std::to_string(e.proc) + ":" + std::to_string(e.hdr.msgId) + ":" +
                        std::to_string(e.hdr.procFlags) + ":" + std::to_string(e.hdr.reserved));
    const std::string D = std::to_string(CLASS_FLAG_DISPATCHABLE);
    const std::string D5 = std::to_string(CLASS_FLAG_DISPATCHABLE | 5);
    // Class start and info run from the derived proc down to its base, creates run from the base
    // up, and the created message goes top first. The base's create header shows plain 5, yet the
    // message sent from inside that create already shows 5 with the dispatchable bit. Both creates
    // carry index 0, although proc 0 sits at 1.
    const std::vector<std::string> expected = {"0:5:0:0", "0:4:0:0", "1:5:0:0", "1:4:0:0",
                                               "1:10:5:0", "1:" + std::to_string(FRAME_MSG_EX + 1) + ":" + D5 + ":0",
                                               "0:10:0:0", "0:11:" + D + ":1", "1:11:" + D5 + ":0"};
    EXPECT_EQ(expected, lines);
    EXPECT_TRUE(FrameHasClass(id, CProcs::Proc(1)));
    EXPECT_FALSE(FrameHasClass(id, CProcs::Proc(2)));

    // A second frame of the same classes gets no class start.
    procs.m_log.clear();
    // The first frame is still alive and keeps both classes started, so no start message is due.
    FrameCreate(0, 0, 2, CProcs::Proc(0), 0);
    EXPECT_EQ(0u, procs.Count(0, FRAME_MSG_CLASS_START) + procs.Count(1, FRAME_MSG_CLASS_START));
}

TEST_F(FrameMsgTest, ResultsAndDefaultProcessing) {
    // A one-entry chain: FrameDefProc from its proc reaches nothing.
    procs.On(0, FRAME_MSG_EX, [](const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        // The sole entry has index 0 and nothing lies below it, so default processing answers 0
        // instead of failing.
        EXPECT_EQ(0, FrameDefProc(hdr, p1, p2));
        return 7;
    });
    const FrameId id = Create(0);
    EXPECT_EQ(7, FrameSendMsg(id, FRAME_MSG_EX, 0, 0));
    // Asking for all bits returns the frame's whole style word. The frame was created with styles
    // 0, yet FRAME_STYLE_FILL_PARENT is set, and nothing else is.
    EXPECT_EQ(FRAME_STYLE_FILL_PARENT, FrameTestStyles(id, ~0u));

    // A proc hooked on afterwards becomes the top proc and passes down.
    procs.On(2, FRAME_MSG_EX, [](const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        return 100 + FrameDefProc(hdr, p1, p2);
    });
    // The result is the new entry's index in the chain: proc 0 holds 0, so this one gets 1. The
    // send below then gives 100 from the new top proc plus 7 from proc 0.
    EXPECT_EQ(1u, FrameAddClass(id, CProcs::Proc(2), 0x30));
    EXPECT_EQ(1u, procs.Count(2, FRAME_MSG_CREATE));
    EXPECT_EQ(107, FrameSendMsg(id, FRAME_MSG_EX, 0, 0));
}

// A chain that grows past what a frame holds in itself still reaches every
// proc, top first, each with the param it keeps from its create.
TEST_F(FrameMsgTest, ALongChainReachesEveryProcWithItsOwnParam) {
    // Static, so that the addresses kept in the param slots stay good for as long as the frame can
    // use them. Seven of the eight are used.
    static int32_t marks[8];
    int32_t next = 0;
    // Stores a different address in the slot of each added entry. The marks come out as 2, 3, 4
    // and so on up to 8, in the order the entries are added.
    procs.On(1, FRAME_MSG_CREATE, [&next](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
        marks[next] = next + 2;
        *hdr.param = &marks[next++];
        return 0;
    });
    procs.On(0, FRAME_MSG_EX, [](const FrameMsgHdr&, FrameParam, FrameParam) { return 1; });
    // Takes the answer from below, shifts it one decimal digit and appends this entry's own mark.
    // The result therefore spells out the chain from the base up, and a swapped slot or a skipped
    // entry changes a digit.
    procs.On(1, FRAME_MSG_EX, [](const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        return FrameDefProc(hdr, p1, p2) * 10 + *static_cast<const int32_t*>(*hdr.param);
    });
    const FrameId id = Create(0);
    int32_t expected = 1;
    // Sending after every single addition checks the slots right at the step where the chain's
    // storage grows, not just at the end. Expected runs 12, 123, 1234 up to 12345678, which still
    // fits an int32_t.
    for (uint32_t added = 1; added <= 7; ++added) {
        // The same proc may be added repeatedly. Each call makes an entry of its own with the next
        // index and its own param.
        EXPECT_EQ(added, FrameAddClass(id, CProcs::Proc(1), 0));
        expected = expected * 10 + static_cast<int32_t>(added) + 1;
        EXPECT_EQ(expected, FrameSendMsg(id, FRAME_MSG_EX, 0, 0)) << added;
    }
    EXPECT_TRUE(FrameHasClass(id, CProcs::Proc(1)));
    procs.Watch({FRAME_MSG_DESTROY});
    FrameDestroy(id);
    // Destroy is counted per entry, not per distinct proc: seven for proc 1, one for proc 0.
    EXPECT_EQ(7u, procs.Count(1, FRAME_MSG_DESTROY));
    EXPECT_EQ(1u, procs.Count(0, FRAME_MSG_DESTROY));
}

TEST_F(FrameMsgTest, ChildrenCreatedInCreateAreAnnouncedBeforeTheParent) {
    // Both children go through their whole creation inside this handler, while the parent is still
    // creating. Their created messages are therefore out before the parent's can be sent.
    procs.On(0, FRAME_MSG_CREATE, [this](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
        Create(1, hdr.frameId, 1);
        Create(1, hdr.frameId, 2);
        return 0;
    });
    procs.Watch({FRAME_MSG_CREATED});
    const FrameId parent = Create(0);
    // Children are looked up by the code they were created with, 1 and 2 here.
    const FrameId first = FrameGetChild(parent, 1);
    const FrameId second = FrameGetChild(parent, 2);
    const std::vector<std::string> expected = {"1:" + std::to_string(first) + ":11",
                                               "1:" + std::to_string(second) + ":11",
                                               "0:" + std::to_string(parent) + ":11"};
    EXPECT_EQ(expected, procs.Lines());
}

TEST_F(FrameMsgTest, DestroyTakesChildrenLastCreatedFirstAndReleasesIdsAtTheNextAdvance) {
    const FrameId parent = Create(0);
    const FrameId first = Create(1, parent, 1);
    const FrameId second = Create(1, parent, 2);
    std::vector<FrameId> notified;
    // Runs while the parent is already being destroyed: its destroying state is set before the
    // children are taken, and it can still receive their notifications.
    procs.On(0, FRAME_MSG_CHILD_NOTIFY, [&](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        const FrameNotifyRec* rec = p1.As<FrameNotifyRec>();
        EXPECT_EQ(FRAME_NOTIFY_DESTROYED, rec->notifyId);
        EXPECT_TRUE(FrameIsDestroying(hdr.frameId));
        notified.push_back(rec->childId);
        return 0;
    });
    procs.Watch({FRAME_MSG_DESTROY});
    FrameDestroy(parent);
    // The parent hears of second before first, and its own destroy message comes after both of
    // theirs.
    EXPECT_EQ((std::vector<FrameId>{second, first}), notified);
    const std::vector<std::string> destroys = {"1:" + std::to_string(second) + ":12",
                                               "1:" + std::to_string(first) + ":12",
                                               "0:" + std::to_string(parent) + ":12"};
    EXPECT_EQ(destroys, procs.Lines());
    for (FrameId id : {parent, first, second})
        EXPECT_FALSE(FrameIsValid(id));

    // Within this advance the ids stay retired; from the next one the most
    // recently released comes back first.
    const FrameId fresh = Create(2);
    EXPECT_NE(parent, fresh);
    EXPECT_NE(first, fresh);
    EXPECT_NE(second, fresh);
    ui.Advance();
    // The parent was destroyed after both children, so its id is the most recently released and is
    // handed out first.
    EXPECT_EQ(parent, Create(2));
    FrameDestroy(parent);  // a stale id is not an error
}

TEST(FrameClasses, LastFrameEndsEveryClassAndTheNextStartsThemAgain) {
    CProcs procs;
    {
        // The inner scope ends the harness while procs stays alive to log the class end messages.
        // Two of the frames share proc 1, which still gets just one class end.
        CHarness ui;
        FrameCreate(0, 0, 1, CProcs::Proc(0), 0);
        FrameCreate(0, 0, 2, CProcs::Proc(1), 0);
        FrameCreate(0, 0, 3, CProcs::Proc(1), 0);
    }
    EXPECT_EQ(1u, procs.Count(0, FRAME_MSG_CLASS_END));
    EXPECT_EQ(1u, procs.Count(1, FRAME_MSG_CLASS_END));
    procs.m_log.clear();
    CHarness ui;
    FrameCreate(0, 0, 1, CProcs::Proc(1), 0);
    // Ending a class forgets that it was started, so a new harness has to start it again for its
    // first frame.
    EXPECT_EQ(1u, procs.Count(1, FRAME_MSG_CLASS_START));
}

TEST_F(FrameMsgTest, BroadcastsReachEachRegistrationOnceInOrder) {
    const FrameId a = Create(0, 0, 1);
    const FrameId b = Create(1, 0, 2);
    const FrameId c = Create(2, 0, 3);
    FrameRegisterMsg(a, FRAME_MSG_TEXT_RELOAD);
    // A repeated registration is taken once: a shows up a single time in the lines below. Frame c
    // did not register and is absent.
    FrameRegisterMsg(a, FRAME_MSG_TEXT_RELOAD);
    FrameRegisterMsg(b, FRAME_MSG_TEXT_RELOAD);
    procs.Watch({FRAME_MSG_TEXT_RELOAD});
    FrameReloadText();
    EXPECT_EQ((std::vector<std::string>{"0:" + std::to_string(a) + ":67", "1:" + std::to_string(b) + ":67"}),
              procs.Lines());

    // a unregisters b, which is still pending, and registers c: neither is
    // reached by this broadcast; c is by the next.
    const uint32_t code = FRAME_MSG_EX + 9;
    FrameRegisterMsg(a, code);
    FrameRegisterMsg(b, code);
    procs.On(0, code, [&](const FrameMsgHdr&, FrameParam, FrameParam) {
        // The handler also runs in the last broadcast, after c has been destroyed. The check keeps
        // it from registering a frame that is gone.
        if (FrameIsValid(c)) {
            FrameUnregisterMsg(b, code);
            FrameRegisterMsg(c, code);
        }
        return 0;
    });
    procs.Watch({code});
    FrameBroadcastMsg(code, 0, 0);
    // One entry, for a alone. This counts on Watch having dropped the two lines logged for the
    // earlier broadcast.
    EXPECT_EQ(1u, procs.m_log.size());
    FrameBroadcastMsg(code, 0, 0);
    // In the second broadcast a tries to register c again, which must not add another delivery: c
    // is reached once.
    EXPECT_EQ(1u, procs.Count(2, code));

    // A destroyed frame's registrations go with it.
    FrameDestroy(c);
    procs.m_log.clear();
    FrameBroadcastMsg(code, 0, 0);
    EXPECT_EQ(1u, procs.m_log.size());
}

TEST_F(FrameMsgTest, NotificationsReachTheChildFirstAndMayEndThere) {
    const FrameId parent = Create(0);
    const FrameId child = Create(1, parent, 7);
    // What the parent returns becomes the result of FrameNotifyParent, so the value 21 comes back
    // as 42.
    procs.On(0, FRAME_MSG_CHILD_NOTIFY, [&](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        const FrameNotifyRec* rec = p1.As<FrameNotifyRec>();
        EXPECT_EQ(child, rec->childId);
        EXPECT_EQ(7, rec->childCode);
        return static_cast<int32_t>(rec->value * 2);
    });
    EXPECT_EQ(42, FrameNotifyParent(child, FRAME_NOTIFY_EX, 21, nullptr));

    // Swallowed by the child.
    procs.On(1, FRAME_MSG_NOTIFY_SENT, [](const FrameMsgHdr&, FrameParam, FrameParam p2) {
        *p2.As<uint32_t>() = 1;
        return 0;
    });
    EXPECT_EQ(0, FrameNotifyParent(child, FRAME_NOTIFY_EX, 21, nullptr));

    // A child destroyed by its own message 46 sends nothing to the parent.
    procs.On(1, FRAME_MSG_NOTIFY_SENT, [](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
        FrameDestroy(hdr.frameId);
        return 0;
    });
    procs.m_log.clear();
    EXPECT_EQ(0, FrameNotifyParent(child, FRAME_NOTIFY_EX + 1, 0, nullptr));
    EXPECT_FALSE(FrameIsValid(child));
    // The parent may well have received a child notification here, since destroying the child
    // sends one with FRAME_NOTIFY_DESTROYED. So the loop looks at the id and rules out just the
    // one that was being sent.
    for (const CProcs::Entry& e : procs.m_log) {
        if (e.hdr.msgId == FRAME_MSG_CHILD_NOTIFY) {
            EXPECT_NE(FRAME_NOTIFY_EX + 1, e.notify.notifyId);
        }
    }
}

TEST_F(FrameMsgTest, CloseAsksTheFrameThenItsParent) {
    // Message 7 destroys the frame: gone, and no close notification.
    const FrameId a = Create(1);
    procs.On(1, FRAME_MSG_CLOSE_QUERY, [](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
        FrameDestroy(hdr.frameId);
        return 0;
    });
    procs.Watch({FRAME_MSG_NOTIFY_SENT});
    // FrameClose answers 1 when the frame is gone afterwards, whoever destroyed it, and 0 when it
    // lives on.
    EXPECT_EQ(1, FrameClose(a));
    EXPECT_FALSE(FrameIsValid(a));
    ASSERT_EQ(1u, procs.m_log.size());  // the destroyed notification only
    EXPECT_EQ(FRAME_NOTIFY_DESTROYED, procs.m_log[0].notify.notifyId);

    // The parent owns its child's lifetime: it sets the handled word.
    const FrameId parent = Create(0);
    const FrameId child = Create(2, parent);
    procs.On(0, FRAME_MSG_CHILD_NOTIFY, [](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        const FrameNotifyRec* rec = p1.As<FrameNotifyRec>();
        // Other notifications arrive through the same message, FRAME_NOTIFY_DESTROYED among them.
        // The close request is the one whose data points to the handled word, so the id must be
        // checked before writing through it.
        if (rec->notifyId == FRAME_NOTIFY_CLOSE)
            *static_cast<uint32_t*>(rec->data) = 1;
        return 0;
    });
    EXPECT_EQ(0, FrameClose(child));
    EXPECT_TRUE(FrameIsValid(child));

    // Nobody objects: destroyed.
    const FrameId plain = Create(2);
    EXPECT_EQ(1, FrameClose(plain));
    EXPECT_FALSE(FrameIsValid(plain));
}

TEST_F(FrameMsgTest, StateAClassSetsWhileItCreatesOutlivesTheCreatedMark) {
    // A scrolling class clips its children from its create message on.
    procs.On(1, FRAME_MSG_CREATE, [](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
        FrameSetScrollOffset(hdr.frameId, {0.0f, 4.0f});
        return 0;
    });
    const FrameId id = Create(1);
    // Tests both bits at once: the created mark has to be added to the state as the creates left
    // it. Writing back a value read before them would lose the clip bit.
    EXPECT_EQ(FRAME_STATE_CLIP_CHILDREN | FRAME_STATE_CREATED,
              FrameGetState(id) & (FRAME_STATE_CLIP_CHILDREN | FRAME_STATE_CREATED));
}

TEST_F(FrameMsgTest, CloseStopsWhereTheWordIsSetOrTheFrameIsGone) {
    // The frame sets the word in its own query: it lives on, and its parent
    // never hears of the request.
    const FrameId parent = Create(0);
    const FrameId hides = Create(1, parent);
    procs.On(1, FRAME_MSG_CLOSE_QUERY, [](const FrameMsgHdr&, FrameParam, FrameParam p2) {
        *p2.As<uint32_t>() = 1;
        return 0;
    });
    // The parent's message is watched as well, so the single entry below proves that the parent
    // was not asked.
    procs.Watch({FRAME_MSG_CLOSE_QUERY, FRAME_MSG_CHILD_NOTIFY});
    EXPECT_EQ(0, FrameClose(hides));
    EXPECT_TRUE(FrameIsValid(hides));
    ASSERT_EQ(1u, procs.m_log.size());
    EXPECT_EQ(0u, procs.m_log[0].p1);
    // The first parameter is 0 and the second is the address of the word the handler sets.
    EXPECT_NE(0u, procs.m_log[0].p2);

    // The parent destroys the child in answer to the close request: gone,
    // and the request carried value 0 and the word.
    const FrameId owned = Create(2, parent);
    // Replaces the frame's answer by an action: the child is destroyed inside the request, before
    // FrameClose gets control back. The id check matters, because that destroy sends the parent
    // another notification through this same handler.
    procs.On(0, FRAME_MSG_CHILD_NOTIFY, [](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        const FrameNotifyRec* rec = p1.As<FrameNotifyRec>();
        if (rec->notifyId == FRAME_NOTIFY_CLOSE)
            FrameDestroy(rec->childId);
        return 0;
    });
    procs.Watch({FRAME_MSG_CHILD_NOTIFY});
    EXPECT_EQ(1, FrameClose(owned));
    EXPECT_FALSE(FrameIsValid(owned));
    // The log can hold more than one entry, as destroying the child notifies the parent too. The
    // close request came first, so entry 0 is the one to look at.
    ASSERT_FALSE(procs.m_log.empty());
    EXPECT_EQ(FRAME_NOTIFY_CLOSE, procs.m_log[0].notify.notifyId);
    EXPECT_EQ(0u, procs.m_log[0].notify.value);
    EXPECT_NE(nullptr, procs.m_log[0].notify.data);
}

TEST_F(FrameMsgTest, DestroysFromInsideDestroyMessagesRunOnce) {
    // The parent destroys the child again in answer to its notification 2.
    const FrameId parent = Create(0);
    const FrameId child = Create(1, parent);
    // Called in the middle of the child's destroy. The repeated FrameDestroy has to see that one
    // is already running and return without sending the messages again.
    procs.On(0, FRAME_MSG_CHILD_NOTIFY, [](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        FrameDestroy(p1.As<FrameNotifyRec>()->childId);
        return 0;
    });
    FrameDestroy(child);
    EXPECT_FALSE(FrameIsValid(child));
    EXPECT_EQ(1u, procs.CountFor(child, FRAME_MSG_DESTROY));

    // A child destroys its parent and itself from its own destroy message:
    // the parent goes once the running destroy is done, and every proc gets
    // its destroy once.
    const FrameId grand = Create(2, parent);
    procs.On(2, FRAME_MSG_DESTROY, [parent](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
        FrameDestroy(parent);
        FrameDestroy(hdr.frameId);
        // The parent's destroy is put off. Carrying it out at once would take down the child whose
        // destroy message is still being handled.
        EXPECT_TRUE(FrameIsValid(parent));
        return 0;
    });
    FrameDestroy(grand);
    EXPECT_FALSE(FrameIsValid(grand));
    EXPECT_FALSE(FrameIsValid(parent));
    EXPECT_EQ(1u, procs.CountFor(grand, FRAME_MSG_DESTROY));
    EXPECT_EQ(1u, procs.CountFor(parent, FRAME_MSG_DESTROY));
}

TEST_F(FrameMsgTest, VisibleGoesOutOnlyWhenTheOwnHideBitsCrossZero) {
    const FrameId id = Create(0);
    procs.Watch({FRAME_MSG_VISIBLE, FRAME_MSG_SHOWN});
    // The hide bits go 0x20000, 0x20200, 0x20000, 0 over these four calls. Message 60 goes out at
    // the first and last, where the value leaves or returns to zero; message 50 follows each
    // FrameShow regardless.
    FrameSetOpacity(id, 0.0f);  // transparent
    FrameShow(id, false);       // already masked: only message 50
    FrameShow(id, true);
    FrameSetOpacity(id, 1.0f);
    std::vector<std::string> seen;
    for (const CProcs::Entry& e : procs.m_log)
        seen.push_back(std::to_string(e.hdr.msgId) + "(" + std::to_string(e.p1) + ")");
    EXPECT_EQ((std::vector<std::string>{"60(0)", "50(0)", "50(1)", "60(1)"}), seen);
}

TEST_F(FrameMsgTest, HandlerReceiversShareTheBroadcast) {
    // Static, because the handlers are plain functions and cannot capture a local. It is cleared
    // at the start since it keeps its contents if the test runs again in the same process.
    static std::string s_log;
    s_log.clear();
    struct Handlers {
        static void First(uint32_t msgId, const void* param, void* user) {
            s_log += "1:" + std::to_string(*static_cast<const int*>(param)) + (user ? "u " : " ");
            // Leaving during a delivery, and taking the next receiver along.
            FrameUnregisterBroadcast(msgId, First, user);
            FrameUnregisterBroadcast(msgId, Second, nullptr);
        }
        static void Second(uint32_t, const void* param, void*) {
            s_log += "2:" + std::to_string(*static_cast<const int*>(param)) + " ";
        }
    };
    const uint32_t code = FRAME_MSG_EX + 0x40;
    int value = 7;
    const FrameId frame = Create(0);
    FrameRegisterBroadcast(code, Handlers::First, &value);
    FrameRegisterBroadcast(code, Handlers::First, &value);  // once only
    FrameRegisterMsg(frame, code);
    FrameRegisterBroadcast(code, Handlers::Second, nullptr);
    procs.Watch({code});
    // First runs and removes itself and Second, but the frame between them in the list still gets
    // its message. The second broadcast reaches the frame alone, which gives one handler entry and
    // two frame messages.
    FrameBroadcastMsg(code, &value, nullptr);
    FrameBroadcastMsg(code, &value, nullptr);
    EXPECT_EQ("1:7u ", s_log);
    EXPECT_EQ(2u, procs.Count(0, code));

    s_log.clear();
    FrameRegisterBroadcast(FRAME_MSG_KEY_REMAP, Handlers::Second, nullptr);
    uint32_t keys[FRAME_KEY_BINDINGS] = {};
    keys[0] = 0x51;
    // Setting the table broadcasts FRAME_MSG_KEY_REMAP with the table as parameter. Second reads
    // its first entry as an int, so 0x51 appears as 81.
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, keys);
    EXPECT_EQ(0x51u, FrameKeyGetRemapTable()[0]);
    EXPECT_EQ("2:81 ", s_log);
    // A handler belongs to no frame whose end would take the registration along, so it is removed
    // by hand.
    FrameUnregisterBroadcast(FRAME_MSG_KEY_REMAP, Handlers::Second, nullptr);
}

// Class start, class info and class end go to a proc, not to a frame: their
// headers and free parameters are all zero. Class info comes with its outs
// preset; the base gets the create parameter and the flags its derived proc
// named for it (none here), and its create, like every create and destroy,
// carries index 0 and no second parameter.
TEST(FrameClasses, ClassMessagesCarryBareHeadersAndTheNamedBaseParameter) {
    CProcs procs;
    std::vector<std::string> presets;
    int createParam = 0;
    int baseParam = 0;
    // Records the outs before changing them. The string "101" means no base proc, flags 0, and a
    // base parameter equal to the frame's own create parameter.
    procs.On(0, FRAME_MSG_CLASS_INFO, [&](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        const FrameClassInfo* info = p1.As<FrameClassInfo>();
        presets.push_back(std::to_string(*info->baseProc == nullptr) + std::to_string(*info->baseFlags) +
                          std::to_string(info->baseParam->Value() == info->createParam.Value()));
        *info->baseProc = CProcs::Proc(1);
        *info->baseParam = &baseParam;
        return 0;
    });
    int* seenByBase = nullptr;
    procs.On(1, FRAME_MSG_CREATE, [&seenByBase](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        seenByBase = p1.As<FrameParam>()->As<int>();
        // Lets the dispatchable bit be set or clear and rejects everything else. Flags of 5, for
        // instance, would give 0x80000005 and fail.
        EXPECT_EQ(CLASS_FLAG_DISPATCHABLE, hdr.procFlags | CLASS_FLAG_DISPATCHABLE);
        return 0;
    });
    {
        CHarness ui;
        FrameDestroy(FrameCreate(0, 0, 1, CProcs::Proc(0), &createParam));
    }
    EXPECT_EQ(std::vector<std::string>{"101"}, presets);
    EXPECT_EQ(&baseParam, seenByBase);
    uint32_t bare = 0;
    uint32_t lifecycle = 0;
    for (const CProcs::Entry& e : procs.m_log) {
        const uint32_t msg = e.hdr.msgId;
        if (msg == FRAME_MSG_CREATE || msg == FRAME_MSG_DESTROY) {
            ++lifecycle;
            EXPECT_EQ(0u, e.hdr.reserved) << msg;
            EXPECT_EQ(0u, e.p2) << msg;
            // Only destroy has an empty first parameter. For a create it is the address of the
            // create parameter, even when that parameter is 0.
            if (msg == FRAME_MSG_DESTROY) {
                EXPECT_EQ(0u, e.p1);
            }
            continue;
        }
        if (msg != FRAME_MSG_CLASS_START && msg != FRAME_MSG_CLASS_INFO && msg != FRAME_MSG_CLASS_END)
            continue;
        ++bare;
        EXPECT_EQ(0u, e.hdr.frameId) << msg;
        EXPECT_EQ(nullptr, e.hdr.param) << msg;
        EXPECT_EQ(0u, e.hdr.styles) << msg;
        EXPECT_EQ(0u, e.hdr.procFlags) << msg;
        EXPECT_EQ(0u, e.hdr.reserved) << msg;
        EXPECT_EQ(0u, e.p2) << msg;
        // Class info is left out because its first parameter points to the FrameClassInfo record.
        if (msg != FRAME_MSG_CLASS_INFO) {
            EXPECT_EQ(0u, e.p1) << msg;
        }
    }
    // Start, info and end for each of the two procs; a create and a destroy each.
    EXPECT_EQ(6u, bare);
    EXPECT_EQ(4u, lifecycle);
}

// A class hooked on afterwards starts its class, is dispatchable with its
// flags from its create on, and hands its create to nobody below; default
// processing passes over an entry without a proc and answers 0 once the
// frame is gone. A class is dispatchable until its own destroy has run.
TEST_F(FrameMsgTest, AddedClassesAndDefaultProcessing) {
    procs.On(0, FRAME_MSG_EX, [](const FrameMsgHdr&, FrameParam, FrameParam) { return 7; });
    // Keeps a header beyond the call it came with, so that default processing can be tried later,
    // when the frame no longer exists.
    FrameMsgHdr kept = {};
    procs.On(2, FRAME_MSG_EX, [&kept](const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        kept = hdr;
        return 100 + FrameDefProc(hdr, p1, p2);
    });
    int32_t duringCreate = 0;
    // Starts out nonzero, so reading 0 afterwards shows that the handler ran and was really given
    // an empty parameter.
    FrameParam createParam = &kept;
    procs.On(2, FRAME_MSG_CREATE, [&](const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        createParam = *p1.As<FrameParam>();
        EXPECT_EQ(0u, p2.Value());
        // An added class sees its true index in its create: proc 0 is at 0, the entry without a
        // proc at 1, this one at 2. Classes made by FrameCreate see 0 in theirs.
        EXPECT_EQ(2u, hdr.reserved);
        duringCreate = FrameSendMsg(hdr.frameId, FRAME_MSG_EX, 0, 0);
        // Passing the create on must stop here, since proc 0 had its own when the frame was made.
        // Its create count is checked to be still 1 below.
        return FrameDefProc(hdr, p1, p2);
    });
    const FrameId id = Create(0);
    // An entry without a proc still takes up index 1, which gives default processing something to
    // step over on the way from 2 to 0.
    EXPECT_EQ(1u, FrameAddClass(id, nullptr, 0));
    EXPECT_EQ(2u, FrameAddClass(id, CProcs::Proc(2), 0x30));
    EXPECT_EQ(1u, procs.Count(2, FRAME_MSG_CLASS_START));
    EXPECT_EQ(0u, createParam.Value());
    EXPECT_EQ(107, duringCreate);
    EXPECT_EQ(107, FrameSendMsg(id, FRAME_MSG_EX, 0, 0));
    EXPECT_EQ(0x30u | CLASS_FLAG_DISPATCHABLE, kept.procFlags);
    EXPECT_EQ(1u, procs.Count(0, FRAME_MSG_CREATE));

    // Proc 2 still gets what is sent during its own destroy; once it has run,
    // a send during proc 0's destroy reaches proc 0.
    std::vector<int32_t> duringDestroy;
    procs.On(2, FRAME_MSG_DESTROY, [&duringDestroy](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
        duringDestroy.push_back(FrameSendMsg(hdr.frameId, FRAME_MSG_EX, 0, 0));
        return 0;
    });
    procs.On(0, FRAME_MSG_DESTROY, [&duringDestroy](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
        duringDestroy.push_back(FrameSendMsg(hdr.frameId, FRAME_MSG_EX, 0, 0));
        return 0;
    });
    FrameDestroy(id);
    // Destroy runs from the top of the chain down. During proc 2's own destroy both procs answer,
    // 100 + 7; during proc 0's, proc 2 is out of reach and 7 remains.
    EXPECT_EQ((std::vector<int32_t>{107, 7}), duringDestroy);
    EXPECT_EQ(0, FrameDefProc(kept, 0, 0));
    kept.frameId = 0;
    EXPECT_EQ(0, FrameDefProc(kept, 0, 0));

    // A class that destroys its frame while it creates.
    procs.On(3, FRAME_MSG_CREATE, [](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
        FrameDestroy(hdr.frameId);
        return 0;
    });
    const FrameId doomed = Create(1);
    // FrameAddClass has to cope with the frame disappearing under its own create message. The
    // point is that it returns and the frame is gone; its result is not looked at.
    FrameAddClass(doomed, CProcs::Proc(3), 0);
    EXPECT_FALSE(FrameIsValid(doomed));
}

// The root's children notify only themselves, and the root notifies nobody.
// A parent's message 45 carries no second parameter.
TEST_F(FrameMsgTest, NotificationsStopAtTheRoot) {
    const FrameId top = Create(0);
    const FrameId child = Create(1, top, 2);
    procs.Watch({FRAME_MSG_CHILD_NOTIFY, FRAME_MSG_NOTIFY_SENT});
    // A frame created with parent 0 still has a parent, the root, and FrameGetParent returns it.
    // Notifying from there gives 0 and reaches none of the procs.
    EXPECT_EQ(0, FrameNotifyParent(FrameGetParent(top), FRAME_NOTIFY_EX, 1, nullptr));
    EXPECT_TRUE(procs.m_log.empty());
    FrameNotifyParent(child, FRAME_NOTIFY_EX, 1, nullptr);
    // Entry 0 is the child's own message and entry 1 the parent's.
    ASSERT_EQ(2u, procs.m_log.size());
    EXPECT_EQ(static_cast<uint32_t>(FRAME_MSG_CHILD_NOTIFY), procs.m_log[1].hdr.msgId);
    EXPECT_EQ(0u, procs.m_log[1].p2);
}

// A popup is not hidden by an ancestor that lies outside its own clip; an
// ordinary frame at the same place is.
TEST_F(FrameMsgTest, APopupShowsBelowAClippedOutAncestor) {
    const FrameId top = Create(0);
    const FrameId outside = Create(0, top, 1);
    // Placements count from the parent, so the two frames below land at x 2000 - 1500 = 500. That
    // puts them back in view although the frame holding them is not.
    FrameSetPlacement(outside, {2000, 100}, {100, 100});
    const FrameId popup = FrameCreate(outside, FRAME_STYLE_POPUP, 1, CProcs::Proc(1), 0);
    const FrameId plain = Create(1, outside, 2);
    for (FrameId id : {popup, plain})
        FrameSetPlacement(id, {-1500, 0}, {100, 100});
    // The clipped-out bits are read after an advance, which lets the new placements take effect.
    ui.Advance();
    // These three conditions must hold for the result to mean anything: neither child is clipped
    // out itself, so the difference in visibility comes from the ancestor alone.
    ASSERT_TRUE(FrameGetState(outside) & FRAME_STATE_CLIPPED_OUT);
    ASSERT_FALSE(FrameGetState(popup) & FRAME_STATE_CLIPPED_OUT);
    ASSERT_FALSE(FrameGetState(plain) & FRAME_STATE_CLIPPED_OUT);
    EXPECT_TRUE(FrameIsVisible(popup));
    EXPECT_FALSE(FrameIsVisible(plain));
}

TEST(FrameMsgDeathTest, ProgrammingErrorsAreFatal) {
    // In this style gtest starts the test program afresh for each death check and runs the
    // statement there, so a fatal stop leaves this process untouched. The second argument is a
    // pattern matched against the error output, hence the escaped parentheses.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Code 66 is one of the system's own, below 71, and this call accepts only codes from
    // FRAME_MSG_EX up.
    EXPECT_DEATH(FrameBroadcastMsg(66, 0, 0), "msgId >= FRAME_MSG_EX");
    // No harness is alive here, and the expected text is that of the code table check, so this is
    // the check that stops the call.
    EXPECT_DEATH(FrameCreate(0, 0, 1, nullptr, 0), "s_codeTable.Head\\(\\)");
    // A class that names itself as its base is refused; following such a link would lead back to
    // the same proc each time.
    EXPECT_DEATH(
        {
            CProcs procs;
            procs.SetBase(0, 0);
            CHarness ui;
            FrameCreate(0, 0, 1, CProcs::Proc(0), 0);
        },
        "baseProc != proc");
    // Proc 0 has no handler that supplies an object, and FrameGetObject treats getting none as
    // fatal instead of returning null.
    EXPECT_DEATH(
        {
            CProcs procs;
            CHarness ui;
            FrameGetObject(FrameCreate(0, 0, 1, CProcs::Proc(0), 0));
        },
        "ptr");
    // Sending to an id that names no frame is fatal, unlike default processing for a frame that is
    // gone, which answers 0.
    EXPECT_DEATH(
        {
            CHarness ui;
            FrameSendMsg(12345, FRAME_MSG_EX, 0, 0);
        },
        "Validate\\(id\\)");
    // The header claims index 1 in a chain with a single entry, where 0 is the one valid index. A
    // header made up by hand must name an entry that exists.
    EXPECT_DEATH(
        {
            CProcs procs;
            CHarness ui;
            const FrameId id = FrameCreate(0, 0, 1, CProcs::Proc(0), 0);
            FrameDefProc({id, FRAME_MSG_EX, nullptr, 0, 0, 1}, 0, 0);
        },
        "hdr.reserved < frame->msg.m_classes.Count\\(\\)");
    // Ids below FRAME_NOTIFY_EX are refused even with a proper child and parent, so a caller
    // cannot imitate the system's own destroyed notification.
    EXPECT_DEATH(
        {
            CProcs procs;
            CHarness ui;
            const FrameId top = FrameCreate(0, 0, 1, CProcs::Proc(0), 0);
            FrameNotifyParent(FrameCreate(top, 0, 1, CProcs::Proc(0), 0), FRAME_NOTIFY_DESTROYED, 0, nullptr);
        },
        "notifyId >= FRAME_NOTIFY_EX");
}
