#include "Engine/Map/FileTable.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"

namespace {

// Names of one hash, chained.
struct FileTableName {
    FileTableName* next;
    wchar text[1];
};

class CFileTable {
public:
    ~CFileTable() {
        for (auto& slot : m_names) {
            for (FileTableName* name = slot.value; name;) {
                FileTableName* next = name->next;
                MemFree(name);
                name = next;
            }
        }
        m_names.Clear();
    }

    const wchar* Intern(const wchar* fileName) {
        CCritSectLock lock(m_lock);
        const uint32_t hash = StrHash(fileName);
        FileTableName** head = m_names.Find(hash);
        for (FileTableName* name = head ? *head : nullptr; name; name = name->next) {
            if (!StrCmp(name->text, fileName))
                return name->text;
        }
        const uint32_t chars = StrLen(fileName) + 1;
        auto* name = static_cast<FileTableName*>(
            MEM_ALLOC(MEM_ARENA_DEFAULT, static_cast<uint32_t>(sizeof(FileTableName) + chars * sizeof(wchar)),
                      MEM_CATEGORY_STRING));
        name->next = head ? *head : nullptr;
        MemCopy(name->text, fileName, chars * static_cast<uint32_t>(sizeof(wchar)));
        m_names.Set(hash, name);
        return name->text;
    }

private:
    CCritSect m_lock;
    TDictionary<uint32_t, FileTableName*> m_names{64};
};

CFileTable s_fileTable;

}  // namespace

const wchar* FileTableIntern(const wchar* fileName) {
    return fileName ? s_fileTable.Intern(fileName) : nullptr;
}
