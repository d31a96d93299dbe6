#include "Core/Basics/Ref.h"

#include "Core/Platform/Common/Mem.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct CTarget : TRefTarget<CTarget> {
    int value = 0;
};

// The interface form: the object stores the first link itself.
class IThing : public IRefTarget<IThing> {
public:
    virtual int Value() const = 0;
};

class CThing final : public IThing {
public:
    explicit CThing(int value) : m_value(value) {}
    ~CThing() {
        TRef<IThing>::ClearChain(m_refFirst);
        m_refFirst = nullptr;
    }
    TRef<IThing>* GetRefFirst() override { return m_refFirst; }
    void SetRefFirst(TRef<IThing>* first) override { m_refFirst = first; }
    int Value() const override { return m_value; }

private:
    TRef<IThing>* m_refFirst = nullptr;
    int m_value;
};

// The links of a target's chain, first to last, checking the back links.
template <typename T, typename Target>
std::vector<TRef<T>*> Chain(Target* target) {
    std::vector<TRef<T>*> links;
    TRef<T>* prev = nullptr;
    for (TRef<T>* link = target->GetRefFirst(); link; link = link->GetNext()) {
        EXPECT_EQ(link->GetPrev(), prev);
        EXPECT_EQ(link->Get(), target);
        links.push_back(link);
        prev = link;
    }
    return links;
}

TEST(RefTest, DestroyedTargetClearsEveryLink) {
    TRef<CTarget> a, b, c;
    {
        CTarget target;
        a.Set(&target);
        b.Set(&target);
        c.Set(&target);
        EXPECT_EQ(Chain<CTarget>(&target), (std::vector<TRef<CTarget>*>{&c, &b, &a}));
    }
    for (TRef<CTarget>* link : {&a, &b, &c}) {
        EXPECT_EQ(link->Get(), nullptr);
        EXPECT_EQ(link->GetNext(), nullptr);
        EXPECT_EQ(link->GetPrev(), nullptr);
    }
    // An emptied link can be used again.
    CTarget other;
    b.Set(&other);
    EXPECT_EQ(Chain<CTarget>(&other), (std::vector<TRef<CTarget>*>{&b}));
    b.Set(nullptr);
}

TEST(RefTest, MovingLinksKeepsBothChainsWhole) {
    CTarget one, two;
    TRef<CTarget> a(&one), b(&one), c(&one);  // chain of one: c, b, a

    // The first link moves away: the second becomes first.
    c.Set(&two);
    EXPECT_EQ(Chain<CTarget>(&one), (std::vector<TRef<CTarget>*>{&b, &a}));
    EXPECT_EQ(Chain<CTarget>(&two), (std::vector<TRef<CTarget>*>{&c}));

    // The last link moves away.
    a.Set(&two);
    EXPECT_EQ(Chain<CTarget>(&one), (std::vector<TRef<CTarget>*>{&b}));
    EXPECT_EQ(Chain<CTarget>(&two), (std::vector<TRef<CTarget>*>{&a, &c}));

    // A middle link moves away, then back.
    TRef<CTarget> d(&two);  // d, a, c
    a.Set(&one);
    EXPECT_EQ(Chain<CTarget>(&two), (std::vector<TRef<CTarget>*>{&d, &c}));
    EXPECT_EQ(Chain<CTarget>(&one), (std::vector<TRef<CTarget>*>{&a, &b}));

    // Setting the target a link already has moves it to the front.
    b.Set(&one);
    EXPECT_EQ(Chain<CTarget>(&one), (std::vector<TRef<CTarget>*>{&b, &a}));
    c.Set(&two);
    EXPECT_EQ(Chain<CTarget>(&two), (std::vector<TRef<CTarget>*>{&c, &d}));

    // Setting null empties the link and leaves the rest.
    d.Set(nullptr);
    EXPECT_EQ(d.Get(), nullptr);
    EXPECT_EQ(Chain<CTarget>(&two), (std::vector<TRef<CTarget>*>{&c}));
    c.Set(nullptr);
    EXPECT_EQ(two.GetRefFirst(), nullptr);
}

TEST(RefTest, LinkGoingAwayLeavesItsChain) {
    CTarget target;
    TRef<CTarget> a(&target);
    {
        TRef<CTarget> b(&target);
        TRef<CTarget> c(&target);
    }
    EXPECT_EQ(Chain<CTarget>(&target), (std::vector<TRef<CTarget>*>{&a}));
}

TEST(RefTest, InterfaceTargetsClearTheirLinks) {
    auto* thing = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, CThing)(7);
    TRef<IThing> a, b;
    a.Set(thing);
    b.Set(thing);
    EXPECT_EQ(b->Value(), 7);
    EXPECT_EQ(Chain<IThing>(static_cast<IThing*>(thing)), (std::vector<TRef<IThing>*>{&b, &a}));
    MemDelete(thing);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

TEST(RefTest, CopiedTargetStartsWithoutLinks) {
    CTarget original;
    TRef<CTarget> link(&original);
    {
        CTarget copy(original);
        EXPECT_EQ(copy.GetRefFirst(), nullptr);
        copy = original;
        EXPECT_EQ(copy.GetRefFirst(), nullptr);
    }
    EXPECT_EQ(link.Get(), &original);
    EXPECT_EQ(original.GetRefFirst(), &link);
}

TEST(RefDeathTest, ClearChainFromAMiddleLinkAsserts) {
    EXPECT_DEATH(
        {
            CTarget target;
            TRef<CTarget> a(&target);
            TRef<CTarget> b(&target);
            TRef<CTarget>::ClearChain(&a);  // a is second
        },
        "!m_prev");
}

//============================================================================
// Reference counts
//============================================================================

class CCounted final : public IRefCount {
public:
    explicit CCounted(int* destroyed) : m_destroyed(destroyed) {}
    ~CCounted() override { ++*m_destroyed; }
    void Release() override {
        if (!RefCountDecrement(&m_refCount))
            MemDelete(this);
    }
    void AddRef() override { RefCountIncrement(&m_refCount); }
    uint32_t GetRefCount() const override { return m_refCount.count; }

private:
    RefCount m_refCount;
    int* m_destroyed;
};

TEST(RefCountTest, LastReleaseDestroysAndPtrReleaseClears) {
    int destroyed = 0;
    IRefCount* object = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, CCounted)(&destroyed);
    object->AddRef();
    object->AddRef();
    EXPECT_EQ(object->GetRefCount(), 2u);
    IRefCount* second = object;
    RefCountPtrRelease(second);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->GetRefCount(), 1u);
    RefCountPtrRelease(object);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(destroyed, 1);
    RefCountPtrRelease(object);  // null: nothing
    EXPECT_EQ(destroyed, 1);
}

TEST(RefCountDeathTest, ReleaseAtZeroAsserts) {
    EXPECT_DEATH(
        {
            int destroyed = 0;
            CCounted counted(&destroyed);
            counted.Release();
        },
        "m_refCount\\.count");
}

class CObject : public CRefObject {
public:
    explicit CObject(int* destroyed) : m_destroyed(destroyed) {}
    ~CObject() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

TEST(RefObjectTest, CountsAcrossThreadsAndDestroysOnce) {
    int destroyed = 0;
    CObject* object = new CObject(&destroyed);
    object->AddRef();
    constexpr int THREADS = 8;
    constexpr int ROUNDS = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([object] {
            for (int i = 0; i < ROUNDS; ++i) {
                object->AddRef();
                object->Release();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(object->GetRefCount(), 1u);
    EXPECT_EQ(destroyed, 0);
    object->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST(RefObjectTest, ArenaObjectsAreFreedByTheLastRelease) {
    int destroyed = 0;
    CObject* object = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, CObject)(&destroyed);
    object->AddRef();
    RefCountPtrRelease(object);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(destroyed, 1);
}

TEST(RefObjectDeathTest, ReleaseAtZeroAndDestroyWhileHeldAssert) {
    EXPECT_DEATH(
        {
            int destroyed = 0;
            CObject* object = new CObject(&destroyed);
            object->Release();
        },
        "m_refCount");
    EXPECT_DEATH(
        {
            int destroyed = 0;
            CObject* object = new CObject(&destroyed);
            object->AddRef();
            delete object;
        },
        "!m_refCount");
}

}  // namespace
