#include "Settlements.h"

#include "Base/Random.h"
#include "Game/Ent/EntKinds.h"

#include <algorithm>
#include <cmath>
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

std::vector<TSettlement> PlaceSettlements(const CMapPlan& plan, const CHeightField& field, const CRiverDistance& rivers,
                                          const CForestPlan& forests)
{
    const TKindRule rules[] = {{ENT_CITY, kCityNames, std::size(kCityNames), 0.05f, 35000.0f},
                               {ENT_TOWN, kTownNames, std::size(kTownNames), 0.06f, 20000.0f},
                               {ENT_VILLAGE, kVillageNames, std::size(kVillageNames), 0.08f, kSettlementMargin}};
    CRandom random(plan.Seed() ^ 0x5E77u);
    std::vector<TSettlement> placed;
    for (const TKindRule& rule : rules)
        for (size_t n = 0; n < rule.count; ++n)
        {
            // Best of several suitable candidates: the one farthest from the settlements of this
            // kind and the larger kinds, so each kind spreads over the whole map.
            float bestX = 0.0f, bestY = 0.0f, bestGap = -1.0f;
            for (int32_t c = 0; c < kCandidates; ++c)
                for (int32_t draw = 0; draw < kDrawsPerCandidate; ++draw)
                {
                    const float span = kMapSize - 2.0f * rule.margin;
                    const float x = rule.margin + random.Next01() * span;
                    const float y = rule.margin + random.Next01() * span;
                    const float riverDistance = rivers.At(x, y).distance;
                    if (riverDistance < kDryDistance || forests.DensityAt(x, y, riverDistance) >= kOpenDensity ||
                        PlanSlopeAt(field, x, y) > rule.steepest)
                        continue;
                    float gap = kMapSize * 2.0f;
                    for (const TSettlement& other : placed)
                        gap = std::min(gap, std::hypot(other.x - x, other.y - y));
                    if (gap > bestGap)
                    {
                        bestGap = gap;
                        bestX = x;
                        bestY = y;
                    }
                    break;
                }
            placed.push_back({rule.names[n], rule.kind, bestX, bestY, RegionCountry(bestX, bestY)});
        }
    return placed;
}
