#pragma once
// A shared list of world positions that an agent walks (or rides), with the
// index of the point it is heading for.

#include "Core/Basics/Ref.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Point3f.h"

namespace Agent {

class IAgentPath : public IRefCount {
public:
    virtual uint32_t GetCount() const = 0;
    virtual const Point3f& GetPoint(uint32_t index) const = 0;
    virtual const Point3f& GetCurrentPoint() const = 0;
    virtual uint32_t GetCurrentIndex() const = 0;
    virtual void SetCurrentIndex(uint32_t index) = 0;
    virtual void SetPoint(uint32_t index, const Point3f& position) = 0;
    virtual bool IsAtLastPoint() const = 0;
};

class CAgentPath : public IAgentPath {
public:
    // Takes over the block of points; points is left empty.
    explicit CAgentPath(TFArray<Point3f>* points);
    ~CAgentPath() override;
    CAgentPath(const CAgentPath&) = delete;
    CAgentPath& operator=(const CAgentPath&) = delete;

    // Plain counts: paths stay on one thread.
    void Release() override;
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    uint32_t GetCount() const override { return m_points.Count(); }
    const Point3f& GetPoint(uint32_t index) const override { return m_points[index]; }
    const Point3f& GetCurrentPoint() const override { return m_points[m_pointIndexCurr]; }
    uint32_t GetCurrentIndex() const override { return m_pointIndexCurr; }
    void SetCurrentIndex(uint32_t index) override;
    void SetPoint(uint32_t index, const Point3f& position) override;
    bool IsAtLastPoint() const override { return m_pointIndexCurr + 1 >= m_points.Count(); }

    void NextPoint(Point3f* out);
    void CopyPoints(TFArray<Point3f>* out) const;
    void Clear();
    uint32_t GetWholePathMode() const { return m_wholePath; }
    void SetWholePathMode(uint32_t mode) { m_wholePath = mode; }

private:
    uint32_t m_refCount = 0;
    TFArray<Point3f> m_points;
    uint32_t m_pointIndexCurr = 0;
    uint32_t m_wholePath = 1;
};

}  // namespace Agent
