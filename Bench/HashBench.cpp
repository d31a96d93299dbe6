// THash and TDictionary beside std::unordered_map: insert, lookups that hit,
// lookups that miss, and erase by key, over 1,000 and 1,000,000 keys, with
// 32-bit keys and string keys.
//
// THash nodes are intrusive, so they are made once per case outside the timed
// loop; the yardstick allocates a node per insert, as it must, from the C
// heap as its users' programs do. TDictionary is timed in the arena the
// program gives it and again with its table on the C heap (arena 0). Before
// timing, each case checks its lookups against the key set. String keys point at
// strings held elsewhere on both sides (std::string_view in the yardstick).
// Hit lookups go through the keys in an order other than the insertion order,
// so that neither side walks its nodes in allocation order.
// The THash tables here may grow to 2^22 slots (the default limit of 1024
// slots suits the program's small tables, not a million keys).

#include "Bench/Support/BenchMain.h"
#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Collections/Hash.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

constexpr uint32_t BENCH_MAX_SLOTS = 1u << 22;

struct KeySet {
    std::vector<uint32_t> hit;
    std::vector<uint32_t> miss;
    std::vector<std::string> hitStr;
    std::vector<std::string> missStr;
    std::vector<const char*> hitPtr;
    std::vector<const char*> missPtr;
    // The hit keys in another order, for lookups.
    std::vector<uint32_t> probe;
    std::vector<const char*> probePtr;
};

const KeySet& Keys(uint32_t count) {
    static std::map<uint32_t, std::unique_ptr<KeySet>> s_sets;
    std::unique_ptr<KeySet>& set = s_sets[count];
    if (set)
        return *set;
    set = std::make_unique<KeySet>();
    std::mt19937 rng(count);
    std::unordered_set<uint32_t> seen;
    seen.reserve(count * 2);
    while (set->hit.size() < count || set->miss.size() < count) {
        const uint32_t key = rng();
        if (!seen.insert(key).second)
            continue;
        (set->hit.size() < count ? set->hit : set->miss).push_back(key);
    }
    char text[32];
    for (uint32_t key : set->hit) {
        std::snprintf(text, sizeof(text), "item/%08x", key);
        set->hitStr.emplace_back(text);
    }
    for (uint32_t key : set->miss) {
        std::snprintf(text, sizeof(text), "item/%08x", key);
        set->missStr.emplace_back(text);
    }
    for (const std::string& s : set->hitStr)
        set->hitPtr.push_back(s.c_str());
    for (const std::string& s : set->missStr)
        set->missPtr.push_back(s.c_str());
    std::vector<uint32_t> order(count);
    for (uint32_t i = 0; i < count; ++i)
        order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    for (uint32_t i : order) {
        set->probe.push_back(set->hit[i]);
        set->probePtr.push_back(set->hitPtr[i]);
    }
    return *set;
}

//============================================================================
// The containers behind one interface
//============================================================================

// One cache line per node, the payload beside the key.
struct alignas(64) CU32Node : THashKeyVal<uint32_t> {
    uint32_t value = 0;
    THashNode<CU32Node> m_hashNode;
};

struct alignas(64) CStrNode : THashKeyStrPtr<char, THashKeyStrCmp> {
    uint32_t value = 0;
    THashNode<CStrNode> m_hashNode;
};

struct StrKeyTraits {
    static uint32_t Hash(const char* const& key) {
        return StrHash(key);
    }
    static bool Equal(const char* const& a, const char* const& b) {
        return THashKeyStrCmp::Equal(a, b);
    }
};

template <typename Node>
void SetNodeKey(Node& node, typename Node::KeyArg key) {
    if constexpr (std::is_same_v<Node, CU32Node>)
        node.SetValue(key);
    else
        node.SetString(key);
}

// The nodes of a case, made once and linked again by every table.
template <typename Node>
Node* Nodes(uint32_t count) {
    static std::map<uint32_t, std::unique_ptr<Node[]>> s_nodes;
    std::unique_ptr<Node[]>& nodes = s_nodes[count];
    if (!nodes)
        nodes.reset(new Node[count]);
    return nodes.get();
}

template <typename Node>
class CHashSide {
public:
    using Key = typename Node::KeyArg;
    explicit CHashSide(uint32_t count) : m_nodes(Nodes<Node>(count)), m_table(BENCH_MAX_SLOTS) {
        m_table.Init(ListLinkOffset(&Node::m_hashNode), nullptr, 8);
    }
    void Insert(uint32_t index, Key key) {
        Node* node = &m_nodes[index];
        SetNodeKey(*node, key);
        node->value = index;
        m_table.Add(node, Node::KeyHash(key));
    }
    uint32_t Lookup(Key key) const {
        const Node* node = m_table.Find(key);
        return node ? node->value : 0;
    }
    void Erase(Key key) {
        if (Node* node = m_table.Find(key))
            m_table.Remove(node);
    }

private:
    Node* m_nodes;
    THash<Node> m_table;
};

template <typename K, typename H = TDictionaryKey<K>, int32_t ARENA = MEM_ARENA_DEFAULT>
class CDictSide {
public:
    using Key = K;
    explicit CDictSide(uint32_t) : m_dict(DICTIONARY_DEFAULT_CAPACITY, ARENA) {
    }
    ~CDictSide() {
        m_dict.Clear();
    }
    void Insert(uint32_t index, Key key) {
        m_dict.Set(key, index);
    }
    uint32_t Lookup(Key key) const {
        const uint32_t* value = m_dict.Find(key);
        return value ? *value : 0;
    }
    void Erase(Key key) {
        m_dict.Remove(key);
    }

private:
    TDictionary<K, uint32_t, H> m_dict;
};

template <typename K>
class CStdSide {
public:
    using Key = K;
    explicit CStdSide(uint32_t) {
    }
    void Insert(uint32_t index, Key key) {
        m_map.emplace(key, index);
    }
    uint32_t Lookup(Key key) const {
        auto it = m_map.find(key);
        return it != m_map.end() ? it->second : 0;
    }
    void Erase(Key key) {
        m_map.erase(key);
    }

private:
    std::unordered_map<K, uint32_t> m_map;
};

// Key lists per key type.
template <typename K>
const std::vector<K>& HitKeys(const KeySet& set);
template <typename K>
const std::vector<K>& MissKeys(const KeySet& set);
template <typename K>
const std::vector<K>& ProbeKeys(const KeySet& set);
template <>
const std::vector<uint32_t>& HitKeys<uint32_t>(const KeySet& set) {
    return set.hit;
}
template <>
const std::vector<uint32_t>& MissKeys<uint32_t>(const KeySet& set) {
    return set.miss;
}
template <>
const std::vector<uint32_t>& ProbeKeys<uint32_t>(const KeySet& set) {
    return set.probe;
}
template <>
const std::vector<const char*>& ProbeKeys<const char*>(const KeySet& set) {
    return set.probePtr;
}
template <>
const std::vector<const char*>& HitKeys<const char*>(const KeySet& set) {
    return set.hitPtr;
}
template <>
const std::vector<const char*>& MissKeys<const char*>(const KeySet& set) {
    return set.missPtr;
}

// The yardstick takes string views over the same strings.
template <typename Side, typename K>
auto SideKey(K key) {
    if constexpr (std::is_same_v<typename Side::Key, std::string_view>)
        return std::string_view(key);
    else
        return key;
}

template <typename Side, typename K>
void Fill(Side& side, const std::vector<K>& keys) {
    for (uint32_t i = 0; i < keys.size(); ++i)
        side.Insert(i, SideKey<Side>(keys[i]));
}

//============================================================================
// The four operations
//============================================================================

template <typename Side, typename K>
void BenchInsert(benchmark::State& state, uint32_t count) {
    const std::vector<K>& keys = HitKeys<K>(Keys(count));
    for (auto _ : state) {
        Side side(count);
        Fill(side, keys);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

template <typename Side, typename K>
void BenchLookup(benchmark::State& state, uint32_t count, bool hit) {
    const KeySet& set = Keys(count);
    Side side(count);
    Fill(side, HitKeys<K>(set));
    const std::vector<K>& keys = hit ? ProbeKeys<K>(set) : MissKeys<K>(set);
    // Hits (every inserted key once) find their insertion indexes, misses nothing.
    const uint32_t expected = hit ? static_cast<uint32_t>(uint64_t(count) * (count - 1) / 2) : 0;
    uint32_t check = 0;
    for (const K& key : keys)
        check += side.Lookup(SideKey<Side>(key));
    if (check != expected)
        return state.SkipWithError("lookups found the wrong values");
    for (auto _ : state) {
        uint32_t sum = 0;
        for (const K& key : keys)
            sum += side.Lookup(SideKey<Side>(key));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

template <typename Side, typename K>
void BenchErase(benchmark::State& state, uint32_t count) {
    const std::vector<K>& keys = HitKeys<K>(Keys(count));
    for (auto _ : state) {
        state.PauseTiming();
        auto side = std::make_unique<Side>(count);
        Fill(*side, keys);
        state.ResumeTiming();
        for (const K& key : keys)
            side->Erase(SideKey<Side>(key));
        benchmark::ClobberMemory();
        state.PauseTiming();
        side.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

template <typename Side, typename K>
void RegisterOne(const std::string& name, const char* op, uint32_t count) {
    benchmark::internal::Benchmark* b;
    const std::string op_ = op;
    if (op_ == "insert")
        b = VlBenchRegister(name, [count](benchmark::State& s) { BenchInsert<Side, K>(s, count); });
    else if (op_ == "hit")
        b = VlBenchRegister(name, [count](benchmark::State& s) { BenchLookup<Side, K>(s, count, true); });
    else if (op_ == "miss")
        b = VlBenchRegister(name, [count](benchmark::State& s) { BenchLookup<Side, K>(s, count, false); });
    else
        b = VlBenchRegister(name, [count](benchmark::State& s) { BenchErase<Side, K>(s, count); });
    // The million-key cases run a few whole passes each.
    if (count > 10000)
        b->Iterations(op_ == "hit" || op_ == "miss" ? 5 : 2);
    else
        b->MinTime(0.05);
}

// "<container>/<keys>/<op>/<count>/ours" beside ".../yardstick", pair by
// pair, with ".../ours_sys" between them when the container has a C-heap form.
template <typename Ours, typename K, typename OursSys = void>
void RegisterPairs(const char* container, const char* keys, uint32_t count) {
    using Yard = CStdSide<std::conditional_t<std::is_same_v<K, uint32_t>, uint32_t, std::string_view>>;
    for (const char* op : {"insert", "hit", "miss", "erase"}) {
        const std::string base = std::string(container) + "/" + keys + "/" + op + "/" + std::to_string(count);
        RegisterOne<Ours, K>(base + "/ours", op, count);
        if constexpr (!std::is_void_v<OursSys>)
            RegisterOne<OursSys, K>(base + "/ours_sys", op, count);
        RegisterOne<Yard, K>(base + "/yardstick", op, count);
    }
}

const bool s_registered = [] {
    for (uint32_t count : {1000u, 1000000u}) {
        RegisterPairs<CHashSide<CU32Node>, uint32_t>("THash", "u32", count);
        RegisterPairs<CDictSide<uint32_t>, uint32_t, CDictSide<uint32_t, TDictionaryKey<uint32_t>, MEM_ARENA_FALLBACK>>(
            "TDictionary", "u32", count);
        RegisterPairs<CHashSide<CStrNode>, const char*>("THash", "str", count);
        RegisterPairs<CDictSide<const char*, StrKeyTraits>, const char*,
                      CDictSide<const char*, StrKeyTraits, MEM_ARENA_FALLBACK>>("TDictionary", "str", count);
    }
    return true;
}();

}  // namespace
