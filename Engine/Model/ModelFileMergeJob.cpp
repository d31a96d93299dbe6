// The merging stage of a merged model file: its sources' records merged
// onto the file's temporary heap, now or on a worker.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileMerge.h"

namespace NModel {

// What a worker needs for one merge. The file pointer is not counted here, so the file must live
// until the signal is set.
struct CModelFile::MergeJob {
    CModelFile* file;
    uint32_t flags;
    uint64_t key;
    TFArray<ModelMorphWeight> morphs;
};

// Has to come first: MergeRecords and StartMergeJob both assert the merging stage set here.
void CModelFile::BeginMerge() {
    ASSERTMSG(CheckLoadStage(LOAD_STAGE_START), "CheckLoadStage(LOAD_STAGE_START)");
    SetStage(LOAD_STAGE_MERGING);
}

// Fills the record pointers but leaves the stage alone; the caller hands the result to
// FinishMerge, which moves the file on or fails it. That split lets the same code run at once or
// on a worker.
bool CModelFile::MergeRecords(const ModelSkeletonData* skeletonData, uint32_t sourceCount,
                              CModelFile* const* sources, uint32_t morphCount, const ModelMorphWeight* morphs,
                              uint32_t mergeFlags, uint64_t mergeKey) {
    ASSERTMSG(CheckLoadStage(LOAD_STAGE_MERGING), "file->CheckLoadStage(LOAD_STAGE_MERGING)");
    TFArray<const ModelFileData*> data;
    TFArray<const ModelFileProperties*> properties;
    TFArray<const ModelFileTool*> tools;
    bool anyTool = false;
    // The three lists stay parallel, entry i belonging to source i. A source without a tool record
    // leaves a null in its slot, which the tool merge accepts.
    for (uint32_t i = 0; i < sourceCount; ++i) {
        ASSERTMSG(sources[i]->m_data, "data[index]");
        data.Add(sources[i]->m_data);
        properties.Add(sources[i]->m_propData);
        tools.Add(sources[i]->m_toolData);
        anyTool = anyTool || sources[i]->m_toolData;
    }
    m_data = ModelFileMerge(&m_tempHeap, sourceCount, data.Ptr(), skeletonData, mergeFlags, morphCount, morphs,
                            mergeKey);
    // Nothing else is merged after a failure, so the property and tool records stay as they were.
    if (!m_data)
        return false;
    m_propData = ModelFileMergeProperties(&m_tempHeap, sourceCount, properties.Ptr());
    if (anyTool)
        m_toolData = ModelFileMergeTool(&m_tempHeap, sourceCount, tools.Ptr());
    return true;
}

void CModelFile::FinishMerge(bool merged, uint32_t sourceCount, CModelFile* const* sources) {
    if (!merged) {
        Fail("Model '%s' could not be merged");
        return;
    }
    for (uint32_t i = 0; i < sourceCount; ++i)
        for (uint32_t m = 0; m < sources[i]->m_materials.Count(); ++m) {
            CIGrMaterial* material = sources[i]->m_materials[m];
            // The sources may be released once the merge is done, so this file takes its own
            // reference to each material.
            if (material)
                material->AddRef();
            // Nulls are added too, so positions stay predictable: sources with 2 and 3 materials
            // give 5 entries, and the second source's first one is at index 2.
            m_materials.Add(material);
        }
    SetStage(LOAD_STAGE_READY);
}

void CModelFile::Merge(const ModelSkeletonData* skeletonData, uint32_t sourceCount, CModelFile* const* sources,
                       uint32_t morphCount, const ModelMorphWeight* morphs, uint32_t mergeFlags, uint64_t mergeKey) {
    FinishMerge(MergeRecords(skeletonData, sourceCount, sources, morphCount, morphs, mergeFlags, mergeKey),
                sourceCount, sources);
}

void CModelFile::StartMergeJob(uint32_t morphCount, const ModelMorphWeight* morphs, uint32_t mergeFlags,
                               uint64_t mergeKey) {
    ASSERTMSG(CheckLoadStage(LOAD_STAGE_MERGING), "file->CheckLoadStage(LOAD_STAGE_MERGING)");
    // The signal is created on first use and kept for later merges. Without the reset, one left
    // set would let StepMerging take the result before the worker has written it.
    if (!m_mergeSignal.handle)
        SignalCreate(&m_mergeSignal, 0, 0, nullptr);
    SignalReset(&m_mergeSignal);
    MergeJob* job = new MergeJob{this, mergeFlags, mergeKey, {}};
    // Copied because the caller's array need not outlive this call, while the job runs later.
    for (uint32_t i = 0; i < morphCount; ++i)
        job->morphs.Add(morphs[i]);
    m_mergeRunning = true;
    ThreadPoolQueueCompute(RunMergeJob, job);
}

// On a worker: only the file's records are written; the client thread
// reads nothing of them until the signal is set, and the signal is the
// job's last touch of the file.
void CModelFile::RunMergeJob(void* data) {
    MergeJob* job = static_cast<MergeJob*>(data);
    CModelFile* file = job->file;
    file->m_mergeResult = file->MergeRecords(file->GetSkeletonData(), file->m_sourceFiles.Count(),
                                             file->m_sourceFiles.Ptr(), job->morphs.Count(), job->morphs.Ptr(),
                                             job->flags, job->key);
    delete job;
    SignalSet(&file->m_mergeSignal);
}

void CModelFile::StepMerging(bool wait) {
    if (!m_mergeRunning)
        return;
    // Without wait, a timeout of zero only polls, and an unfinished job leaves everything for the
    // next call.
    if (!(wait ? SignalWait(&m_mergeSignal) : SignalWaitTimeout(&m_mergeSignal, 0)))
        return;
    m_mergeRunning = false;
    FinishMerge(m_mergeResult, m_sourceFiles.Count(), m_sourceFiles.Ptr());
}

// Blocks until the worker is done with the file but does not finish the merge: the stage stays as
// it is, and a later StepMerging returns at once.
void CModelFile::WaitForMerge() {
    if (m_mergeRunning) {
        SignalWait(&m_mergeSignal);
        m_mergeRunning = false;
    }
}

void CModelFile::ReleaseSources() {
    for (uint32_t i = m_sourceFiles.Count(); i-- > 0;)
        m_sourceFiles[i]->Release();
    // Emptying the list makes a second call harmless, as each reference is given back once.
    m_sourceFiles.SetCount(0);
}

}  // namespace NModel
