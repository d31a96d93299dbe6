/*
 * Checks the observer list through observers that write each call into a shared log, so that one
 * comparison covers who was called, in what order and with which arguments. The walks pass a
 * counter by reference and each observer raises it, so the digit in a log entry is its place in
 * the walk. An observer can also carry a one-time action that changes the list or starts a second
 * walk from inside its own call. Further tests use lists of plain int pointers to watch the node
 * blocks grow and be freed. A list must be emptied before it is destroyed, or its destructor
 * asserts.
 */
#include "Services/TagList/TagList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class INotify {
public:
    virtual void OnEvent(int& counter, const std::string& what) = 0;
    virtual void OnPing() = 0;
    virtual void OnCount(int& counter) = 0;
    virtual void OnThree(int x, int y, int z) = 0;

protected:
    // Protected and not virtual: the list holds plain pointers and nobody deletes an observer
    // through this interface.
    ~INotify() = default;
};

class CObserver;

// Shared by the observers of one test: the list and the calls made.
struct World {
    TTagList<INotify> list;
    std::vector<std::string> calls;
};

class CObserver final : public INotify {
public:
    CObserver(World* world, std::string name) : m_world(world), m_name(std::move(name)) {}

    // Logs first and acts afterwards, so the entry is there even when the action removes this
    // observer, and a nested walk logs behind it.
    void OnEvent(int& counter, const std::string& what) override {
        m_world->calls.push_back(m_name + ":" + what + std::to_string(counter));
        ++counter;
        if (m_action) {
            // The action is moved out of the member before it runs, so a nested walk that calls
            // this observer again does not start it a second time.
            auto action = m_action;
            m_action = nullptr;  // once
            action();
        }
    }
    void OnPing() override { m_world->calls.push_back(m_name); }
    void OnCount(int& counter) override { m_world->calls.push_back(m_name + std::to_string(counter++)); }
    void OnThree(int x, int y, int z) override {
        m_world->calls.push_back(m_name + std::to_string(x) + std::to_string(y) + std::to_string(z));
    }
    void Register() { m_world->list.InsertAfter(this, nullptr); }

    std::function<void()> m_action;

private:
    World* m_world;
    std::string m_name;
};

using Calls = std::vector<std::string>;

class TagListTest : public testing::Test {
public:
    // Empties the list because its destructor asserts on remaining nodes. The table test below
    // also calls this between its cases.
    void TearDown() override {
        while (!world.list.IsEmpty())
            world.list.Erase(world.list.Head());
    }
    // Starts the counter at 0 for each walk and returns the whole log, including calls made by
    // walks nested inside this one.
    Calls Notify() {
        world.calls.clear();
        int counter = 0;
        world.list.Notify2(&INotify::OnEvent, counter, std::string("e"));
        return world.calls;
    }
    Calls Ping() {
        world.calls.clear();
        world.list.ForEach(&INotify::OnPing);
        return world.calls;
    }

    World world;
    CObserver a{&world, "a"}, b{&world, "b"}, c{&world, "c"}, d{&world, "d"};
};

TEST_F(TagListTest, InsertPositionsAndErase) {
    TTagList<INotify>& list = world.list;
    TagListIterator ib = list.InsertAfter(&b, nullptr);  // b
    list.InsertBefore(&a, nullptr);                      // a b
    TagListIterator id = list.InsertAfter(&d, nullptr);  // a b d
    list.InsertBefore(&c, id.m_ptr);                     // a b c d
    EXPECT_EQ(Ping(), (Calls{"a", "b", "c", "d"}));

    // Erase returns the node after b, which holds c. The iterator ib must not be used again, as
    // its node is back in the pool.
    EXPECT_EQ(TTagList<INotify>::Get(list.Erase(ib)), &c);
    EXPECT_FALSE(list.Erase(id).IsValid());  // the tail: nothing follows
    EXPECT_EQ(Ping(), (Calls{"a", "c"}));
    list.InsertAfter(&d, list.Head().m_ptr);  // a d c
    EXPECT_EQ(Ping(), (Calls{"a", "d", "c"}));

    EXPECT_TRUE(list.Remove(&d));
    EXPECT_FALSE(list.Remove(&d));
    EXPECT_FALSE(list.Find(&b).IsValid());
    EXPECT_EQ(TTagList<INotify>::Get(list.Find(&c)), &c);
    EXPECT_FALSE(list.Find(nullptr).IsValid());
    EXPECT_EQ(Ping(), (Calls{"a", "c"}));
}

// A node put before another is linked both ways: erasing its neighbours
// keeps it, and the tail of a list started by InsertBefore is known.
TEST_F(TagListTest, InsertBeforeLinksBothWays) {
    TTagList<INotify>& list = world.list;
    TagListIterator ib = list.InsertBefore(&b, nullptr);  // b, into an empty list
    // Works only if the insert into the empty list also set the tail, since a null position means
    // after m_tail.
    list.InsertAfter(&c, nullptr);                        // b c: after the tail
    EXPECT_EQ(Ping(), (Calls{"b", "c"}));
    TagListIterator ia = list.InsertBefore(&a, ib.m_ptr);  // a b c
    list.InsertBefore(&d, ib.m_ptr);                       // a d b c
    EXPECT_EQ(Ping(), (Calls{"a", "d", "b", "c"}));
    // Had b's prev still pointed at a, this erase would link a straight to c and drop d.
    list.Erase(ib);  // a d c
    EXPECT_EQ(Ping(), (Calls{"a", "d", "c"}));
    list.Erase(ia);  // d c
    EXPECT_EQ(Ping(), (Calls{"d", "c"}));
    EXPECT_EQ(TTagList<INotify>::Get(list.Head()), &d);
}

TEST_F(TagListTest, ArgumentsAreReadForEachCall) {
    a.Register();
    b.Register();
    c.Register();
    // The counter is passed by reference: every observer sees the previous one's change.
    EXPECT_EQ(Notify(), (Calls{"a:e0", "b:e1", "c:e2"}));

    int counter = 10;
    world.calls.clear();
    // The counter reaches every observer as the same variable, so it ends at 13 after three calls
    // starting from 10.
    world.list.Notify(&INotify::OnCount, counter);
    EXPECT_EQ(world.calls, (Calls{"a10", "b11", "c12"}));
    EXPECT_EQ(counter, 13);

    world.calls.clear();
    world.list.Notify3(&INotify::OnThree, 1, 2, 3);
    EXPECT_EQ(world.calls, (Calls{"a123", "b123", "c123"}));

    // A list of the concrete class takes the interface's member functions.
    TTagList<CObserver> concrete;
    // The stored pointer is turned back into a CObserver before the call, so functions of the
    // class and of its base both work.
    concrete.InsertAfter(&b, nullptr);
    world.calls.clear();
    concrete.ForEach(&INotify::OnPing);
    concrete.ForEach(&CObserver::OnThree, 4, 5, 6);
    EXPECT_EQ(world.calls, (Calls{"b", "b456"}));
    // The list is about to go out of scope and must be empty by then.
    concrete.Remove(&b);
}

// Each case walks twice: during is the log of the walk in which the action runs, after that of a
// second walk over the changed list. When b removes c, for example, d is called third and logs e2
// in both.
TEST_F(TagListTest, ObserversChangingTheListDuringAWalk) {
    struct Case {
        const char* name;
        std::function<void(TagListTest&)> setup;
        Calls during;
        Calls after;
    };
    const std::vector<Case> cases = {
        {"removes itself",
         [](TagListTest& t) { t.b.m_action = [&t] { t.world.list.Remove(&t.b); }; },
         {"a:e0", "b:e1", "c:e2", "d:e3"},
         {"a:e0", "c:e1", "d:e2"}},
        {"first removes itself",
         [](TagListTest& t) { t.a.m_action = [&t] { t.world.list.Remove(&t.a); }; },
         {"a:e0", "b:e1", "c:e2", "d:e3"},
         {"b:e0", "c:e1", "d:e2"}},
        {"last removes itself",
         [](TagListTest& t) { t.d.m_action = [&t] { t.world.list.Remove(&t.d); }; },
         {"a:e0", "b:e1", "c:e2", "d:e3"},
         {"a:e0", "b:e1", "c:e2"}},
        {"removes the next one",
         [](TagListTest& t) { t.b.m_action = [&t] { t.world.list.Remove(&t.c); }; },
         {"a:e0", "b:e1", "d:e2"},
         {"a:e0", "b:e1", "d:e2"}},
        {"removes one already called",
         [](TagListTest& t) { t.c.m_action = [&t] { t.world.list.Remove(&t.a); }; },
         {"a:e0", "b:e1", "c:e2", "d:e3"},
         {"b:e0", "c:e1", "d:e2"}},
        {"removes every other",
         [](TagListTest& t) {
             // While b is called, one marker stands before it and the next one already behind it.
             // With a, c and d gone, nothing follows the second marker and the walk ends.
             t.b.m_action = [&t] {
                 t.world.list.Remove(&t.a);
                 t.world.list.Remove(&t.c);
                 t.world.list.Remove(&t.d);
             };
         },
         {"a:e0", "b:e1"},
         {"b:e0"}},
        {"removes all, itself too",
         [](TagListTest& t) {
             // Even with b's and c's nodes gone the walk goes on from its second marker, finds
             // nothing behind it and never reaches d.
             t.c.m_action = [&t] {
                 for (CObserver* o : {&t.a, &t.b, &t.c, &t.d})
                     t.world.list.Remove(o);
             };
         },
         {"a:e0", "b:e1", "c:e2"},
         {}},
        {"adds one at the tail",
         [](TagListTest& t) {
             t.world.list.Remove(&t.d);
             // The new tail lies ahead of the marker, so d is called in this same walk, as the
             // fourth.
             t.a.m_action = [&t] { t.d.Register(); };
         },
         {"a:e0", "b:e1", "c:e2", "d:e3"},
         {"a:e0", "b:e1", "c:e2", "d:e3"}},
        {"adds one at the head",
         [](TagListTest& t) {
             t.world.list.Remove(&t.d);
             // The new head lies behind the marker, so d is first called in the next walk.
             t.b.m_action = [&t] { t.world.list.InsertBefore(&t.d, nullptr); };
         },
         {"a:e0", "b:e1", "c:e2"},
         {"d:e0", "a:e1", "b:e2", "c:e3"}},
        // The walk's marker already sits behind the caller: the new one comes before it.
        {"replaces itself by a new one",
         [](TagListTest& t) {
             t.world.list.Remove(&t.d);
             t.b.m_action = [&t] {
                 TagListIterator self = t.world.list.Find(&t.b);
                 // The order a, b, marker, c becomes a, b, d, marker, c, and once b is erased d
                 // has taken its place.
                 t.world.list.InsertAfter(&t.d, self.m_ptr);
                 t.world.list.Erase(self);
             };
         },
         {"a:e0", "b:e1", "c:e2"},
         {"a:e0", "d:e1", "c:e2"}},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        // Drops what the previous case left, so each case starts from a, b, c, d.
        TearDown();
        for (CObserver* o : {&a, &b, &c, &d})
            o->Register();
        // Runs after the registration, because some cases begin by taking d out again.
        tc.setup(*this);
        EXPECT_EQ(Notify(), tc.during);
        EXPECT_EQ(Notify(), tc.after);
        // An action that was never reached would otherwise run in the next case.
        for (CObserver* o : {&a, &b, &c, &d})
            o->m_action = nullptr;
    }
}

TEST_F(TagListTest, NestedWalksSkipEachOthersMarkers) {
    a.Register();
    b.Register();
    c.Register();
    int depth = 0;
    b.m_action = [&] {
        ++depth;
        // Starting at 100 keeps the nested walk's entries apart from the outer walk's.
        int counter = 100;
        // The nested walk passes the outer walk's two markers around b; their data is null, so
        // they are stepped over without a call.
        world.list.Notify2(&INotify::OnEvent, counter, std::string("n"));
        // The nested walk removes c: the outer walk does not reach it.
        world.list.Remove(&c);
    };
    // The nested entries stand right after b:e1, and no c:e2 follows.
    EXPECT_EQ(Notify(), (Calls{"a:e0", "b:e1", "a:n100", "b:n101", "c:n102"}));
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(Ping(), (Calls{"a", "b"}));
}

TEST(TagListPoolTest, BlocksDoubleFrom21To2730) {
    TTagList<int> list;
    EXPECT_EQ(list.memArena, static_cast<int32_t>(MEM_ARENA_DEFAULT));
    EXPECT_EQ(list.GetBlockNodes(), 1u);
    // More than the 5355 nodes of the first eight blocks, so a ninth block is needed for the
    // remaining 645.
    std::vector<int> values(6000);
    std::vector<uint32_t> blocks;
    for (int& value : values) {
        const uint32_t before = list.GetBlockNodes();
        list.InsertAfter(&value, nullptr);
        if (list.GetBlockNodes() != before || blocks.empty())
            blocks.push_back(list.GetBlockNodes());
    }
    // 21 + 42 + ... + 2688 = 5355 nodes, then blocks of at most 2730.
    EXPECT_EQ(blocks, (std::vector<uint32_t>{21, 42, 84, 168, 336, 672, 1344, 2688, 2730}));

    // Nodes go back to the pool and are taken again without a new block.
    int i = 0;
    // Erases every second node, 3000 in all. Erase returns the following node, so the loop never
    // reads the links of an erased one.
    for (TagListIterator it = list.Head(); it.IsValid(); ++i)
        it = (i % 2) ? list.Erase(it) : TagListIterator{it.m_ptr->next};
    // Half of these pointers are still in the list; the list accepts duplicates. The 3000 nodes
    // just freed are enough for all of them.
    for (int j = 0; j < 3000; ++j)
        list.InsertBefore(&values[j], nullptr);
    EXPECT_EQ(list.GetBlockNodes(), 2730u);

    int seen = 0;
    for (TagListIterator it = list.Head(); it.IsValid(); it = {it.m_ptr->next})
        ++seen;
    EXPECT_EQ(seen, 6000);
    while (!list.IsEmpty())
        list.Erase(list.Head());
    // Called directly to see the block size reset; the destructor's own call then finds no blocks
    // to free.
    list.Destroy();
    EXPECT_EQ(list.GetBlockNodes(), 1u);
}

TEST(TagListPoolTest, WalkOfAnEmptyListTakesNoNode) {
    // Observer lists are walked during shutdown, after which a block would
    // no longer be freed: an empty walk allocates nothing.
    TTagList<INotify> list;
    int counter = 0;
    list.Notify2(&INotify::OnEvent, counter, std::string());
    EXPECT_TRUE(list.IsEmpty());
    // Still the initial value, so no block was taken.
    EXPECT_EQ(list.GetBlockNodes(), 1u);
    EXPECT_EQ(counter, 0);
}

// A stopping owner lets its blocks go once its observers have: a list still
// holding one keeps them, and a later registration takes a fresh block.
TEST(TagListPoolTest, BlocksGoWhenAStoppingOwnerIsEmpty) {
    TTagList<int> list;
    int first = 1, second = 2;
    list.InsertAfter(&first, nullptr);
    list.InsertAfter(&second, nullptr);
    list.Remove(&first);
    // The node of first is back in the pool, but second still holds one in the same block, so
    // nothing may be freed.
    EXPECT_FALSE(list.FreeBlocksIfEmpty());
    EXPECT_EQ(list.GetBlockNodes(), TAGLIST_BLOCK_NODES_MIN);
    EXPECT_EQ(TTagList<int>::Get(list.Head()), &second);
    list.Remove(&second);
    EXPECT_TRUE(list.FreeBlocksIfEmpty());
    EXPECT_EQ(list.GetBlockNodes(), 1u);
    // The list stays usable after its blocks are gone and begins again with the smallest block.
    list.InsertAfter(&first, nullptr);
    EXPECT_EQ(list.GetBlockNodes(), TAGLIST_BLOCK_NODES_MIN);
    list.Remove(&first);
    EXPECT_TRUE(list.FreeBlocksIfEmpty());
}

// The statements run in a child process that is expected to die, so the failed assert does not end
// the test run. The patterns match the text given to ASSERTMSG, with the dot escaped.
TEST(TagListDeathTest, EraseNothingAndDestroyNonEmptyAssert) {
    EXPECT_DEATH(
        {
            TTagList<int> list;
            list.Erase(TagListIterator{});
        },
        "iterator\\.m_ptr");
    EXPECT_DEATH(
        {
            int value = 0;
            TTagList<int> list;
            list.InsertAfter(&value, nullptr);
            list.Destroy();
        },
        "!m_head");
}

}  // namespace
