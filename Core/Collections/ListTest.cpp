/*
 * Runs gtest cases over the intrusive list. Nodes are identified by their index in a fixture
 * array, so an expected vector such as {4, 0, 3} is the list order from head to tail. Nearly every
 * result goes through one helper that walks the ring in both directions, which checks the forward
 * and backward pointers together. The fixture's two lists share one link of the node, so inserting
 * into one takes the node off the other; cases that need independent membership build a list on
 * the second link. The last case matches the text of failed assertions, so those expressions and
 * its patterns must change together.
 */
#include "Core/Collections/List.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

// Has two links, so one node can be on two lists at once. In a 64-bit layout id is at 0, first at
// 8, pad at 24 and second at 32; both offsets are non-zero and differ, so mixing up a link address
// with a node address shows.
struct Node {
    int id = 0;
    TLink<Node> first;
    uint16_t pad = 0;
    TLink<Node> second;
};

// Walks forwards and backwards; both walks must agree.
std::vector<int> Ids(const TList<Node>& list) {
    std::vector<int> forward;
    for (Node* n = list.Head(); n; n = list.Next(n)) {
        forward.push_back(n->id);
        // A damaged ring may never reach its end mark; the walk gives up after 1001 ids, so the
        // test fails instead of hanging.
        if (forward.size() > 1000)
            break;
    }
    std::vector<int> backward;
    for (Node* n = list.Tail(); n; n = list.Prev(n)) {
        // Inserting at the front turns the tail-to-head walk into head-to-tail order, so the two
        // vectors compare directly.
        backward.insert(backward.begin(), n->id);
        if (backward.size() > 1000)
            break;
    }
    EXPECT_EQ(forward, backward);
    return forward;
}

// Each test gets a new fixture: six lone nodes and two empty lists, both threaded through
// Node::first.
class ListTest : public testing::Test {
protected:
    ListTest() : m_list(ListLinkOffset(&Node::first)), m_other(ListLinkOffset(&Node::first)) {
        for (int i = 0; i < 6; ++i)
            m_nodes[i].id = i;
    }
    // This body runs before the members are destroyed, so the nodes are made lone while both
    // terminators are still in their rings.
    ~ListTest() override {
        m_list.UnlinkAll();
        m_other.UnlinkAll();
    }
    // Ids index m_nodes, so they must be 0 to 5. A repeated id is moved, not added twice: {0, 1,
    // 0} would give 1, 0.
    void Fill(TList<Node>& list, std::initializer_list<int> ids) {
        for (int id : ids)
            list.InsertTail(&m_nodes[id]);
    }

    // Declared before the lists and therefore destroyed after them.
    Node m_nodes[6];
    TList<Node> m_list;
    TList<Node> m_other;
};

TEST(ListOffset, MemberOffsets) {
    EXPECT_EQ(ListLinkOffset(&Node::first), static_cast<int32_t>(offsetof(Node, first)));
    EXPECT_EQ(ListLinkOffset(&Node::second), static_cast<int32_t>(offsetof(Node, second)));

    // The virtual destructor puts a vtable pointer and x ahead of link, so the offset has to
    // include the base part, 16 in a 64-bit layout. Derived is not standard-layout, where offsetof
    // is only conditionally supported, so the check compares addresses instead.
    struct Base {
        virtual ~Base() = default;
        int x = 0;
    };
    struct Derived : Base {
        TLink<Derived> link;
    };
    Derived d;
    TList<Derived> list(ListLinkOffset(&Derived::link));
    list.InsertTail(&d);
    EXPECT_EQ(list.Head(), &d);
    EXPECT_EQ(reinterpret_cast<char*>(list.GetLink(&d)), reinterpret_cast<char*>(&d.link));
    list.UnlinkAll();
}

TEST_F(ListTest, NewListIsEmpty) {
    // No link offset is set. Head only tests the end mark and Tail returns before it uses the
    // offset, so an empty list can be queried without one.
    TList<Node> fresh;
    EXPECT_EQ(fresh.Head(), nullptr);
    EXPECT_EQ(fresh.Tail(), nullptr);
    EXPECT_EQ(fresh.LinkOffset(), LINK_OFFSET_UNINIT);
    EXPECT_TRUE(m_list.IsEmpty());
    EXPECT_EQ(Ids(m_list), std::vector<int>{});
    // IsLinked asks whether the link is lone, not which list holds it; a node on m_other would
    // count as linked here too.
    EXPECT_FALSE(m_list.IsLinked(&m_nodes[0]));
}

TEST_F(ListTest, InsertAtEveryPosition) {
    m_list.Insert(&m_nodes[1], LIST_LINK_AFTER, nullptr);  // head of an empty list
    m_list.Insert(&m_nodes[2], LIST_LINK_BEFORE, nullptr);  // tail
    m_list.Insert(&m_nodes[0], LIST_LINK_AFTER, nullptr);  // head
    EXPECT_EQ(Ids(m_list), (std::vector<int>{0, 1, 2}));
    m_list.Insert(&m_nodes[3], LIST_LINK_AFTER, &m_nodes[0]);
    m_list.Insert(&m_nodes[4], LIST_LINK_BEFORE, &m_nodes[0]);
    m_list.Insert(&m_nodes[5], LIST_LINK_AFTER, &m_nodes[2]);
    EXPECT_EQ(Ids(m_list), (std::vector<int>{4, 0, 3, 1, 2, 5}));
    EXPECT_EQ(m_list.Head(), &m_nodes[4]);
    EXPECT_EQ(m_list.Tail(), &m_nodes[5]);
    // Prev steps back two links and then takes Next. From the head that is the terminator, then
    // the tail, whose next is the end mark, hence null.
    EXPECT_EQ(m_list.Prev(&m_nodes[4]), nullptr);
    EXPECT_EQ(m_list.Next(&m_nodes[5]), nullptr);
    for (const Node& n : m_nodes)
        EXPECT_TRUE(m_list.IsLinked(&n));
}

TEST_F(ListTest, InsertingALinkedNodeMovesIt) {
    Fill(m_list, {0, 1, 2, 3});
    m_list.InsertTail(&m_nodes[0]);
    EXPECT_EQ(Ids(m_list), (std::vector<int>{1, 2, 3, 0}));
    m_list.InsertBefore(&m_nodes[3], &m_nodes[2]);
    EXPECT_EQ(Ids(m_list), (std::vector<int>{1, 3, 2, 0}));
    // Before its own successor and after its own predecessor: no change.
    m_list.InsertBefore(&m_nodes[3], &m_nodes[2]);
    // Both calls rely on Unlink running first: node 3 leaves, the list is briefly 1, 2, 0, and
    // only then are the neighbour's pointers read. Read earlier, node 2's previous link would be
    // node 3's own.
    m_list.InsertAfter(&m_nodes[3], &m_nodes[1]);
    EXPECT_EQ(Ids(m_list), (std::vector<int>{1, 3, 2, 0}));
    m_list.InsertHead(&m_nodes[0]);
    EXPECT_EQ(Ids(m_list), (std::vector<int>{0, 1, 3, 2}));

    // To another list on the same link.
    m_other.InsertTail(&m_nodes[3]);
    // No Unlink on m_list is needed, because a link finds its neighbours without knowing its list.
    m_other.InsertTail(&m_nodes[0]);
    EXPECT_EQ(Ids(m_list), (std::vector<int>{1, 2}));
    EXPECT_EQ(Ids(m_other), (std::vector<int>{3, 0}));
}

TEST_F(ListTest, OneNodeList) {
    m_list.InsertTail(&m_nodes[2]);
    EXPECT_EQ(m_list.Head(), &m_nodes[2]);
    EXPECT_EQ(m_list.Tail(), &m_nodes[2]);
    EXPECT_EQ(m_list.Next(&m_nodes[2]), nullptr);
    // The previous link is the terminator, whose previous link is node 2's again; its next is the
    // end mark.
    EXPECT_EQ(m_list.Prev(&m_nodes[2]), nullptr);
    m_list.Unlink(&m_nodes[2]);
    EXPECT_EQ(m_list.Head(), nullptr);
    EXPECT_EQ(m_list.Tail(), nullptr);
    EXPECT_FALSE(m_list.IsLinked(&m_nodes[2]));
    m_list.Unlink(&m_nodes[2]);  // a lone link stays lone
    EXPECT_EQ(Ids(m_list), std::vector<int>{});
}

TEST_F(ListTest, UnlinkAtEveryPosition) {
    Fill(m_list, {0, 1, 2, 3, 4});
    m_list.Unlink(&m_nodes[2]);
    EXPECT_EQ(Ids(m_list), (std::vector<int>{0, 1, 3, 4}));
    m_list.Unlink(&m_nodes[0]);
    EXPECT_EQ(Ids(m_list), (std::vector<int>{1, 3, 4}));
    // Unlinks without the list. The offset is this link's address minus the node address stored in
    // the previous link, and the end mark plus that offset leads to the terminator, since node 4
    // is the tail.
    m_nodes[4].first.Unlink();
    EXPECT_EQ(Ids(m_list), (std::vector<int>{1, 3}));
    EXPECT_FALSE(m_list.IsLinked(&m_nodes[4]));
    EXPECT_TRUE(m_list.IsLinked(&m_nodes[3]));
}

TEST_F(ListTest, UnlinkWhileIterating) {
    Fill(m_list, {0, 1, 2, 3, 4, 5});
    std::vector<int> visited;
    for (Node *n = m_list.Head(), *next; n; n = next) {
        // Must be read before the node moves, as both branches overwrite its link. Read
        // afterwards, it would be null for node 0 and the walk would stop after one node.
        next = m_list.Next(n);
        visited.push_back(n->id);
        if (n->id % 2 == 0)
            m_list.Unlink(n);
        else
            m_other.InsertTail(n);
    }
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Ids(m_list), std::vector<int>{});
    EXPECT_EQ(Ids(m_other), (std::vector<int>{1, 3, 5}));
}

TEST_F(ListTest, OneNodeOnTwoLists) {
    TList<Node> seconds(ListLinkOffset(&Node::second));
    Fill(m_list, {0, 1, 2});
    seconds.InsertTail(&m_nodes[2]);
    seconds.InsertTail(&m_nodes[0]);
    EXPECT_EQ(Ids(m_list), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Ids(seconds), (std::vector<int>{2, 0}));
    m_list.Unlink(&m_nodes[2]);
    EXPECT_EQ(Ids(seconds), (std::vector<int>{2, 0}));
    // Resets only the second links, so nodes 0 and 1 keep their places in m_list.
    seconds.UnlinkAll();
    EXPECT_EQ(Ids(m_list), (std::vector<int>{0, 1}));
}

TEST_F(ListTest, UnlinkAllLeavesEveryNodeLone) {
    Fill(m_list, {0, 1, 2, 3});
    m_list.UnlinkAll();
    EXPECT_EQ(Ids(m_list), std::vector<int>{});
    // A lone link leads nowhere: no walk from a former node reaches its old
    // neighbours.
    for (const Node& n : m_nodes) {
        EXPECT_FALSE(m_list.IsLinked(&n)) << n.id;
        // UnlinkAll gives each link its own node address with bit 0 set, so Next is null; Prev
        // stays on the same link and ends there too.
        EXPECT_EQ(m_list.Next(&n), nullptr) << n.id;
        EXPECT_EQ(m_list.Prev(&n), nullptr) << n.id;
    }
    Fill(m_list, {3, 1});
    Fill(m_other, {0, 2});
    EXPECT_EQ(Ids(m_list), (std::vector<int>{3, 1}));
    EXPECT_EQ(Ids(m_other), (std::vector<int>{0, 2}));

    TList<Node> lists[2] = {TList<Node>(ListLinkOffset(&Node::second)), TList<Node>(ListLinkOffset(&Node::second))};
    lists[0].InsertTail(&m_nodes[4]);
    lists[1].InsertTail(&m_nodes[5]);
    // Despite its name this only empties the lists; they remain usable, and their destructors
    // still run at the end of the scope.
    TList<Node>::DestroyArray(2, lists);
    EXPECT_TRUE(lists[0].IsEmpty());
    EXPECT_TRUE(lists[1].IsEmpty());
    EXPECT_FALSE(m_nodes[4].second.IsLinked());
    EXPECT_FALSE(m_nodes[5].second.IsLinked());
    EXPECT_EQ(m_nodes[4].second.Next(), nullptr);
    EXPECT_EQ(m_nodes[5].second.Next(), nullptr);
}

TEST_F(ListTest, InsertRangeMovesTheWholeList) {
    Fill(m_list, {0, 1, 2});
    Fill(m_other, {3, 4});
    m_other.InsertRange(&m_list, nullptr, nullptr, LIST_LINK_BEFORE, nullptr);
    // The source terminator takes over the last node's old next word, which is the end mark naming
    // that same terminator, so m_list is a valid empty list again.
    EXPECT_EQ(Ids(m_list), std::vector<int>{});
    EXPECT_EQ(Ids(m_other), (std::vector<int>{3, 4, 0, 1, 2}));
    m_list.InsertRange(&m_other, nullptr, nullptr, LIST_LINK_AFTER, nullptr);
    EXPECT_EQ(Ids(m_list), (std::vector<int>{3, 4, 0, 1, 2}));
    EXPECT_EQ(Ids(m_other), std::vector<int>{});
    // Into an empty list.
    m_other.InsertRange(&m_list, nullptr, nullptr, LIST_LINK_AFTER, nullptr);
    EXPECT_EQ(Ids(m_other), (std::vector<int>{3, 4, 0, 1, 2}));
}

TEST_F(ListTest, InsertRangeMovesThePartBetweenTheBounds) {
    Fill(m_list, {0, 1, 2, 3, 4});
    Fill(m_other, {5});
    // Strictly between 0 and 4, after 5.
    m_other.InsertRange(&m_list, &m_nodes[0], &m_nodes[4], LIST_LINK_AFTER, &m_nodes[5]);
    // Nodes 1, 2 and 3 moved as one piece; the bounds 0 and 4 stay and are now neighbours.
    EXPECT_EQ(Ids(m_list), (std::vector<int>{0, 4}));
    EXPECT_EQ(Ids(m_other), (std::vector<int>{5, 1, 2, 3}));
    // From node 2 to the source's end, before node 1.
    m_list.InsertRange(&m_other, &m_nodes[2], nullptr, LIST_LINK_BEFORE, &m_nodes[4]);
    EXPECT_EQ(Ids(m_list), (std::vector<int>{0, 3, 4}));
    EXPECT_EQ(Ids(m_other), (std::vector<int>{5, 1, 2}));
    // From the source's start up to node 2, at the tail.
    m_list.InsertRange(&m_other, nullptr, &m_nodes[2], LIST_LINK_BEFORE, nullptr);
    EXPECT_EQ(Ids(m_list), (std::vector<int>{0, 3, 4, 5, 1}));
    EXPECT_EQ(Ids(m_other), (std::vector<int>{2}));
    // Empty ranges change nothing.
    m_list.InsertRange(&m_other, &m_nodes[2], nullptr, LIST_LINK_AFTER, nullptr);
    // Node 2 is alone on m_other, so nothing lies on either side of it. In these empty cases the
    // upper bound's previous link already is the lower bound, and InsertRange returns before
    // writing anything.
    m_list.InsertRange(&m_other, nullptr, &m_nodes[2], LIST_LINK_AFTER, nullptr);
    TList<Node> empty(ListLinkOffset(&Node::first));
    m_list.InsertRange(&empty, nullptr, nullptr, LIST_LINK_AFTER, nullptr);
    EXPECT_EQ(Ids(m_list), (std::vector<int>{0, 3, 4, 5, 1}));
    EXPECT_EQ(Ids(m_other), (std::vector<int>{2}));
}

TEST_F(ListTest, DestroyedNodeLeavesItsList) {
    Fill(m_list, {0, 1});
    {
        Node temp;
        temp.id = 9;
        m_list.InsertAfter(&temp, &m_nodes[0]);
        EXPECT_EQ(Ids(m_list), (std::vector<int>{0, 9, 1}));
    }
    // The destructor of temp unlinked it, which rejoined nodes 0 and 1.
    EXPECT_EQ(Ids(m_list), (std::vector<int>{0, 1}));

    // A copied node starts on no list and leaves the original where it is.
    Node copy = m_nodes[0];
    // TLink's copy constructor ignores its argument. Copied pointers would name neighbours that
    // still point to node 0.
    EXPECT_FALSE(copy.first.IsLinked());
    EXPECT_EQ(Ids(m_list), (std::vector<int>{0, 1}));
}

TEST_F(ListTest, DestroyedListLeavesItsNodesSafe) {
    {
        TList<Node> scoped(ListLinkOffset(&Node::first));
        Fill(scoped, {0, 1, 2});
    }
    // The nodes stay linked to one another and can be unlinked or moved.
    EXPECT_TRUE(m_nodes[1].first.IsLinked());
    // The destroyed terminator left a circle with no end mark: node 2's next is node 0. Unlink
    // needs only the neighbours, but a walk with Next would not end.
    m_nodes[1].first.Unlink();
    m_list.InsertTail(&m_nodes[2]);
    EXPECT_EQ(Ids(m_list), std::vector<int>{2});
    // Moving node 2 away already left this link pointing back to itself, so the call changes
    // nothing.
    m_nodes[0].first.Unlink();
    EXPECT_FALSE(m_nodes[0].first.IsLinked());
    EXPECT_EQ(Ids(m_list), std::vector<int>{2});
}

TEST_F(ListTest, LinkLevelInsert) {
    Fill(m_list, {0, 2});
    const int32_t offset = m_list.LinkOffset();
    m_nodes[1].first.InsertAfter(&m_nodes[1], m_list.GetLink(&m_nodes[0]), offset);
    EXPECT_EQ(Ids(m_list), (std::vector<int>{0, 1, 2}));
    m_nodes[3].first.InsertBefore(&m_nodes[3], m_list.GetLink(&m_nodes[0]), offset);
    EXPECT_EQ(Ids(m_list), (std::vector<int>{3, 0, 1, 2}));
    // Holds for a linked node. A link fresh from its constructor stores its own address and would
    // give 0.
    EXPECT_EQ(m_nodes[1].first.CalcLinkOffset(), offset);
}

// EXPECT_DEATH runs each statement in a child process, so the lists here stay as filled.
TEST_F(ListTest, FailedPreconditions) {
    Fill(m_list, {0});
    EXPECT_DEATH(m_list.SetLinkOffset(0), "!Head\\(\\)");
    EXPECT_DEATH(m_list.Insert(&m_nodes[0], LIST_LINK_AFTER, &m_nodes[0]), "node != existingNode");
    EXPECT_DEATH(m_list.Insert(&m_nodes[1], 3, nullptr),
                 "\\(linkType == LIST_LINK_AFTER\\) \\|\\| \\(linkType == LIST_LINK_BEFORE\\)");
    EXPECT_DEATH(m_list.Next(nullptr), "node");
    TList<Node> uninit;
    EXPECT_DEATH(uninit.InsertTail(&m_nodes[1]), "m_linkOffset != static_cast<int>\\(LINK_OFFSET_UNINIT\\)");
    TList<Node> odd;
    // The terminator's address minus 3 is odd, which would collide with the end mark in bit 0.
    EXPECT_DEATH(odd.SetLinkOffset(3), "!TermCheck\\(ptr\\)");
    TList<Node> seconds(ListLinkOffset(&Node::second));
    EXPECT_DEATH(m_list.InsertRange(&seconds, nullptr, nullptr, LIST_LINK_AFTER, nullptr),
                 "m_linkOffset == list->m_linkOffset");
    EXPECT_DEATH(m_list.InsertRange(&m_list, nullptr, nullptr, LIST_LINK_AFTER, nullptr),
                 "sourceTerminator != &m_terminator");
    // The source must not be empty, or InsertRange would return before it looks at linkType.
    Fill(m_other, {1});
    EXPECT_DEATH(m_list.InsertRange(&m_other, nullptr, nullptr, 0, nullptr),
                 "No valid case for switch variable 'linkType'");
    // The link belongs to node 2 but node 3 is passed, so in a 64-bit layout the difference is 8 -
    // 48 = -40, not 8.
    EXPECT_DEATH(m_nodes[2].first.InsertAfter(&m_nodes[3], m_list.GetLink(&m_nodes[0]), m_list.LinkOffset()),
                 "linkOffset == CalcLinkOffset\\(\\)");
}

}  // namespace
