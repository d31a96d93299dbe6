/*
 * Drives the widget templates through real frames under a test harness. CCounter derives from
 * TFrame, so its frame hands out the object and takes a notify pointer; CPlain sits on
 * TCtlInstance alone and does neither. CCounter records what its proc passes to it, and the tests
 * read those records back. Where the order along the proc chain matters, a scripted proc is placed
 * beneath the widget to answer or count messages.
 */
#include "Engine/Controls/CtlInstance.h"

#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

using FrTest::CHarness;
using FrTest::CProcs;

namespace {

// Shared by the whole process, so a test that reads these counters sets both to 0 before it
// creates a frame.
int s_alive;
int s_destroyed;

class ICounter {
public:
    virtual int32_t Value() = 0;

protected:
    ~ICounter() = default;
};

// A widget others reach through its frame.
class CCounter final : public TFrame<CCounter, ICounter> {
public:
    CCounter() { ++s_alive; }
    ~CCounter() {
        --s_alive;
        ++s_destroyed;
    }
    int32_t Value() override { return m_value; }

    void Create(const FrameParam* createParam) {
        // A null pointer is recorded as all ones, which keeps it apart from a parameter whose
        // value is 0.
        m_createParam = createParam ? createParam->Value() : ~uintptr_t(0);
        // Catches the order inside OnCreate: the notify pointer has to be in place before Create
        // runs.
        m_notifyAtCreate = GetNotify();
    }
    void FrameMessage(uint32_t msgId, FrameParam, FrameParam) {
        if (msgId == FRAME_MSG_CREATED)
            ++m_created;
    }
    int32_t NativeSize(FrameParam p1) {
        Vec2* size = p1.As<FrameNativeSizeRec>()->nativeSize;
        m_baseAnswer = size->x;
        // Adds to the size already there, so the result shows whether the base answered first.
        size->x += 10.0f;
        return 77;
    }
    void ControlMessage(const FrameMsgHdr&, FrameParam p1, FrameParam) {
        // The message id is ignored, so any control message adds p1 to the value.
        m_value += p1.I32();
    }

    uintptr_t m_createParam = 0;
    void* m_notifyAtCreate = nullptr;
    int m_created = 0;
    int32_t m_value = 0;
    float m_baseAnswer = -1.0f;
};

// A simple widget nobody fetches.
class CPlain final : public TCtlInstance<CPlain> {
public:
    void ControlMessage(const FrameMsgHdr&, FrameParam p1, FrameParam) { *p1.As<int32_t>() = 9; }
};

}  // namespace

TEST(CtlInstance, WidgetObjectLivesWithItsFrame) {
    CHarness ui;
    s_alive = s_destroyed = 0;
    const FrameId id = FrameCreate(0, 0, 1, &CCounter::Proc, 1234);
    CCounter* counter = CCounter::FromFrameId(id);
    ASSERT_NE(nullptr, counter);
    EXPECT_EQ(counter, FrameGetObject(id));
    EXPECT_EQ(id, counter->ThisFrame());
    EXPECT_EQ(1234u, counter->m_createParam);
    EXPECT_EQ(1, counter->m_created);
    EXPECT_EQ(nullptr, CCounter::FromFrameId(0));
    const FrameId root = FrameGetParent(id);
    EXPECT_EQ(counter, CCounter::FromChild(&root, 1));

    // Control messages return through their parameters: the send gives 0.
    EXPECT_EQ(0, FrameSendMsg(id, FRAME_MSG_EX, 5, 0));
    EXPECT_EQ(5, static_cast<ICounter*>(counter)->Value());

    FrameDestroy(id);
    EXPECT_EQ(0, s_alive);
    EXPECT_EQ(1, s_destroyed);
}

TEST(CtlInstance, NotifyParameterAndChildCreation) {
    CHarness ui;
    int owner = 0;
    const FrameId id = FrameCreate(0, FRAME_STYLE_NOTIFY_PARAM, 1, &CCounter::Proc, &owner);
    CCounter* counter = CCounter::FromFrameId(id);
    EXPECT_EQ(&owner, counter->m_notifyAtCreate);
    // With the notify style the parameter is the notify pointer, and Create gets an empty
    // FrameParam instead: 0, not the all ones of a null pointer.
    EXPECT_EQ(0u, counter->m_createParam);

    int other = 0;
    // CreateChild passes the notify pointer by message after the child exists, without the notify
    // style.
    const FrameId child = CCounter::CreateChild<CCounter>(id, 0, 2, 0, &other);
    EXPECT_EQ(&other, CCounter::FromFrameId(child)->GetNotify());
    FrameSetNotify(child, &owner);
    EXPECT_EQ(&owner, CCounter::FromFrameId(child)->GetNotify());
}

TEST(CtlInstance, NativeSizeTakesTheBaseAnswerFirst) {
    CProcs procs;
    CHarness ui;
    const FrameId id = FrameCreate(0, 0, 1, CProcs::Proc(0), 0);
    procs.On(1, FRAME_MSG_NATIVE_SIZE, [](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        p1.As<FrameNativeSizeRec>()->nativeSize->x = 30.0f;
        return 0;
    });
    FrameAddClass(id, CProcs::Proc(1), 0);
    // The class added last gets a message first. CCounter passes the query down, the scripted proc
    // writes 30, and CCounter then adds 10, giving 40.
    FrameAddClass(id, &CCounter::Proc, 0);
    EXPECT_FLOAT_NEAR(40.0f, FrameGetNativeSize(id).x);
    EXPECT_FLOAT_NEAR(30.0f, CCounter::FromFrameId(id)->m_baseAnswer);
    // The widget's answer is the message's result.
    Vec2 native = {0.0f, 0.0f};
    FrameNativeSizeRec rec = {0.0f, 0.0f, &native};
    // The scripted proc returned 0; Proc drops that result and returns the 77 of NativeSize.
    EXPECT_EQ(77, Frame::FrSend(Frame::FrFromId(id), FRAME_MSG_NATIVE_SIZE, &rec, 0));
}

TEST(CtlInstance, BaseProcsSeeTheFrameMessagesButNotTheObjectQueries) {
    CProcs procs;
    CHarness ui;
    s_alive = s_destroyed = 0;
    const FrameId id = FrameCreate(0, 0, 1, CProcs::Proc(1), 0);
    FrameAddClass(id, &CCounter::Proc, 0);
    procs.Watch({});
    CCounter* counter = CCounter::FromFrameId(id);
    int owner = 0;
    FrameSetNotify(id, &owner);
    EXPECT_EQ(&owner, counter->GetNotify());
    FrameShow(id, false);
    // Message 16 and 49 end at the widget; the others go on down the chain.
    EXPECT_EQ(0u, procs.Count(1, FRAME_MSG_GET_OBJECT));
    EXPECT_EQ(0u, procs.Count(1, FRAME_MSG_SET_NOTIFY));
    EXPECT_EQ(1u, procs.Count(1, FRAME_MSG_SHOWN));

    // The object goes once, and the base still gets the destroy message.
    FrameDestroy(id);
    EXPECT_EQ(0, s_alive);
    EXPECT_EQ(1, s_destroyed);
    EXPECT_EQ(1u, procs.Count(1, FRAME_MSG_DESTROY));
}

TEST(CtlInstance, SimpleWidgetAnswersControlMessages) {
    CHarness ui;
    const FrameId id = FrameCreate(0, 0, 1, &CPlain::Proc, 0);
    int32_t out = 0;
    EXPECT_EQ(0, FrameSendMsg(id, FRAME_MSG_EX + 3, &out, 0));
    EXPECT_EQ(9, out);
}

// CPlain's proc passes the object query down the chain with no answer of its own, and its
// inherited SetNotify is fatal.
TEST(CtlInstanceDeathTest, SimpleWidgetsHaveNoObjectForOthers) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CHarness ui;
            FrameGetObject(FrameCreate(0, 0, 1, &CPlain::Proc, 0));
        },
        "ptr");
    EXPECT_DEATH(
        {
            CHarness ui;
            int notify = 0;
            FrameCreate(0, FRAME_STYLE_NOTIFY_PARAM, 1, &CPlain::Proc, &notify);
        },
        "Fatal error \\(0\\): 0");
}
