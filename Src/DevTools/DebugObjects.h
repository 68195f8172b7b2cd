// Persistent debug-draw objects (`TSDO` family): shapes that stay on the screen until deleted,
// unlike the debug-draw manager's per-frame records. Each object owns its primitives and builds
// its device buffer once, on its first draw (it is filled again only after its primitives
// changed, in place when the device can); drawing then reuses that buffer. Kinds: lines with circles (`TSDO_3DLines`),
// triangles (`TSDO_3DTris`) and points joined by index pairs (`TSDO_3DILines`). The debug-draw manager owns every
// object.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <memory>
#include <vector>

// A device buffer an object built; freed with the object.
class CSDOBuffer
{
public:
    virtual ~CSDOBuffer() = default;
};

// What the objects ask of the drawing device: their primitives (two points a line or three a
// triangle, primitive i in colours[i]) copied into an object's buffer, made when `slot` holds none
// and refilled otherwise, and its draw. The graphic world's traces pass gives the program's
// device; tests record the calls.
class CSDODevice
{
public:
    virtual ~CSDODevice() = default;
    virtual void FillBuffer(std::unique_ptr<CSDOBuffer>& slot, const TVec3* points, const uint32_t* colours,
                            uint32_t primitives, bool triangles) = 0;
    virtual void DrawBuffer(CSDOBuffer& buffer) = 0;
};

// The kinds CDebugDrawMgr::CreateObject makes.
enum ESDOKind : int32_t
{
    SDO_3DLINES = 0,
    SDO_3DTRIS = 2,
    SDO_3DILINES = 3,
};

class TSDO
{
public:
    virtual ~TSDO();
    // Draws the object from its buffer, building the buffer first when it is missing or stale.
    void Draw(CSDODevice& device);
    // Adds a point (indexed lines only); its index, or -1.
    virtual int32_t AddPoint(const TVec3& point, uint32_t colour);
    // Adds a line (lines only).
    virtual void AddLine(const TVec3& a, const TVec3& b, uint32_t colour);
    // Adds a triangle (triangles only).
    virtual void AddTriangle(const TVec3& a, const TVec3& b, const TVec3& c, uint32_t colour);
    // Joins two points by their indices (indexed lines only); a pair past the points is dropped.
    virtual void AddIndexPair(uint32_t a, uint32_t b);
    // Points held (indexed lines only; 0 for the others).
    virtual uint32_t PointCount() const;
    // A flat circle about `centre` of n segments of 360/n degrees (lines only).
    virtual void AddCircle(float radius, const TVec3& centre, int32_t n, uint32_t colour);
    // Drops every primitive (and point); what is added after goes into the same buffer.
    virtual void Clear() = 0;
    // How many times the device buffer was built.
    uint32_t Builds() const { return m_builds; }

    int32_t owner = -1;
    uint8_t visible = 1;

protected:
    // Fills the object's device buffer from its primitives; empties the slot when it has none.
    virtual void Build(CSDODevice& device, std::unique_ptr<CSDOBuffer>& slot) const = 0;
    void MarkStale() { m_stale = true; }

private:
    std::unique_ptr<CSDOBuffer> m_buffer;
    bool m_stale = true;
    uint32_t m_builds = 0;
};

class TSDO_3DLines final : public TSDO
{
public:
    void AddLine(const TVec3& a, const TVec3& b, uint32_t colour) override;
    void AddCircle(float radius, const TVec3& centre, int32_t n, uint32_t colour) override;

    void Clear() override;

private:
    void Build(CSDODevice& device, std::unique_ptr<CSDOBuffer>& slot) const override;
    std::vector<TVec3> m_points; // two per line
    std::vector<uint32_t> m_colours;
};

class TSDO_3DTris final : public TSDO
{
public:
    void AddTriangle(const TVec3& a, const TVec3& b, const TVec3& c, uint32_t colour) override;

    void Clear() override;

private:
    void Build(CSDODevice& device, std::unique_ptr<CSDOBuffer>& slot) const override;
    std::vector<TVec3> m_points; // three per triangle
    std::vector<uint32_t> m_colours;
};

class TSDO_3DILines final : public TSDO
{
public:
    int32_t AddPoint(const TVec3& point, uint32_t colour) override;
    void AddIndexPair(uint32_t a, uint32_t b) override;
    uint32_t PointCount() const override { return static_cast<uint32_t>(m_points.size()); }
    const std::vector<TVec3>& Points() const { return m_points; }
    // The joined points' indices, two a line, and each point's colour.
    const std::vector<uint32_t>& Pairs() const { return m_pairs; }
    const std::vector<uint32_t>& Colours() const { return m_colours; }

    void Clear() override;

private:
    void Build(CSDODevice& device, std::unique_ptr<CSDOBuffer>& slot) const override;
    std::vector<TVec3> m_points;
    std::vector<uint32_t> m_colours; // per point; a line takes its first point's
    std::vector<uint32_t> m_pairs;
};

// A new object of a kind; null for a kind that is none of ESDOKind.
std::unique_ptr<TSDO> MakeSDO(int32_t kind);
