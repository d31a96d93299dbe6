#pragma once
// The converter registry. A specialised routine (a blit, a downsampler, a
// vertex or glyph converter, ...) is an object of a class that derives from
// its family's interface, which derives from the family's key class and
// holds the hash node:
//
//     class CShrinkInterface : public CShrinkHashKey {
//     public:
//         virtual ~CShrinkInterface() = default;
//         virtual void ShrinkBoth(...) const = 0;
//         THashNode<CShrinkInterface> m_hashNode;
//     };
//     TImgConverterTable<CShrinkInterface> s_shrinkConverters;
//
// Objects join their table at start-up, in the order of one registration
// function per family (run from the start-up initialisers), and a lookup
// walks the key's bucket from its head, so of two objects with one key the
// first registered is found. An object leaves its table when it is
// destroyed. After start-up the tables are only read, from any thread.

#include "Core/Collections/Hash.h"

struct Mat34;

// Keys. Each holds its fields in the order given; Key is the lookup form.

class CBltHashKey {
public:
    struct Key {
        uint32_t destFormat, sourceFormat, bltFlags;
    };
    using KeyArg = Key;
    explicit CBltHashKey(Key key) : m_destFormat(key.destFormat), m_sourceFormat(key.sourceFormat), m_bltFlags(key.bltFlags) {}
    static uint32_t KeyHash(Key k) { return (k.sourceFormat << 6) | (k.destFormat << 3) | k.bltFlags; }
    bool KeyEquals(Key k) const {
        return m_destFormat == k.destFormat && m_sourceFormat == k.sourceFormat && m_bltFlags == k.bltFlags;
    }
    Key GetKey() const { return {m_destFormat, m_sourceFormat, m_bltFlags}; }
    uint32_t m_destFormat, m_sourceFormat, m_bltFlags;
};

// One format: downsamplers and colour adjusters.
class CFormatHashKey {
public:
    using Key = uint32_t;
    using KeyArg = Key;
    explicit CFormatHashKey(uint32_t format) : m_format(format) {}
    static uint32_t KeyHash(uint32_t format) { return format; }
    bool KeyEquals(uint32_t format) const { return m_format == format; }
    Key GetKey() const { return m_format; }
    uint32_t m_format;
};
class CShrinkHashKey : public CFormatHashKey {
    using CFormatHashKey::CFormatHashKey;
};
class CAdjHashKey : public CFormatHashKey {
    using CFormatHashKey::CFormatHashKey;
};

class CUnpackAlphaHashKey {
public:
    struct Key {
        uint32_t format, half;
    };
    using KeyArg = Key;
    explicit CUnpackAlphaHashKey(Key key) : m_format(key.format), m_half(key.half) {}
    static uint32_t KeyHash(Key k) { return k.half ? k.format << 1 : k.format; }
    bool KeyEquals(Key k) const { return m_format == k.format && m_half == k.half; }
    Key GetKey() const { return {m_format, m_half}; }
    uint32_t m_format, m_half;
};

class CFlipHashKey {
public:
    struct Key {
        uint32_t word0, word1, word2;
    };
    using KeyArg = Key;
    explicit CFlipHashKey(Key key) : m_word0(key.word0), m_word1(key.word1), m_word2(key.word2) {}
    // word0 the kind, word1 horizontal, word2 vertical.
    static uint32_t KeyHash(Key k) {
        const uint32_t high = k.word0 >= 8 ? 31u - static_cast<uint32_t>(__builtin_clz(k.word0)) : 0u;
        return ((k.word2 + k.word1) ^ (k.word0 * 4)) ^ high;
    }
    bool KeyEquals(Key k) const { return m_word0 == k.word0 && m_word1 == k.word1 && m_word2 == k.word2; }
    Key GetKey() const { return {m_word0, m_word1, m_word2}; }
    uint32_t m_word0, m_word1, m_word2;
};

class CFvfHashKey {
public:
    struct Key {
        uint32_t destFvf, sourceFvf, transform;
    };
    using KeyArg = Key;
    explicit CFvfHashKey(Key key) : m_destFvf(key.destFvf), m_sourceFvf(key.sourceFvf), m_transform(key.transform) {}
    static uint32_t KeyHash(Key k) { return (k.sourceFvf << 1) ^ (k.destFvf >> 4) ^ k.transform ^ k.destFvf; }
    bool KeyEquals(Key k) const {
        return m_destFvf == k.destFvf && m_sourceFvf == k.sourceFvf && m_transform == k.transform;
    }
    Key GetKey() const { return {m_destFvf, m_sourceFvf, m_transform}; }
    uint32_t m_destFvf, m_sourceFvf, m_transform;
};

class CFontConvHashKey {
public:
    struct Key {
        uint32_t pixelBytes, effects;
    };
    using KeyArg = Key;
    explicit CFontConvHashKey(Key key) : m_pixelBytes(key.pixelBytes), m_effects(key.effects) {}
    static uint32_t KeyHash(Key k) { return (k.effects << 2) ^ k.pixelBytes; }
    bool KeyEquals(Key k) const { return m_pixelBytes == k.pixelBytes && m_effects == k.effects; }
    Key GetKey() const { return {m_pixelBytes, m_effects}; }
    uint32_t m_pixelBytes, m_effects;
};

class CClothOutputHashKey {
public:
    struct Key {
        uint32_t count, flag0, flag1;
    };
    using KeyArg = Key;
    explicit CClothOutputHashKey(Key key) : m_count(key.count), m_flag0(key.flag0), m_flag1(key.flag1) {}
    static uint32_t KeyHash(Key k) {
        uint32_t hash = k.count;
        if (k.flag0)
            hash <<= 4;
        if (k.flag1)
            hash <<= 8;
        return hash;
    }
    bool KeyEquals(Key k) const { return m_count == k.count && m_flag0 == k.flag0 && m_flag1 == k.flag1; }
    Key GetKey() const { return {m_count, m_flag0, m_flag1}; }
    uint32_t m_count, m_flag0, m_flag1;
};

// One family's table. T derives from a key class and has a public
// THashNode<T> m_hashNode.
template <typename T>
class TImgConverterTable {
public:
    using KeyArg = typename T::KeyArg;

    TImgConverterTable() = default;
    TImgConverterTable(const TImgConverterTable&) = delete;
    TImgConverterTable& operator=(const TImgConverterTable&) = delete;

    // Empty, with 8 buckets; Add starts it when needed.
    void Init() {
        if (!m_table.SlotCount())
            m_table.Init(ListLinkOffset(&T::m_hashNode), nullptr, HASH_MIN_SLOTS);
    }
    // At the tail of the object's bucket.
    void Add(T* object) {
        Init();
        m_table.Add(object, T::KeyHash(object->GetKey()));
    }
    // Adds the object only when the processor has SSE2.
    void AddSse2(T* object);
    void Remove(T* object) { m_table.Remove(object); }
    // The first object registered under the key; null when none.
    T* Find(KeyArg key) const { return m_table.SlotCount() ? m_table.Find(key) : nullptr; }
    // Unlinks every object.
    void Destroy() { m_table.Destroy(); }
    uint32_t Count() const {
        uint32_t count = 0;
        for (const T* object = m_table.Head(); object; object = m_table.Next(object))
            ++count;
        return count;
    }
    uint32_t SlotCount() const { return m_table.SlotCount(); }

private:
    THash<T> m_table;
};

// Whether the processor reports SSE2 (the core's feature bit 4).
bool ImgCpuHasSse2();

template <typename T>
void TImgConverterTable<T>::AddSse2(T* object) {
    if (ImgCpuHasSse2())
        Add(object);
}

// The cloth renderer's vertex writers, one per (count 0-4, flag, flag); the
// writing operations are the renderer's own.
class CClothOutput : public CClothOutputHashKey {
public:
    explicit CClothOutput(Key key) : CClothOutputHashKey(key) {}
    virtual ~CClothOutput() = default;
    THashNode<CClothOutput> m_hashNode;
};
// Start-up only, in the renderer's order.
void ImgClothOutputRegister(CClothOutput* output);
// Null when no writer has the key.
const CClothOutput* ImgClothOutputFind(uint32_t count, uint32_t flag0, uint32_t flag1);

// The vertex-format converters (destination format, source format,
// transform); what they compute is the vertex-format layer's.
class CFvfInterface : public CFvfHashKey {
public:
    explicit CFvfInterface(Key key) : CFvfHashKey(key) {}
    virtual ~CFvfInterface() = default;
    // Converts count vertices; the cursors end exactly at destEnd and
    // sourceEnd.
    virtual void Convert(uint8_t* dest, const uint8_t* destEnd, const uint8_t* source, const uint8_t* sourceEnd,
                         uint32_t count, const uint32_t* indexTable, const Mat34* matrices,
                         uint32_t options) const = 0;
    THashNode<CFvfInterface> m_hashNode;
};
// Start-up only, in the layer's order.
void ImgFvfConverterRegister(CFvfInterface* converter);
// Null when no converter has the key.
const CFvfInterface* ImgFvfConverterFind(uint32_t destFvf, uint32_t sourceFvf, uint32_t transform);
uint32_t ImgFvfConverterCount();
// Unlinks every converter (at exit).
void ImgFvfConvertersDestroy();
