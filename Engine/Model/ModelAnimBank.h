#pragma once
// The animation bank directory of a model: one per bank file of the model's
// chain, with a table of every animation and compound animation of the
// bank's animation chunk and its length in seconds, sorted by token (high
// word first, both words unsigned) so that a token is found by binary
// search.

#include "Core/Basics/Types.h"
#include "Core/Collections/List.h"
#include "Engine/Model/ModelFile.h"

namespace NModel {

class CModel;

struct ModelAnimBankEntry {
    uint64_t token;
    float length;
};

// Tokens in the table's order: high 32-bit word first, then the low one.
inline bool ModelAnimTokenLess(uint64_t a, uint64_t b) {
    const uint32_t ah = static_cast<uint32_t>(a >> 32), bh = static_cast<uint32_t>(b >> 32);
    if (ah != bh)
        return ah < bh;
    return static_cast<uint32_t>(a) < static_cast<uint32_t>(b);
}

// The duration of a file animation; 0 for one without a whole kit record.
float ModelAnimationDuration(const ModelAnimationData* animation);
// The kit animation of the record, or null without a whole one.
const Kit::KitAnimation* ModelAnimationKit(const ModelAnimationData* animation);
// The time, in seconds into one pass, of the first trigger of a file
// animation whose token's low word is the key; false when it has none.
bool ModelAnimationFindTrigger(const ModelAnimationData* animation, uint32_t key, float* outSeconds);

class ModelAnimBankDirectory final : public CModelFile::CMFNotifier {
public:
    // The name is copied; a null name stays null.
    explicit ModelAnimBankDirectory(const wchar* name);
    ~ModelAnimBankDirectory();
    ModelAnimBankDirectory(const ModelAnimBankDirectory&) = delete;
    ModelAnimBankDirectory& operator=(const ModelAnimBankDirectory&) = delete;

    // Builds the table from the file's animation chunk (empty without one).
    void FileLoaded(CModelFile* file) override;
    void BuildTable(uint32_t count, const uint64_t* tokens, const float* lengths);
    // The table of the file's animation chunk (empty without one).
    void BuildFromFile(const CModelFile* file);
    // True when the token is in the table; then *outLength (when given)
    // gets its length. Untouched otherwise.
    bool Find(uint64_t token, float* outLength) const;
    // Whether the table knows the bank's tokens: built once the file has
    // been read (before it is ready), or once it is ready. Builds it when
    // the file has been read since.
    bool RefreshTable();
    bool IsTableBuilt() const { return m_tableBuilt; }
    // The lengths of a chunk's entries: its animations, then its compounds
    // (each the sum of the first three animations whose token is one of the
    // compound's parts). tokens and lengths hold A + S entries.
    static void ReadChunk(const ModelFileAnimationBank* chunk, uint64_t* tokens, float* lengths);
    static uint32_t ChunkEntryCount(const ModelFileAnimationBank* chunk);

    ModelAnimBankDirectory* m_next = nullptr;
    CModel* m_owner = nullptr;  // told when a pending bank's file is ready
    CModelFile* bankModelFile = nullptr;
    uint32_t m_entryCount = 0;
    ModelAnimBankEntry* m_entries = nullptr;
    wchar* m_name = nullptr;
    TLink<ModelAnimBankDirectory> m_pendingLink;
    bool m_tableBuilt = false;
    bool m_propertiesApplied = false;
};

}  // namespace NModel
