/*
 * Turns a river's bank points into a textured mesh and draws it with a scrolling picture. Read
 * stores the record and calls BuildMesh, which sets the water heights and derives the vertices,
 * centre line and bounding sphere; Prepare then puts the mesh on the device, and Draw does nothing
 * visible without those buffers. Bank points come in pairs, left at even and right at odd indices,
 * one pair per cross-section. Draw takes its counts from the arrays in memory, so a rebuilt mesh
 * needs a new Prepare.
 */
#include "Graphics/World/River.h"

#include "DevTools/DebugDrawMgr.h"
#include "DevTools/Trace.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Shader.h"
#include "Graphics/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The scroll's step: one 1280th of the texture every 31 ms, a whole cycle every 39,680 ms.
constexpr uint32_t kScrollStepMs = 31;
constexpr uint32_t kScrollSteps = 1280;
// 1280 of these steps make exactly 1.0, so the return to 0 looks like any other step on a
// repeating texture.
constexpr float kScrollPerStep = 0.00078125f;
constexpr float kScrollFloor = 0.00001f;
constexpr int32_t kTextureKindBmp = 0;
constexpr const char* kEmptyNameLabel = "RIVER";
// The rivers trace page's colours: the first cross-section, the bounding sphere.
constexpr uint32_t kTraceSectionColour = 0xC00080FFu;
constexpr uint32_t kTraceSphereColour = 0xFFFF0000u;
constexpr int32_t kTraceSphereLines = 48;

TVec3 Mean(const TVec3& a, const TVec3& b)
{
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

TRiverVertex BankVertex(const TVec3& point, const TVec3& across, float u, float v)
{
    TRiverVertex vertex;
    vertex.x = point.x;
    vertex.y = point.y;
    vertex.z = point.z;
    vertex.ax = across.x;
    vertex.ay = across.y;
    vertex.az = across.z;
    vertex.u = u;
    vertex.v = v;
    return vertex;
}
} // namespace

float RiverScroll(uint32_t runningMs)
{
    // Dividing and wrapping as integers first keeps the scroll exact however long the program
    // runs. At 40,000 ms the step is 1290, which wraps to 10 and gives 0.0078125.
    const float scroll = static_cast<float>(runningMs / kScrollStepMs % kScrollSteps) * kScrollPerStep;
    return scroll < kScrollFloor ? 0.0f : scroll;
}

TRiver::~TRiver()
{
    if (texture && g_pGraphicsMgr && g_pGraphicsMgr->Textures())
        g_pGraphicsMgr->Textures()->ReleaseTexture(texture);
}

int32_t TRiver::Read(const TRiverRecord& record, int32_t riverNumber, const TRiverGround& ground)
{
    // The key keeps the name as written (at most 31 characters): it is the label's text.
    name = TNameKey{};
    // The copy adds no terminator, so the key is reset first and its last character is kept out of
    // the copy.
    record.name.copy(name.text, sizeof(name.text) - 1);
    number = riverNumber;
    textureNumber = static_cast<int32_t>(record.texture);
    const size_t points = record.banks.size();
    // Points must pair up, hence the refusal of an odd count. A refused record has already
    // replaced the name, number and texture number, but the banks and mesh stay as they were.
    if (points < kRiverMinPoints || points % 2 != 0)
        return 1;
    banks.clear();
    // The height is a placeholder until BuildMesh sets the water level.
    for (const TVec2& point : record.banks)
        banks.push_back({point.x, point.y, 0.0f});
    sectionFlags.assign(RiverSectionCount(static_cast<uint32_t>(points)), kRiverSectionFlag);
    BuildMesh(ground);
    return 0;
}

void TRiver::BuildMesh(const TRiverGround& ground)
{
    m_sections = static_cast<int32_t>(RiverSectionCount(static_cast<uint32_t>(banks.size())));
    vertices.clear();
    indices.clear();
    centreLine.clear();
    centreLengths.clear();
    if (m_sections == 0)
        return;
    const size_t crossSections = static_cast<size_t>(m_sections) + 1;
    // The water of each cross-section: a little above the higher ground just inside its banks.
    std::vector<TVec3> across(crossSections);
    for (size_t j = 0; j < crossSections; ++j)
    {
        TVec3& left = banks[2 * j];
        TVec3& right = banks[2 * j + 1];
        // The direction runs from right bank to left, so subtracting it moves the left point
        // inwards and adding it moves the right one inwards. Coincident points give a zero vector,
        // and the ground is then sampled at the points themselves.
        const TVec3 d = Vec3NormalizedOr(Vec3Sub(left, right), {0.0f, 0.0f, 0.0f});
        const float inLeft = ground ? ground(left.x - kBankInset * d.x, left.y - kBankInset * d.y) : 0.0f;
        const float inRight = ground ? ground(right.x + kBankInset * d.x, right.y + kBankInset * d.y) : 0.0f;
        // Both banks take one height so the water lies level across: ground of 4.0 and 5.5 gives
        // 5.5 plus kWaterAbove.
        left.z = right.z = std::max(inLeft, inRight) + kWaterAbove;
        across[j] = Vec3NormalizedOr(Vec3Sub(left, right), {0.0f, 0.0f, 0.0f});
    }
    // The right bank's vector is negated so that both point away from the water. The coordinate u
    // runs 0 to 1 from left to right, and v grows by 1 per section.
    vertices.push_back(BankVertex(banks[0], across[0], 0.0f, 0.0f));
    vertices.push_back(BankVertex(banks[1], Vec3Scale(across[0], -1.0f), 1.0f, 0.0f));
    for (size_t i = 0; i < static_cast<size_t>(m_sections); ++i)
    {
        // The height of the middle needs only the left points, since the two banks of a
        // cross-section share theirs.
        const TVec3 &l0 = banks[2 * i], &r0 = banks[2 * i + 1], &l1 = banks[2 * i + 2], &r1 = banks[2 * i + 3];
        // The crossing of the lines joining the mid points of opposite sides: the corners' mean.
        const TVec3 c{(l0.x + r0.x + l1.x + r1.x) * 0.25f, (l0.y + r0.y + l1.y + r1.y) * 0.25f, (l0.z + l1.z) * 0.5f};
        const float v = static_cast<float>(i);
        vertices.push_back(BankVertex(c, {0.0f, 0.0f, 0.0f}, 0.5f, v + 0.5f));
        vertices.push_back(BankVertex(l1, across[i + 1], 0.0f, v + 1.0f));
        vertices.push_back(BankVertex(r1, Vec3Scale(across[i + 1], -1.0f), 1.0f, v + 1.0f));
        // Each section adds three vertices and shares two with the one before. From b they are
        // left, right, middle, next left, next right, so section 1 starts at 3 and ends at 7. The
        // highest index is 3 * sections + 1, which fits 16 bits up to 21,844 sections.
        const auto b = static_cast<uint16_t>(3 * i);
        // Four triangles around the middle vertex, all wound the same way; a changed order would
        // turn some of them over.
        const uint16_t fan[12] = {b,
                                  static_cast<uint16_t>(b + 1),
                                  static_cast<uint16_t>(b + 2),
                                  static_cast<uint16_t>(b + 2),
                                  static_cast<uint16_t>(b + 1),
                                  static_cast<uint16_t>(b + 4),
                                  static_cast<uint16_t>(b + 2),
                                  static_cast<uint16_t>(b + 4),
                                  static_cast<uint16_t>(b + 3),
                                  static_cast<uint16_t>(b + 2),
                                  static_cast<uint16_t>(b + 3),
                                  b};
        indices.insert(indices.end(), fan, fan + 12);
    }

    // The centre line and the point halfway along it.
    float total = 0.0f;
    for (size_t j = 0; j < crossSections; ++j)
        centreLine.push_back(Mean(banks[2 * j], banks[2 * j + 1]));
    for (size_t j = 0; j + 1 < crossSections; ++j)
    {
        centreLengths.push_back(Vec3Length(Vec3Sub(centreLine[j + 1], centreLine[j])));
        total += centreLengths.back();
    }
    // Walks the segments until half the length is reached. With lengths 10 and 30 the half is 20:
    // the first segment falls short, and the second is entered by (20 - 10) / 30, a third of its
    // way.
    const float half = total * 0.5f;
    float before = 0.0f;
    middleSegment = 0;
    middle = centreLine[0];
    for (size_t k = 0; k < centreLengths.size(); ++k)
    {
        if (before + centreLengths[k] >= half)
        {
            middleSegment = static_cast<int32_t>(k);
            // The test avoids dividing by zero when neighbouring centre points coincide.
            const float f = centreLengths[k] > 0.0f ? (half - before) / centreLengths[k] : 0.0f;
            middle = Vec3AddScaled(centreLine[k], Vec3Sub(centreLine[k + 1], centreLine[k]), f);
            break;
        }
        before += centreLengths[k];
    }

    // The bounding sphere about the vertices' mean.
    TVec3 sum;
    for (const TRiverVertex& vertex : vertices)
        sum = Vec3Add(sum, {vertex.x, vertex.y, vertex.z});
    // There are vertices here because a river without sections returned earlier. The mean need not
    // be the tightest centre, but the radius reaches the farthest vertex, so the sphere holds them
    // all.
    centre = Vec3Scale(sum, 1.0f / static_cast<float>(vertices.size()));
    radius = 0.0f;
    for (const TRiverVertex& vertex : vertices)
        radius = std::max(radius, Vec3Length(Vec3Sub({vertex.x, vertex.y, vertex.z}, centre)));
}

void TRiver::Prepare(CGRWorldDevice& device)
{
    if (m_sections == 0)
        return;
    buffers = device.CreateRiverBuffers(vertices.data(), static_cast<uint32_t>(vertices.size()), indices.data(),
                                        static_cast<uint32_t>(indices.size()));
    // Buffers are remade on each call, but a picture already loaded is kept.
    if (texture || !g_pGraphicsMgr || !g_pGraphicsMgr->Textures())
        return;
    char file[32];
    // Numbers are padded to two digits: 3 gives River_03.bmp.
    std::snprintf(file, sizeof(file), "River_%02d.bmp", textureNumber);
    texture = g_pGraphicsMgr->Textures()->LoadTexture(kTextureFolder, file, kTextureKindBmp);
}

void TRiver::QueueTrace(CDebugDrawMgr& debug) const
{
    if (banks.size() < 2)
        return;
    debug.AddDebugLine3D(banks[0], banks[1], kTraceSectionColour);
    debug.AddDebugSphere3D(centre, radius, kTraceSphereLines, kTraceSphereColour);
}

void TRiver::Draw(CGRWorldDevice& device, const CCamera& camera, uint32_t runningMs)
{
    // Queued before the visibility test, so the trace also appears for a river that is not drawn.
    if (g_pDebugDrawMgr && g_pDebugDrawMgr->TraceOn(TRACE_RIVERS))
        QueueTrace(*g_pDebugDrawMgr);
    scroll = RiverScroll(runningMs);
    // This is shader state shared by all rivers, so it is written before each draw.
    g_shaderGlobals.uvShift1[1] = scroll;
    if (!buffers || m_sections == 0 || camera.SphereInFrustum(centre, radius * radius) == FRUSTUM_OUTSIDE)
        return;
    // Four triangles per section, matching the twelve indices BuildMesh adds.
    device.DrawRiver(*buffers, texture, static_cast<uint32_t>(vertices.size()), static_cast<uint32_t>(m_sections) * 4);
}

std::vector<TPolygonF> TRiver::Quads() const
{
    std::vector<TVec2> points;
    for (const TVec3& point : banks)
        points.push_back({point.x, point.y});
    return RiverSectionQuads(points);
}

const char* TRiver::LabelText() const
{
    // The pointer leads into this river's own name, so it must not be held past the next Read or
    // the river's end.
    return name.IsEmpty() ? kEmptyNameLabel : name.text;
}
