/*
 * Keeps a reference-counted list of points and a current index that moves forward one point at a
 * time, with asserts guarding the steps that would leave the list.
 */
#include "Engine/Agent/AgentPath.h"

namespace Agent {

namespace {

constexpr uint32_t PATH_GROW_STEP = 16;

}  // namespace

CAgentPath::CAgentPath(TFArray<Point3f>* points) {
    m_points.SetGrowStep(PATH_GROW_STEP);
    // The capacity comes from the block's allocated size.
    const uint32_t count = points->Count();
    // The count is read before Detach, which leaves points empty.
    m_points.Attach(points->Detach(), count);
}

CAgentPath::~CAgentPath() = default;

void CAgentPath::Release() {
    ASSERTMSG(m_refCount, "m_refCount.count");
    if (--m_refCount == 0)
        delete this;
}

void CAgentPath::SetCurrentIndex(uint32_t index) {
    // An index equal to the count is allowed and means past the last point; GetCurrentPoint must
    // not be called then.
    ASSERTMSG(index <= m_points.Count(), "index <= m_path.points.Count()");
    m_pointIndexCurr = index;
}

void CAgentPath::SetPoint(uint32_t index, const Point3f& position) {
    ASSERTMSG(index < m_points.Count(), "index < m_path.points.Count()");
    m_points[index] = position;
}

void CAgentPath::NextPoint(Point3f* out) {
    ASSERTMSG(m_pointIndexCurr + 1 < m_points.Count(), "(m_pointIndexCurr + 1) < m_path.points.Count()");
    ++m_pointIndexCurr;
    *out = m_points[m_pointIndexCurr];
}

void CAgentPath::CopyPoints(TFArray<Point3f>* out) const {
    // Copying the array onto itself is skipped.
    if (out == &m_points)
        return;
    out->Copy(m_points.Ptr(), m_points.Count());
}

void CAgentPath::Clear() {
    m_points.Free();
    m_pointIndexCurr = 0;
}

}  // namespace Agent
