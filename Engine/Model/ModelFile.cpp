#include "Engine/Model/ModelFile.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"

namespace {

struct ModelFileUse {
    wchar* name;
    uint32_t uses;
};

class CModelFileTable {
public:
    ~CModelFileTable() {
        for (ModelFileUse& use : m_files)
            MemFree(use.name);
    }
    // The entry of the name, or null.
    ModelFileUse* Find(const wchar* name) {
        for (ModelFileUse& use : m_files) {
            if (!StrCmp(use.name, name))
                return &use;
        }
        return nullptr;
    }
    void Add(const wchar* name) {
        m_files.Add(ModelFileUse{StrDup(name), 1});
    }
    void Remove(ModelFileUse* use) {
        MemFree(use->name);
        m_files.DeleteUnordered(static_cast<uint32_t>(use - m_files.Ptr()));
    }
    CCritSect m_lock;

private:
    TFArray<ModelFileUse> m_files;
};

CModelFileTable s_modelFiles;

}  // namespace

void ModelFileRequest(const wchar* fileName, uint32_t memCategory) {
    ASSERTMSG(fileName, "fileName");
    (void)memCategory;
    CCritSectLock lock(s_modelFiles.m_lock);
    if (ModelFileUse* use = s_modelFiles.Find(fileName))
        ++use->uses;
    else
        s_modelFiles.Add(fileName);
}

void ModelFileRelease(const wchar* fileName) {
    ASSERTMSG(fileName, "fileName");
    CCritSectLock lock(s_modelFiles.m_lock);
    ModelFileUse* use = s_modelFiles.Find(fileName);
    ASSERTMSG(use && use->uses, "use && use->uses");
    if (use && !--use->uses)
        s_modelFiles.Remove(use);
}

uint32_t ModelFileGetUseCount(const wchar* fileName) {
    ASSERTMSG(fileName, "fileName");
    CCritSectLock lock(s_modelFiles.m_lock);
    const ModelFileUse* use = s_modelFiles.Find(fileName);
    return use ? use->uses : 0;
}
