/*
 * Opens a scene packfile, has its chunk brought to the current version and hands out pointers
 * straight into the locked chunk. LoadFromMemory must succeed before lookups find anything, and
 * Release ends the life of every pointer they returned. Sequences are searched in file order,
 * resources by bisection over name-sorted arrays.
 */
#include "Engine/Cinema/CinSceneFile.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Cinema/CinSceneUpgrade.h"
#include "Services/Packfile/PackFile.h"

namespace Cinema {

namespace {

// The records are read in place, so a changed field or lost packing would shift everything after
// it. An array reference takes 12 bytes, which makes TrackData 8 + 36 + 1 = 45.
static_assert(sizeof(CurveKeyData) == 16 && sizeof(FlagKeyData) == 8 && sizeof(TriggerKeyData) == 40);
static_assert(sizeof(TrackData) == 8 + 3 * 12 + 1 && sizeof(PropertyData) == 17);
static_assert(sizeof(TrackGroupData) == 8 + 4 + 2 * 12 + 1 && sizeof(SequenceData) == 24 + 24 + 8 + 12);
static_assert(sizeof(ResourceData) == 4 + 4 * 12 && sizeof(SceneData) == 8 + 12 + sizeof(ResourceData) + 8);

// The first record whose name is not below the key, when its name is the
// key; names compared as unsigned 64-bit numbers.
template <typename T>
const T* Bisect(const PackArray<T>& records, uint64_t key) {
    // The answer stays within lo to hi, where hi may equal the count. For names 10, 20, 30, key 20
    // ends at index 1 and matches; key 25 ends at index 2, where 30 differs, giving null; key 40
    // ends at 3 and reads no record.
    uint32_t lo = 0, hi = records.count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (records.data[mid].name < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo < records.count && records.data[lo].name == key ? &records.data[lo] : nullptr;
}

}  // namespace

const PackTypeDef* CinSceneType() {
    return CinSceneRootAt(CIN_SCENE_VERSION);
}

const PackFilterRow& CinSceneFilterRow() {
    static const PackFilterRow s_row = {CIN_CHUNK_SCENE, CIN_SCENE_VERSIONS, CinSceneVersions()};
    return s_row;
}

CSceneFile::~CSceneFile() {
    Release();
}

void CSceneFile::Release() {
    if (m_packfile) {
        // m_root is set only after a successful lock, so it tells whether there is a chunk to
        // unlock. That must happen while the packfile still exists.
        if (m_root)
            m_packfile->UnlockChunk(CIN_CHUNK_SCENE);
        m_packfile->Release();
    }
    m_packfile = nullptr;
    m_root = nullptr;
}

bool CSceneFile::LoadFromMemory(uint32_t bytes, const void* data) {
    Release();
    if (!data || PackFileGetType(bytes, data) != CIN_FILE_TYPE) {
        LogPrintf(LOG_ERROR, "Cinema: the scene data is no scene file");
        return false;
    }
    m_packfile = PackFileFromMemoryEx(NPackFile::PACKFILE_CREATE_READ_ONLY, bytes, data, 2, CIN_MEM_CATEGORY);
    if (!m_packfile) {
        LogPrintf(LOG_ERROR, "Cinema: the scene file cannot be read");
        return false;
    }
    // The filters come before the lock, which asks for the current version and would not find an
    // older chunk un-upgraded.
    m_packfile->ApplyFilters(1, &CinSceneFilterRow(), nullptr);
    uint32_t chunkBytes = 0;
    const void* chunk = m_packfile->LockChunk(CIN_CHUNK_SCENE, CIN_SCENE_VERSION, &chunkBytes);
    if (!chunk) {
        LogPrintf(LOG_ERROR, "Cinema: the scene file has no readable scene chunk (version %d)",
                  m_packfile->GetChunkVersion(CIN_CHUNK_SCENE));
        Release();
        return false;
    }
    m_root = static_cast<const SceneData*>(chunk);
    // The size is tested first so that the sequence fields are read only from a chunk large enough
    // to hold them. CScene::Parse relies on there being at least one sequence.
    if (chunkBytes < sizeof(SceneData) || m_root->sequence.count == 0 || !m_root->sequence.data) {
        LogPrintf(LOG_ERROR, "Cinema: the scene file has no sequence");
        Release();
        return false;
    }
    return true;
}

const SequenceData* CSceneFile::GetSequence(uint32_t index) const {
    return m_root && index < m_root->sequence.count ? &m_root->sequence.data[index] : nullptr;
}

int32_t CSceneFile::FindSequence(uint64_t name) const {
    for (uint32_t i = 0; i < SequenceCount(); ++i)
        if (m_root->sequence.data[i].name == name)
            return static_cast<int32_t>(i);
    return -1;
}

// Returns 0 for an unknown starting name and also when nothing is loaded, so 0 alone does not
// prove that a sequence exists.
uint32_t CSceneFile::StartingSequence() const {
    const int32_t found = m_root ? FindSequence(m_root->startingSequence) : -1;
    return found < 0 ? 0 : static_cast<uint32_t>(found);
}

const wchar* CSceneFile::FindFileName(uint64_t name) const {
    const FileNameRefData* found = m_root ? Bisect(m_root->resources.fileNameRef, name) : nullptr;
    return found ? found->fileName : nullptr;
}

const uint8_t* CSceneFile::FindScript(uint64_t name, uint32_t* bytes) const {
    const ScriptData* found = m_root ? Bisect(m_root->resources.script, name) : nullptr;
    // The size is written on a miss too, as 0, so the caller never keeps a stale count.
    if (bytes)
        *bytes = found ? found->byteCode.count : 0;
    return found ? found->byteCode.data : nullptr;
}

const TextResourceData* CSceneFile::FindText(uint64_t name) const {
    return m_root ? Bisect(m_root->resources.textResource, name) : nullptr;
}

}  // namespace Cinema
