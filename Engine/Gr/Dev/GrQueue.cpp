#include "Engine/Gr/Dev/GrDev.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/Dx9/Dx9.h"

void* CIGrDevice::QueueAlloc(uint32_t queue, uint32_t bytes) {
    ASSERTMSG(bytes >= sizeof(GrDevCommand) && !(bytes & 3), "bytes >= sizeof(GrDevCommand) && !(bytes & 3)");
    // A record queued while its queue executes runs later: in the next
    // queue of this submission, or (from queue 2) at the next submission.
    if (queue == m_queueFlushing)
        queue = (queue + 1) % GR_QUEUES;
    TFArray<uint8_t>& data = m_queues[queue];
    const uint32_t start = data.Count();
    data.SetCount(start + bytes);
    GrDevCommand* cmd = reinterpret_cast<GrDevCommand*>(data.Ptr() + start);
    cmd->size = bytes;
    return cmd;
}

int CIGrDevice::SubmitQueues() {
    ASSERTMSG(m_queueFlushing == GR_QUEUES, "m_queueFlushing == GR_QUEUES");
    int result = 1;
    for (uint32_t q = 0; q < GR_QUEUES; ++q) {
        m_queueFlushing = q;
        TFArray<uint8_t>& data = m_queues[q];
        if (data.Count()) {
            const uint32_t executed = Dx9ExecuteCommands(data.Count(), data.Ptr());
            data.SetCount(0);
            result = executed == GR_RESULT_OK ? 1 : 0;
        }
        m_queueFlushing = q + 1;
    }
    m_queueFlushing = GR_QUEUES;
    return result;
}
