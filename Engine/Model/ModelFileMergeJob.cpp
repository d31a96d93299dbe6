// The merging stage of a merged model file: its sources' records merged
// onto the file's temporary heap.

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileMerge.h"

namespace NModel {

void CModelFile::BeginMerge() {
    ASSERTMSG(CheckLoadStage(LOAD_STAGE_START), "CheckLoadStage(LOAD_STAGE_START)");
    SetStage(LOAD_STAGE_MERGING);
}

void CModelFile::Merge(const ModelSkeletonData* skeletonData, uint32_t sourceCount, CModelFile* const* sources,
                       uint32_t morphCount, const ModelMorphWeight* morphs, uint32_t mergeFlags, uint64_t mergeKey) {
    ASSERTMSG(CheckLoadStage(LOAD_STAGE_MERGING), "file->CheckLoadStage(LOAD_STAGE_MERGING)");
    TFArray<const ModelFileData*> data;
    TFArray<const ModelFileProperties*> properties;
    TFArray<const ModelFileTool*> tools;
    bool anyTool = false;
    for (uint32_t i = 0; i < sourceCount; ++i) {
        ASSERTMSG(sources[i]->m_data, "data[index]");
        data.Add(sources[i]->m_data);
        properties.Add(sources[i]->m_propData);
        tools.Add(sources[i]->m_toolData);
        anyTool = anyTool || sources[i]->m_toolData;
    }
    m_data = ModelFileMerge(&m_tempHeap, sourceCount, data.Ptr(), skeletonData, mergeFlags, morphCount, morphs,
                            mergeKey);
    if (!m_data) {
        Fail("Model '%s' could not be merged");
        return;
    }
    m_propData = ModelFileMergeProperties(&m_tempHeap, sourceCount, properties.Ptr());
    if (anyTool)
        m_toolData = ModelFileMergeTool(&m_tempHeap, sourceCount, tools.Ptr());
    for (uint32_t i = 0; i < sourceCount; ++i)
        for (uint32_t m = 0; m < sources[i]->m_materials.Count(); ++m) {
            CIGrMaterial* material = sources[i]->m_materials[m];
            if (material)
                material->AddRef();
            m_materials.Add(material);
        }
    SetStage(LOAD_STAGE_READY);
}

}  // namespace NModel
