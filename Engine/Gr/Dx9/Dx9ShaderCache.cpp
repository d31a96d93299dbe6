/*
 * Keeps one shared copy of each piece of shader code and creates device shaders from it when they
 * are first asked for. AddShaderData gives equal code the same id and counts its users;
 * GetPixelShader and GetVertexShader turn an id into a device shader and a constant map, and the
 * latter can also generate a shader from a key. The maps pair constant ids with registers, sorted
 * by id. Releasing the last reference destroys the shaders made from that code, while generated
 * ones stay until the cache is destroyed. The destructor calls the device, so the device must
 * outlive the cache.
 */
#include "Engine/Gr/Dx9/Dx9Shader.h"

#include "Core/Basics/Hash.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cstring>

namespace {

// Built-in constant name tokens by id.
constexpr uint32_t CONST_TOKENS[DX_CONST_COUNT] = {
    0x56f9e3f4, 0x37bee87d, 0x85cca0f8, 0x4e958dee, 0xe648f6c0, 0x303ebb81, 0x33506b39, 0x3103a15a, 0x39d67a8b,
    0x42a953bc, 0x4b7c2ced, 0x544f061e, 0x5d21df4f, 0x65f4b880, 0x6ec791b1, 0x359e28ee, 0x3e71021f, 0x4743db50,
    0x5016b481, 0x58e98db2, 0x61bc66e3, 0x6a8f4014, 0x73621945, 0x300daf41, 0x9b7f2034, 0x31dbd758, 0x3036e864,
    0x77f453d1, 0x8937d03c, 0x3674487d, 0x3674487e, 0x3f4721ae, 0x3f4721af, 0x4819fadf, 0x4819fae0, 0x50ecd410,
    0x50ecd411, 0xbee568ef, 0x894bcb5b, 0xc10cdfbe, 0xcb3aeb44, 0x4f57e8dc, 0x4db5681e, 0x31b97327, 0x357970d9,
    0x315b8673, 0x664c9d99, 0x303f9cbe, 0x30a1d2b5, 0x310408ac, 0x31663ea3, 0x3025fdf8, 0x308833ef, 0x30ea69e6,
    0x314c9fdd, 0x311e2790, 0x39f100c1, 0x42c3d9f2, 0x42e868b3, 0x35b8af24, 0x3e8b8855, 0xc7beef0b,
};

struct TokenId {
    uint32_t token;
    uint32_t id;
};

// The table sorted by token, for the search by halving.
const std::vector<TokenId>& SortedTokens() {
    // Sorted once, on the first lookup. Each entry carries its id because sorting loses the table
    // position that defines it.
    static const std::vector<TokenId> s_sorted = [] {
        std::vector<TokenId> sorted;
        for (uint32_t id = 0; id < DX_CONST_COUNT; ++id)
            sorted.push_back({CONST_TOKENS[id], id});
        std::sort(sorted.begin(), sorted.end(), [](const TokenId& a, const TokenId& b) { return a.token < b.token; });
        return sorted;
    }();
    return s_sorted;
}

}  // namespace

// Returns the id of a built-in name, or the token itself when none is found, so a result may lie
// beyond DX_CONST_COUNT.
uint32_t DxConstIdFromToken(uint32_t token) {
    // Tokens with another residue return unchanged without a search. For 0x303ebb81 the difference
    // is 4111233, which leaves 6, so the table is searched and gives id 5. Tokens below 0x30000000
    // wrap around, which is well defined for unsigned values.
    const uint32_t residue = (token - 0x30000000u) % 23;
    if (residue != 6 && residue != 17)
        return token;
    const std::vector<TokenId>& sorted = SortedTokens();
    // The search yields the first entry not below the token, which may be a different one or the
    // end, so both are tested before the id is used.
    auto it = std::lower_bound(sorted.begin(), sorted.end(), token,
                               [](const TokenId& e, uint32_t t) { return e.token < t; });
    return it != sorted.end() && it->token == token ? it->id : token;
}

uint32_t DxConstTokenFromId(uint32_t id) {
    // Anything beyond the table gives 0, including a raw token that DxConstIdFromToken passed
    // through.
    return id < DX_CONST_COUNT ? CONST_TOKENS[id] : 0;
}

//============================================================================
// Token streams
//============================================================================

bool DxCheckTokens(const uint32_t* tokens, uint32_t count, bool pixel, const char** reason) {
    // The shortest stream accepted is a version token and an end token.
    if (!tokens || count < 2) {
        *reason = "too few tokens";
        return false;
    }
    const uint32_t version = tokens[0];
    const bool known = pixel ? version == DX_PS_2_0 || version == DX_PS_3_0 : version == DX_VS_2_0 || version == DX_VS_3_0;
    if (!known) {
        *reason = pixel ? "not a shader-model 2 or 3 pixel shader" : "not a shader-model 2 or 3 vertex shader";
        return false;
    }
    uint32_t at = 1;
    while (at < count) {
        const uint32_t token = tokens[at];
        // Tested before any length is taken from the token. The end token must be the last word,
        // so that count describes the stream exactly.
        if (token == DX_END_TOKEN) {
            if (at + 1 != count) {
                *reason = "tokens after the end token";
                return false;
            }
            return true;
        }
        uint32_t length;
        // The length counts the words after the token. 0x0003FFFE is a comment of 3 words, so the
        // next token is 4 further on; 0x02000001 has 2 words, so the next is 3 further on.
        if ((token & 0xFFFF) == 0xFFFE)  // comment: its length in bits 16-30
            length = (token >> 16) & 0x7FFF;
        else
            length = (token >> 24) & 0xF;
        // Subtracting cannot wrap, since at is below count, and no sum can overflow. With count 10
        // and at 7, a length of 2 ends at word 9 and passes, while 3 is refused.
        if (length >= count - at) {
            *reason = "an instruction passes the end of the tokens";
            return false;
        }
        at += 1 + length;
    }
    *reason = "no end token";
    // Reached when the last instruction ends exactly at count and no end token was met.
    return false;
}

//============================================================================
// Constant maps
//============================================================================

bool DxBuildConstantMap(const uint32_t* registers, uint32_t registerCount, const uint32_t* tokens,
                        uint32_t tokenCount, DxConstantMap* map) {
    // A mismatch is refused before the map is touched, since the two arrays are read in pairs.
    if (registerCount != tokenCount) {
        LogPrintf(LOG_ERROR, "Shader: shader.constRegisterCount == shader.constTokenCount (%u and %u)", registerCount,
                  tokenCount);
        return false;
    }
    // The map may already hold entries. Only those added from here on are sorted, or removed again
    // on failure, so a failed call leaves the map as it was.
    const size_t first = map->size();
    for (uint32_t i = 0; i < registerCount; ++i) {
        const uint32_t id = DxConstIdFromToken(tokens[i]);
        const uint32_t count = DxConstRegisterCount(registers[i]);
        // A constant covers 1 to 4 registers; only the bones may have any other count.
        if (!((count > 0 && count <= 4) || id == DX_CONST_BONES)) {
            LogPrintf(LOG_ERROR, "Shader: constant 0x%08x covers %u registers", tokens[i], count);
            map->resize(first);
            return false;
        }
        map->push_back({id, registers[i]});
    }
    // Entries with equal ids keep their table order. A token without an id sorts by its own value.
    std::stable_sort(map->begin() + static_cast<ptrdiff_t>(first), map->end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return true;
}

// Hashes the bytes of the three arrays as one run, with nothing to mark where one ends. The same
// words divided differently hash alike, which is one reason Find also compares the contents.
uint32_t DxShaderDataHash(const DxShaderCode& code) {
    uint32_t h = HASH_SEED;
    auto run = [&h](const PackArray<uint32_t>& a) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(a.data);
        for (uint32_t i = 0; i < a.count * 4; ++i)
            h = HashByteStep(h, p[i]);
    };
    run(code.shader);
    run(code.constRegisters);
    run(code.constTokens);
    return h;
}

//============================================================================
// The cache
//============================================================================

struct DxShaderData {
    // Number of AddShaderData calls not yet matched by ReleaseShaderData; the entry is deleted
    // when it reaches 0.
    uint32_t refCount = 0;
    // Position in m_shaderData, reused for other code after the entry is released.
    uint32_t id = 0;
    uint32_t hash = 0;
    bool isPixelShader = false;
    std::vector<uint32_t> tokens;
    std::vector<uint32_t> constRegisters;
    std::vector<uint32_t> constTokens;
    // Pixel data: the device shader and its map.
    uint32_t shader = 0;
    // Kept apart from shader, which stays 0 after a refusal and lets GetPixelShader try again
    // without adding the constants a second time.
    bool mapBuilt = false;
    DxConstantMap map;
};

// Describes either a shader made from stored code, known by vertexShaderId and version with the
// other key fields zero, or a generated one, where vertexShaderId is DX_INVALID and the remaining
// fields tell it apart. The cache holds records by pointer, so the address of a map handed out
// does not change as more are added.
struct DxVertexShaderRecord {
    uint32_t key;
    uint32_t formatCode;
    uint32_t vertexShaderId;
    uint32_t texGenCount;
    uint32_t texGen[DX_MAX_TEXGEN];
    uint32_t version;
    uint32_t hash;
    DxConstantMap map;
    uint32_t shader = 0;

    // The counts are compared before the texGen words, and only the words in use are. The hash,
    // the map and the shader are no part of the identity.
    bool Equals(const DxVertexShaderRecord& o) const {
        return key == o.key && formatCode == o.formatCode && vertexShaderId == o.vertexShaderId &&
               texGenCount == o.texGenCount && version == o.version &&
               std::equal(texGen, texGen + texGenCount, o.texGen);
    }
};

namespace {

// The sizes must match before the bytes are compared, and an empty array skips memcmp because its
// pointer may be null.
bool SameWords(const std::vector<uint32_t>& v, const PackArray<uint32_t>& a) {
    return v.size() == a.count && (!a.count || !std::memcmp(v.data(), a.data, a.count * 4));
}

std::vector<uint32_t> Words(const PackArray<uint32_t>& a) {
    return a.count ? std::vector<uint32_t>(a.data, a.data + a.count) : std::vector<uint32_t>();
}

}  // namespace

CDxShaderCache::CDxShaderCache(IDxShaderDevice* device) : m_device(device) {}

// Frees whatever is left without regard to reference counts. Shaders that still hold ids must be
// destroyed first, since they release them through this cache.
CDxShaderCache::~CDxShaderCache() {
    for (DxVertexShaderRecord* record : m_records) {
        if (record->shader)
            m_device->ReleaseShader(record->shader);
        delete record;
    }
    for (DxShaderData* data : m_shaderData) {
        if (!data)
            continue;
        if (data->shader)
            m_device->ReleaseShader(data->shader);
        delete data;
    }
}

// The hash, kind and array sizes rule out most entries cheaply; only a full comparison of all
// three arrays makes a match.
DxShaderData* CDxShaderCache::Find(const DxShaderCode& code, bool pixel) const {
    const uint32_t hash = DxShaderDataHash(code);
    for (DxShaderData* data : m_shaderData)
        if (data && data->hash == hash && data->isPixelShader == pixel && SameWords(data->tokens, code.shader) &&
            SameWords(data->constRegisters, code.constRegisters) && SameWords(data->constTokens, code.constTokens))
            return data;
    return nullptr;
}

// Returns an id with one reference added, which the caller must give back through
// ReleaseShaderData. The words are copied, so the entry does not depend on the caller's arrays.
uint32_t CDxShaderCache::AddShaderData(const DxShaderCode& code) {
    ASSERTMSG(code.shader.count && code.shader.data, "shader && shader->tokenCount");
    // Direct3D version tokens carry 0xFFFF in the upper half for pixel shaders and 0xFFFE for
    // vertex shaders, so one comparison tells them apart.
    const bool pixel = code.shader.data[0] >= 0xFFFF0000u;
    DxShaderData* data = Find(code, pixel);
    if (!data) {
        data = new DxShaderData;
        data->hash = DxShaderDataHash(code);
        data->isPixelShader = pixel;
        data->tokens = Words(code.shader);
        data->constRegisters = Words(code.constRegisters);
        data->constTokens = Words(code.constTokens);
        // Released ids are used again before the array grows, so an id means the same code only
        // while a reference to it is held.
        if (!m_freeIds.empty()) {
            data->id = m_freeIds.back();
            m_freeIds.pop_back();
        } else {
            data->id = static_cast<uint32_t>(m_shaderData.size());
            m_shaderData.push_back(nullptr);
        }
        m_shaderData[data->id] = data;
    }
    ++data->refCount;
    return data->id;
}

void CDxShaderCache::ReleaseShaderData(uint32_t id) {
    ASSERTMSG(id < m_shaderData.size() && m_shaderData[id], "m_shaderData[id]");
    DxShaderData* data = m_shaderData[id];
    if (--data->refCount)
        return;
    m_shaderData[id] = nullptr;
    // The id may next go to different code. Records that still name it must be gone by then, or
    // GetVertexShader would match them and return a shader made from the old code.
    m_freeIds.push_back(id);
    // Vertex shaders made from this code go with it.
    for (size_t i = 0; i < m_records.size();) {
        DxVertexShaderRecord* record = m_records[i];
        if (record->vertexShaderId != id) {
            ++i;
            continue;
        }
        if (record->shader)
            m_device->ReleaseShader(record->shader);
        delete record;
        // The last record fills the gap, and i stays where it is because that record has not been
        // tested yet. The order of records carries no meaning.
        m_records[i] = m_records.back();
        m_records.pop_back();
    }
    if (data->shader)
        m_device->ReleaseShader(data->shader);
    delete data;
}

// Creates the device shader on the first call and returns the stored one afterwards. A refusal
// returns 0, and the next call tries again. The caller must hold a reference to the id, and the
// map pointer is valid only as long as the entry lives.
uint32_t CDxShaderCache::GetPixelShader(uint32_t id, const DxConstantMap** map) {
    ASSERTMSG(id < m_shaderData.size(), "pixelShaderId < m_shaderData.Count()");
    DxShaderData* data = m_shaderData[id];
    ASSERTMSG(data && data->id == id, "ptr->id == pixelShaderId");
    ASSERTMSG(data->isPixelShader, "ptr->isPixelShader");
    if (!data->shader) {
        data->shader = m_device->CreatePixelShader(data->tokens.data(), static_cast<uint32_t>(data->tokens.size()));
        // The map is built once, also when the device refused the shader.
        if (!data->mapBuilt) {
            data->mapBuilt = true;
            DxBuildConstantMap(data->constRegisters.data(), static_cast<uint32_t>(data->constRegisters.size()),
                               data->constTokens.data(), static_cast<uint32_t>(data->constTokens.size()), &data->map);
        }
    }
    *map = &data->map;
    return data->shader;
}

// Finds or makes the shader for a request, from stored code when vertexShaderId is valid and from
// the generator otherwise. It returns 0 on failure, and since the record stays, the same request
// then gets 0 again without another attempt.
uint32_t CDxShaderCache::GetVertexShader(const DxConstantMap** map, uint32_t vertexShaderId, uint32_t key,
                                         uint32_t formatCode, uint32_t texGenCount, const uint32_t* texGen,
                                         uint32_t boneCount, uint32_t fileId, uint32_t version) {
    // The fields start at zero and stay so for stored code, so requests that differ only in key,
    // format or texGen share one record.
    DxVertexShaderRecord probe = {};
    if (vertexShaderId == DX_INVALID) {
        ASSERTMSG(texGenCount <= DX_MAX_TEXGEN, "texGenCount <= arrsize(key.texGen)");
        probe.key = key;
        probe.formatCode = formatCode;
        probe.texGenCount = texGenCount;
        std::copy(texGen, texGen + texGenCount, probe.texGen);
    }
    probe.vertexShaderId = vertexShaderId;
    probe.version = version;
    // The hash is only a quick filter. Exclusive or ignores the order of the texGen words, so
    // Equals has to decide. boneCount and fileId go to the generator but take no part in the
    // match.
    probe.hash = probe.key ^ probe.formatCode ^ probe.vertexShaderId ^ probe.version;
    for (uint32_t i = 0; i < probe.texGenCount; ++i)
        probe.hash ^= probe.texGen[i];
    for (DxVertexShaderRecord* record : m_records)
        if (record->hash == probe.hash && record->Equals(probe)) {
            *map = &record->map;
            return record->shader;
        }
    auto* record = new DxVertexShaderRecord(probe);
    m_records.push_back(record);
    *map = &record->map;
    if (vertexShaderId != DX_INVALID) {
        ASSERTMSG(vertexShaderId < m_shaderData.size() && m_shaderData[vertexShaderId], "data");
        DxShaderData* data = m_shaderData[vertexShaderId];
        ASSERTMSG(!data->isPixelShader, "!vsData->isPixelShader");
        // No shader is created if the constant tables are refused; record->shader then stays 0.
        if (DxBuildConstantMap(data->constRegisters.data(), static_cast<uint32_t>(data->constRegisters.size()),
                               data->constTokens.data(), static_cast<uint32_t>(data->constTokens.size()),
                               &record->map))
            record->shader =
                m_device->CreateVertexShader(data->tokens.data(), static_cast<uint32_t>(data->tokens.size()));
        // A refused data shader leaves the shader invalid for its draws.
        if (!record->shader)
            LogPrintf(LOG_ERROR, "Shader: vertex shader %u could not be created", vertexShaderId);
        return record->shader;
    }
    if (!m_generator)
        return 0;
    // Only attempt is reduced. The record keeps the key asked for, so the next request for it
    // finds the simpler shader without repeating the failures.
    uint32_t attempt = key;
    for (;;) {
        // Each attempt's map replaces the last, so that no entry of a shader
        // that was not made names a register.
        m_tokens.clear();
        record->map.clear();
        if (m_generator(attempt, formatCode, texGenCount, texGen, boneCount, fileId, version, &m_tokens,
                        &record->map))
            record->shader = m_device->CreateVertexShader(m_tokens.data(), static_cast<uint32_t>(m_tokens.size()));
        if (record->shader)
            return record->shader;
        LogPrintf(LOG_ERROR, "Failed to create vertex shader, reducing complexity.\n");
        // Lowers bits 0-2 one at a time, then the number in bits 3-7, then clears bits 12 and 13
        // together, and gives up when nothing is left. Key 0x1012 is followed by 0x1011, 0x1010,
        // 0x1008, 0x1000 and 0. Each step makes the value smaller, so the loop ends.
        if (attempt & 0x7)
            attempt = (attempt & ~0x7u) | ((attempt & 0x7) - 1);
        else if (attempt & 0xF8)
            attempt = (attempt & ~0xFFu) | ((((attempt >> 3) & 0x1F) - 1) << 3);
        else if (attempt & 0x3000)
            attempt &= ~0x3000u;
        else
            return 0;
    }
}

// Counts live entries only; m_shaderData also holds null slots of released ids.
uint32_t CDxShaderCache::GetDataCount() const {
    uint32_t n = 0;
    for (DxShaderData* data : m_shaderData)
        n += data != nullptr;
    return n;
}

// An id that is out of range or already released has 0 references.
uint32_t CDxShaderCache::GetRefCount(uint32_t id) const {
    return id < m_shaderData.size() && m_shaderData[id] ? m_shaderData[id]->refCount : 0;
}
