#include "Settlements.h"

#include "Base/Random.h"
#include "Game/Ent/EntKinds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace
{
// Invented names in the region's mixed French and German style; the first five are the places
// the battles name.
constexpr const char* kCityNames[] = {"Valmont",   "Hohenbruck", "Eschwald",     "Breville",    "Marlinne",
                                      "Lorvienne", "Graufelden", "Saint-Orvain", "Kaltenmarch", "Durnholt"};
constexpr const char* kTownNames[] = {"Aubrelieu",  "Belmoraine",   "Champvelle-sur-Lisonne",
                                      "Dornweiler", "Ebersmoor",    "Fontclaire",
                                      "Gisavelle",  "Hallenbrecht", "Issonville",
                                      "Jarmoutier", "Kestelbach",   "Lanvoisin",
                                      "Morvignac",  "Neuhaldern",   "Orbecq-le-Haut",
                                      "Pellemont",  "Quievrelle",   "Rothmarsch",
                                      "Sarrevaux",  "Tiefenkamm",   "Ulmenried",
                                      "Varennois",  "Wildermoos",   "Ysembrecht",
                                      "Zellmarten", "Aurvelle",     "Brunnhalde",
                                      "Coutrenoy",  "Dammerich",    "Estrelmont"};
constexpr const char* kVillageNames[] = {"Abbevaux",
                                         "Altenreith",
                                         "Arlemonde",
                                         "Bachholm",
                                         "Baronvaux",
                                         "Bergmoor",
                                         "Bellecombrai",
                                         "Birkenhalde",
                                         "Boisdormant",
                                         "Brechtau",
                                         "Cambrelieu",
                                         "Chaudrevine",
                                         "Clairmaret-le-Bas",
                                         "Corvenne",
                                         "Dachsfeld",
                                         "Dampvalier",
                                         "Dunkelgrund",
                                         "Eichhalden",
                                         "Ellmarsch",
                                         "Epinvaux",
                                         "Erlenbrunn",
                                         "Faulbrecht",
                                         "Felsenried",
                                         "Fenouvelle",
                                         "Frohnhalde",
                                         "Gaudrecourt",
                                         "Geisenmoor",
                                         "Glanvieux",
                                         "Grenzhof am Velbach",
                                         "Guibermont",
                                         "Haguenelle",
                                         "Haselgrund",
                                         "Herbevaux",
                                         "Hirschwende",
                                         "Hollerbach-Ost",
                                         "Isenbruch",
                                         "Jussemont",
                                         "Kalkreith",
                                         "Kirchmarsch",
                                         "Krahenbuhl",
                                         "Lachenau",
                                         "Lavergelle",
                                         "Lerchenhalde",
                                         "Longeraille",
                                         "Malvoisine",
                                         "Marbrecourt",
                                         "Mittelreith",
                                         "Moosbrecht",
                                         "Mortevielle",
                                         "Nantreuil",
                                         "Niederkamm",
                                         "Noirvautel",
                                         "Oberhalden",
                                         "Olmerval",
                                         "Ortenbruck",
                                         "Palluvert",
                                         "Petitcorne",
                                         "Pfaffenried",
                                         "Plaisancelle",
                                         "Quenneville",
                                         "Rabenholt",
                                         "Reichenmoor",
                                         "Remiancourt",
                                         "Rochefondue",
                                         "Rosenbrecht",
                                         "Saint-Aumeric",
                                         "Salzmarsch",
                                         "Sauvelaine",
                                         "Schattenau",
                                         "Schwarzhalde",
                                         "Sennecourt",
                                         "Steinriegel",
                                         "Talvenne",
                                         "Tannenbruch",
                                         "Tourvaline",
                                         "Uhlenmarsch",
                                         "Vaudrecy",
                                         "Vernelise",
                                         "Weidenhalde",
                                         "Zinnenbruck"};
static_assert(std::size(kCityNames) == 10 && std::size(kTownNames) == 30 && std::size(kVillageNames) == 80);

// Where a settlement may stand: this far from a river's centre line (the channel and its banks
// end at 2.1 km), in woods thinner than this, on ground no steeper than its kind allows.
constexpr float kDryDistance = 3000.0f;
constexpr float kOpenDensity = 0.25f;
// Candidates drawn for each settlement; the one farthest from its neighbours wins.
constexpr int32_t kCandidates = 24;
constexpr int32_t kDrawsPerCandidate = 4000;

struct TKindRule
{
    int32_t kind;
    const char* const* names;
    size_t count;
    float steepest;
    // Distance from the map's edges (cities keep well inside, for roads all round them).
    float margin;
};

// The river towns: each stands on the valley floor beside its river (any river when none is
// named) with a village across the water from it, at the two ends of the town's bridge.
struct TRiverTown
{
    const char* town;
    const char* river;
    const char* across;
};
constexpr TRiverTown kRiverTowns[] = {{"Champvelle-sur-Lisonne", "Lisonne", "Chaudrevine"},
                                      {"Neuhaldern", "Velbach", "Grenzhof am Velbach"},
                                      {"Aubrelieu", "Morvelle", "Arlemonde"},
                                      {"Belmoraine", "Lisonne", "Bachholm"},
                                      {"Issonville", "Morvelle", "Baronvaux"},
                                      {"Lanvoisin", nullptr, "Bellecombrai"},
                                      {"Orbecq-le-Haut", nullptr, "Boisdormant"},
                                      {"Sarrevaux", nullptr, "Brechtau"},
                                      {"Ulmenried", nullptr, "Cambrelieu"},
                                      {"Aurvelle", nullptr, "Corvenne"},
                                      {"Dammerich", nullptr, "Dachsfeld"}};
// A river town and the village across stand this far either side of the river's centre line:
// a town's circle (800 m) then keeps clear of the channel and within the level valley floor
// (2 km out).
constexpr float kRiversideOffset = 1150.0f;
// Its river runs straight enough there: the course a little way up and down stream turns by no
// more than about 25 degrees; and every other river keeps this far off, out of the valley.
constexpr float kStraightReach = 1500.0f;
constexpr float kStraightCosine = 0.9f;
constexpr float kOtherRiverClear = 9000.0f;
// Sites along the rivers are tried this often, keeping this far from the course's ends.
constexpr float kRiversideStep = 500.0f;
constexpr float kRiversideEndClear = 15000.0f;

// The hamlets: villages that grow beside another place. Each first keeps company with a village
// left alone by the spreading (no other place within kLonely), the rest cluster round the towns
// and cities, first those in the emptiest parts of the map and with the fewest hamlets.
constexpr const char* kHamlets[] = {
    "Dampvalier",     "Dunkelgrund",   "Ellmarsch",  "Erlenbrunn",  "Faulbrecht",  "Fenouvelle",   "Frohnhalde",
    "Gaudrecourt",    "Glanvieux",     "Guibermont", "Haguenelle",  "Haselgrund",  "Herbevaux",    "Hirschwende",
    "Hollerbach-Ost", "Isenbruch",     "Krahenbuhl", "Lavergelle",  "Marbrecourt", "Mittelreith",  "Niederkamm",
    "Noirvautel",     "Ortenbruck",    "Petitcorne", "Quenneville", "Rabenholt",   "Reichenmoor",  "Rochefondue",
    "Rosenbrecht",    "Saint-Aumeric", "Salzmarsch", "Sauvelaine",  "Schattenau",  "Schwarzhalde", "Sennecourt",
    "Tourvaline",     "Vaudrecy",      "Weidenhalde"};
constexpr float kLonely = 10000.0f;
// A sixteenth of the map (a square of 100 km) with fewer settlements than this keeps a pair of
// hamlets.
constexpr int32_t kFewestInSixteenth = 3;
// A hamlet stands this near its place, on its side of the rivers, and at least this far from
// every other settlement; of its candidates (in its place's sixteenth of the map where it can)
// the one farthest from the other settlements wins, so a hamlet keeps its place company on the
// place's own side rather than crowding the roads between places.
constexpr float kHamletNearest = 4000.0f;
constexpr float kHamletFarthest = 8000.0f;
constexpr float kHamletGap = 3500.0f;
constexpr int32_t kHamletDraws = 600;
// The way between two points is probed for water this often (no river is narrower).
constexpr float kWaterProbe = 150.0f;
} // namespace

int32_t RegionCountry(float x, float y)
{
    constexpr int32_t kGermany = 1, kGreatBritain = 2, kUsa = 7;
    if (x >= kFrontX)
        return kGermany;
    return y >= kMapSize * 0.5f ? kUsa : kGreatBritain;
}

namespace
{
// Bilinear between the samples `at` gives.
template <typename TSampler> float BetweenSamples(TSampler at, float x, float y)
{
    constexpr int32_t last = CHeightField::kSide - 1;
    const float gx = std::clamp(x / CHeightField::kSpacing, 0.0f, static_cast<float>(last));
    const float gy = std::clamp(y / CHeightField::kSpacing, 0.0f, static_cast<float>(last));
    const int32_t i = std::min(static_cast<int32_t>(gx), last - 1), j = std::min(static_cast<int32_t>(gy), last - 1);
    const float tx = gx - static_cast<float>(i), ty = gy - static_cast<float>(j);
    const float bottom = at(i, j) + (at(i + 1, j) - at(i, j)) * tx;
    const float top = at(i, j + 1) + (at(i + 1, j + 1) - at(i, j + 1)) * tx;
    return bottom + (top - bottom) * ty;
}
} // namespace

float GroundHeightAt(const CHeightField& field, float x, float y)
{
    return BetweenSamples([&](int32_t i, int32_t j) { return field.At(i, j); }, x, y);
}

float PlanHeightAt(const CHeightField& field, float x, float y)
{
    return BetweenSamples([&](int32_t i, int32_t j) { return field.PlanAt(i, j); }, x, y);
}

float PlanSlopeAt(const CHeightField& field, float x, float y)
{
    const float d = CHeightField::kSpacing;
    const float dx = PlanHeightAt(field, x + d, y) - PlanHeightAt(field, x - d, y);
    const float dy = PlanHeightAt(field, x, y + d) - PlanHeightAt(field, x, y - d);
    return std::hypot(dx, dy) / (2.0f * d);
}

namespace
{
// Lays out the settlements: every place first takes its spread site, in one sequence of draws,
// so a place's spread site never depends on which places move on; then the river towns move to
// their rivers with the villages across from them, and the hamlets next to their places.
class CSettlementLayout
{
public:
    CSettlementLayout(const CMapPlan& plan, const CHeightField& field, const CRiverDistance& rivers,
                      const CForestPlan& forests)
        : m_plan(plan), m_field(field), m_rivers(rivers), m_forests(forests)
    {
    }

    std::vector<TSettlement> Lay()
    {
        Spread();
        m_moving.assign(m_placed.size(), false);
        for (const TRiverTown& pair : kRiverTowns)
            m_moving[Find(pair.town)] = m_moving[Find(pair.across)] = true;
        for (const char* hamlet : kHamlets)
            m_moving[Find(hamlet)] = true;
        for (const TRiverTown& pair : kRiverTowns)
            PlaceRiverTown(pair);
        PlaceHamlets();
        for (TSettlement& s : m_placed)
            s.country = RegionCountry(s.x, s.y);
        return m_placed;
    }

private:
    size_t Find(const char* name) const
    {
        for (size_t k = 0; k < m_placed.size(); ++k)
            if (m_placed[k].name == name)
                return k;
        std::fprintf(stderr, "mapgen: no settlement named %s\n", name);
        std::abort();
    }

    // Whether a settlement of this kind could stand at (x, y): dry, open, level enough, inside
    // the margin.
    bool Suitable(float x, float y, float steepest, float margin, float dry) const
    {
        if (std::min(x, y) < margin || std::max(x, y) > kMapSize - margin)
            return false;
        const float riverDistance = m_rivers.At(x, y).distance;
        return riverDistance >= dry && m_forests.DensityAt(x, y, riverDistance) < kOpenDensity &&
               PlanSlopeAt(m_field, x, y) <= steepest;
    }

    // The distance from (x, y) to the nearest settlement already in its final place, other than
    // `except`.
    float Gap(float x, float y, size_t except = SIZE_MAX) const
    {
        float gap = kMapSize * 2.0f;
        for (size_t k = 0; k < m_placed.size(); ++k)
            if (!m_moving[k] && k != except)
                gap = std::min(gap, std::hypot(m_placed[k].x - x, m_placed[k].y - y));
        return gap;
    }

    void Settle(size_t k, float x, float y)
    {
        m_placed[k].x = x;
        m_placed[k].y = y;
        m_moving[k] = false;
    }

    // Each kind in turn, best of several suitable candidates: the one farthest from the
    // settlements of this kind and the larger kinds, so each kind spreads over the whole map.
    void Spread()
    {
        const TKindRule rules[] = {{ENT_CITY, kCityNames, std::size(kCityNames), 0.05f, 35000.0f},
                                   {ENT_TOWN, kTownNames, std::size(kTownNames), 0.06f, 20000.0f},
                                   {ENT_VILLAGE, kVillageNames, std::size(kVillageNames), 0.08f, kSettlementMargin}};
        CRandom random(m_plan.Seed() ^ 0x5E77u);
        for (const TKindRule& rule : rules)
            for (size_t n = 0; n < rule.count; ++n)
            {
                float bestX = 0.0f, bestY = 0.0f, bestGap = -1.0f;
                for (int32_t c = 0; c < kCandidates; ++c)
                    for (int32_t draw = 0; draw < kDrawsPerCandidate; ++draw)
                    {
                        const float span = kMapSize - 2.0f * rule.margin;
                        const float x = rule.margin + random.Next01() * span;
                        const float y = rule.margin + random.Next01() * span;
                        if (!Suitable(x, y, rule.steepest, rule.margin, kDryDistance))
                            continue;
                        float gap = kMapSize * 2.0f;
                        for (const TSettlement& other : m_placed)
                            gap = std::min(gap, std::hypot(other.x - x, other.y - y));
                        if (gap > bestGap)
                        {
                            bestGap = gap;
                            bestX = x;
                            bestY = y;
                        }
                        break;
                    }
                TSettlement& placed = m_placed.emplace_back();
                placed.name = rule.names[n];
                placed.kind = rule.kind;
                placed.x = placed.spreadX = bestX;
                placed.y = placed.spreadY = bestY;
            }
    }

    // The river town and its village across on the sites along their river farthest from the
    // settlements in place: the town on its side, the village on the other, square across the
    // river from each other where the course runs straight and no other river is near.
    void PlaceRiverTown(const TRiverTown& pair)
    {
        const size_t town = Find(pair.town), across = Find(pair.across);
        float bestGap = -1.0f;
        TPlanPoint bestTown{}, bestAcross{};
        for (const CRiverCourse& river : m_plan.Rivers())
        {
            if (pair.river && river.Name() != pair.river)
                continue;
            for (float station = kRiversideEndClear; station < river.Length() - kRiversideEndClear;
                 station += kRiversideStep)
            {
                const TPlanPoint up = river.DirectionAt(station - kStraightReach);
                const TPlanPoint down = river.DirectionAt(station + kStraightReach);
                if (up.x * down.x + up.y * down.y < kStraightCosine)
                    continue;
                const TPlanPoint at = river.PointAt(station), along = river.DirectionAt(station);
                for (const float side : {1.0f, -1.0f})
                {
                    const float nx = -along.y * side * kRiversideOffset, ny = along.x * side * kRiversideOffset;
                    const TPlanPoint here{at.x + nx, at.y + ny}, there{at.x - nx, at.y - ny};
                    if (!Riverside(river, here, 20000.0f) || !Riverside(river, there, kSettlementMargin))
                        continue;
                    const float gap = std::min(Gap(here.x, here.y), Gap(there.x, there.y));
                    if (gap > bestGap)
                    {
                        bestGap = gap;
                        bestTown = here;
                        bestAcross = there;
                    }
                }
            }
        }
        if (bestGap < 0.0f)
        {
            std::fprintf(stderr, "mapgen: no riverside site for %s\n", pair.town);
            std::abort();
        }
        Settle(town, bestTown.x, bestTown.y);
        Settle(across, bestAcross.x, bestAcross.y);
        m_placed[town].across = static_cast<int32_t>(across);
    }

    // Whether a riverside site beside `river` is open valley floor: its own river at about the
    // offset (no bend of the course nearer), every other river out of reach.
    bool Riverside(const CRiverCourse& river, TPlanPoint p, float margin) const
    {
        if (!Suitable(p.x, p.y, 0.08f, margin, kRiversideOffset - 100.0f))
            return false;
        for (const CRiverCourse& other : m_plan.Rivers())
        {
            TCoursePlace place;
            if (&other != &river && other.Nearest(p.x, p.y, kOtherRiverClear, place))
                return false;
        }
        return true;
    }

    void PlaceHamlets()
    {
        CRandom random(m_plan.Seed() ^ 0x4A31u);
        std::vector<const char*> order(std::begin(kHamlets), std::end(kHamlets));
        size_t next = 0;
        for (size_t k = 0; k < m_placed.size() && next < order.size(); ++k)
            if (m_placed[k].kind == ENT_VILLAGE && !m_moving[k] && Gap(m_placed[k].x, m_placed[k].y, k) > kLonely)
                if (PlaceHamlet(Find(order[next]), k, random))
                    ++next;
        std::vector<int32_t> hamlets(m_placed.size(), 0);
        for (int32_t tries = 0; next < order.size(); ++tries)
        {
            if (tries > 1000)
            {
                std::fprintf(stderr, "mapgen: no site for the hamlet %s\n", order[next]);
                std::abort();
            }
            int32_t counts[16] = {};
            for (size_t k = 0; k < m_placed.size(); ++k)
                if (!m_moving[k])
                    ++counts[Sixteenth(m_placed[k])];
            // A sixteenth of the map left nearly empty keeps a hamlet where the spreading put it,
            // with the next hamlet beside it.
            const int32_t emptiest = static_cast<int32_t>(std::min_element(counts, counts + 16) - counts);
            if (counts[emptiest] < kFewestInSixteenth && next + 1 < order.size())
            {
                bool kept = false;
                for (size_t n = next; n < order.size() && !kept; ++n)
                {
                    const size_t k = Find(order[n]);
                    if (Sixteenth(m_placed[k]) != emptiest)
                        continue;
                    std::swap(order[n], order[next]);
                    Settle(k, m_placed[k].x, m_placed[k].y);
                    kept = true;
                }
                if (kept && PlaceHamlet(Find(order[next + 1]), Find(order[next]), random))
                {
                    next += 2;
                    continue;
                }
            }
            // The town or city in the emptiest sixteenth of the map, of those the one with fewest
            // hamlets.
            size_t town = SIZE_MAX;
            auto fewer = [&](size_t a, size_t b)
            {
                const int32_t ca = counts[Sixteenth(m_placed[a])] + hamlets[a];
                const int32_t cb = counts[Sixteenth(m_placed[b])] + hamlets[b];
                return ca < cb;
            };
            for (size_t k = 0; k < m_placed.size(); ++k)
                if (m_placed[k].kind != ENT_VILLAGE && (town == SIZE_MAX || fewer(k, town)))
                    town = k;
            ++hamlets[town];
            if (PlaceHamlet(Find(order[next]), town, random))
                ++next;
        }
    }

    // The sixteenth of the map (a square of 100 km) a settlement stands in.
    static int32_t Sixteenth(const TSettlement& s)
    {
        const int32_t column = std::clamp(static_cast<int32_t>(s.x / (kMapSize / 4.0f)), 0, 3);
        const int32_t row = std::clamp(static_cast<int32_t>(s.y / (kMapSize / 4.0f)), 0, 3);
        return row * 4 + column;
    }

    // Whether the straight way from (ax, ay) to (bx, by) passes over a river.
    bool AcrossWater(float ax, float ay, float bx, float by) const
    {
        const float length = std::hypot(bx - ax, by - ay);
        const int32_t steps = static_cast<int32_t>(length / kWaterProbe) + 1;
        for (int32_t k = 0; k <= steps; ++k)
        {
            const float f = static_cast<float>(k) / static_cast<float>(steps);
            if (m_rivers.At(ax + (bx - ax) * f, ay + (by - ay) * f).distance < kWaterProbe)
                return true;
        }
        return false;
    }

    // Puts hamlet `k` beside settlement `near`, on the same side of every river; false when no
    // site there suits.
    bool PlaceHamlet(size_t k, size_t near, CRandom& random)
    {
        const TSettlement& place = m_placed[near];
        float best = kMapSize * 4.0f;
        TPlanPoint site{};
        for (int32_t draw = 0; draw < kHamletDraws; ++draw)
        {
            const float angle = 6.2831853f * random.Next01();
            const float reach = kHamletNearest + (kHamletFarthest - kHamletNearest) * random.Next01();
            const float x = place.x + std::cos(angle) * reach, y = place.y + std::sin(angle) * reach;
            if (!Suitable(x, y, 0.08f, kSettlementMargin, kDryDistance) || Gap(x, y) < kHamletGap ||
                AcrossWater(place.x, place.y, x, y))
                continue;
            // Keeping to its place's sixteenth of the map first, so hamlets leave no part empty.
            const TSettlement probe{"", ENT_VILLAGE, x, y};
            const float crowding = -Gap(x, y, near) + (Sixteenth(probe) != Sixteenth(place) ? kMapSize : 0.0f);
            if (crowding < best)
            {
                best = crowding;
                site = {x, y};
            }
        }
        if (best >= kMapSize * 4.0f)
            return false;
        Settle(k, site.x, site.y);
        m_placed[k].hamlet = true;
        return true;
    }

    const CMapPlan& m_plan;
    const CHeightField& m_field;
    const CRiverDistance& m_rivers;
    const CForestPlan& m_forests;
    std::vector<TSettlement> m_placed;
    // Per settlement: whether it still waits for its final site.
    std::vector<bool> m_moving;
};
} // namespace

std::vector<TSettlement> PlaceSettlements(const CMapPlan& plan, const CHeightField& field, const CRiverDistance& rivers,
                                          const CForestPlan& forests)
{
    return CSettlementLayout(plan, field, rivers, forests).Lay();
}
