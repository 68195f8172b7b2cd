/*
 * Lays each planned river out as pairs of bank points and writes them with two computed water
 * pictures. WriteRiverFiles drives it: PlanRiverRecords walks the sections from source to mouth,
 * asks RiverWidthAt for the plain width, narrows it near bridges and has RiverSectionBanks place
 * the banks. Nothing is kept between calls, and no random numbers are drawn.
 */
#include "RiversGen.h"

#include "Base/DataFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr uint32_t kPictureSide = 128;
constexpr float kTwoPi = 6.2831853f;
constexpr const char* kRiversPath = "DATA/WORLD/Rivers.DAT";
constexpr const char* kPicturePaths[kRiverPictureCount] = {"DATA/GRAPHICS/3DMODELS/River_00.bmp",
                                                           "DATA/GRAPHICS/3DMODELS/River_01.bmp"};

// A bridge stands on its river's centre line or a little off it (see BridgeSite.h).
constexpr float kBridgeOffCentre = 100.0f;

bool InsideMap(const TPlanPoint& p)
{
    return p.x >= -kRiverEdgeMargin && p.y >= -kRiverEdgeMargin && p.x <= kMapSize + kRiverEdgeMargin &&
           p.y <= kMapSize + kRiverEdgeMargin;
}

bool WriteFile(const char* path, const std::vector<uint8_t>& bytes)
{
    TDataFile file;
    const bool written = OpenDataFileForWrite(path, file) == 0 && WriteDataFile(file, bytes.size(), bytes.data()) == 0;
    CloseDataFile(file);
    if (!written)
        std::fprintf(stderr, "mapgen: cannot write %s\n", path);
    return written;
}

// Clamps before the cast, since a negative float has no defined unsigned value and one above 255
// would spill into the next channel.
uint32_t Channel(float value)
{
    return static_cast<uint32_t>(std::clamp(value, 0.0f, 255.0f));
}
} // namespace

float RiverWidthAt(const CRiverCourse& river, float station)
{
    // A river whose own width is 180 m keeps it throughout; one of 260 m is 220 m wide halfway.
    return kRiverSourceWidth + (river.Width() - kRiverSourceWidth) * std::clamp(station / river.Length(), 0.0f, 1.0f);
}

int32_t RiverSectionSteps(const CRiverCourse& river)
{
    // Rounding up keeps a step at or under kRiverSectionStep: 1,100 m makes 5 steps of 220 m.
    return static_cast<int32_t>(std::ceil(river.Length() / kRiverSectionStep));
}

void RiverSectionBanks(const CRiverCourse& river, float station, float width, TPlanPoint& left, TPlanPoint& right)
{
    const float half = 0.5f * kRiverSectionStep;
    const TPlanPoint p = river.PointAt(station);
    // The flow is taken between points half a step behind and ahead, so a section at a bend turns
    // partway between the two segments; at the source and the mouth one side is cut short. For
    // water running due south the left bank is the eastern one.
    const TPlanPoint behind = river.PointAt(std::max(0.0f, station - half));
    const TPlanPoint ahead = river.PointAt(std::min(river.Length(), station + half));
    const float dx = ahead.x - behind.x, dy = ahead.y - behind.y;
    const float along = std::hypot(dx, dy);
    const float nx = -dy / along * 0.5f * width, ny = dx / along * 0.5f * width;
    left = {p.x + nx, p.y + ny};
    right = {p.x - nx, p.y - ny};
}

std::vector<TRiverRecord> PlanRiverRecords(const CMapPlan& plan, const std::vector<TPlanPoint>& bridges)
{
    std::vector<TRiverRecord> records;
    for (size_t r = 0; r < plan.Rivers().size(); ++r)
    {
        const CRiverCourse& river = plan.Rivers()[r];
        TRiverRecord record;
        record.name = river.Name();
        // The two rivers that cross the map wear the first picture, the tributary the second.
        record.texture = r < 2 ? 0 : 1;
        // The stations of this river's bridges.
        std::vector<float> bridged;
        for (const TPlanPoint& bridge : bridges)
        {
            TCoursePlace place;
            if (river.Nearest(bridge.x, bridge.y, kBridgeOffCentre, place))
                bridged.push_back(place.station);
        }
        const int32_t steps = RiverSectionSteps(river);
        for (int32_t k = 0; k <= steps; ++k)
        {
            const float station = river.Length() * static_cast<float>(k) / static_cast<float>(steps);
            const TPlanPoint p = river.PointAt(station);
            // Skipped sections leave no mark, so banks kept on either side of a gap stand next to
            // each other in the list.
            if (!InsideMap(p))
                continue;
            float width = RiverWidthAt(river, station);
            for (float at : bridged)
            {
                const float f = std::clamp(std::fabs(station - at) / kRiverNarrowsReach, 0.0f, 1.0f);
                // An S-curve from the narrows' width at the bridge to the full width 1,500 m away.
                // For a width of 240 m, 750 m off, f is 0.5 and the result 200 m; a second bridge
                // equally far then starts from 200 and gives 180.
                const float narrowed = kRiverNarrowsWidth + (width - kRiverNarrowsWidth) * f * f * (3.0f - 2.0f * f);
                // Keeps a river already narrower than kRiverNarrowsWidth from being widened at its
                // bridges.
                width = std::min(width, narrowed);
            }
            TPlanPoint left, right;
            RiverSectionBanks(river, station, width, left, right);
            record.banks.push_back({left.x, left.y});
            record.banks.push_back({right.x, right.y});
        }
        record.flags.assign(RiverSectionCount(static_cast<uint32_t>(record.banks.size())), kRiverSectionFlag);
        records.push_back(std::move(record));
    }
    return records;
}

TDecodedImage RiverPicture(int32_t number)
{
    TDecodedImage picture;
    picture.width = picture.height = kPictureSide;
    picture.pixels.resize(size_t{kPictureSide} * kPictureSide);
    // Whole waves across and along the picture, so that it tiles both ways; the tributary's are
    // finer and its water a little greener.
    const float along = number == 0 ? 3.0f : 5.0f;
    const float tint = number == 0 ? 0.0f : 6.0f;
    for (uint32_t y = 0; y < kPictureSide; ++y)
        for (uint32_t x = 0; x < kPictureSide; ++x)
        {
            // Divides by the side, not by side - 1: a column at u = 1 would repeat the first one,
            // which the next tile supplies.
            const float u = static_cast<float>(x) / kPictureSide, v = static_cast<float>(y) / kPictureSide;
            const float ripple = std::sin(kTwoPi * (along * v + 0.35f * std::sin(kTwoPi * u))) +
                                 0.5f * std::sin(kTwoPi * (2.0f * along * v + 2.0f * u)) +
                                 0.25f * std::sin(kTwoPi * (7.0f * v - 3.0f * u));
            // The waves sum to at most 1.75 either way, so shade stays within 17.5 and the colour
            // channels between 20 and 87.
            const float shade = 10.0f * ripple;
            picture.pixels[size_t{y} * kPictureSide + x] = 0xFF000000u | Channel(38.0f + shade) << 16 |
                                                           Channel(54.0f + tint + shade) << 8 |
                                                           Channel(66.0f + 1.2f * shade);
        }
    return picture;
}

bool WriteRiverFiles(const CMapPlan& plan, const std::vector<TPlanPoint>& bridges)
{
    const std::vector<TRiverRecord> records = PlanRiverRecords(plan, bridges);
    // All records are checked before the first write, so a river with too many sections leaves the
    // files as they were. A river of 2,000 sections counts as 6,002 vertices.
    for (const TRiverRecord& record : records)
        if (RiverSectionCount(static_cast<uint32_t>(record.banks.size())) * 3 + 2 > kRiverMaxVertices)
        {
            std::fprintf(stderr, "mapgen: the %s has too many sections for one mesh\n", record.name.c_str());
            return false;
        }
    if (!WriteFile(kRiversPath, EncodeRiversFile(records)))
        return false;
    for (int32_t number = 0; number < kRiverPictureCount; ++number)
        if (!WriteFile(kPicturePaths[number], EncodeBmp24(RiverPicture(number))))
            return false;
    return true;
}
