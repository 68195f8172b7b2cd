#include "RoadPlan.h"

#include "BridgeSite.h"

#include "Game/Ent/EntKinds.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <set>
#include <string>

namespace
{
// A road gets a bend about every this many metres, and at most this many edges between its ends
// (bridges aside): a spur to a village at most two, so that no more than twelve edges lie
// between neighbouring settlements even where a spur joins a road midway or two roads cross.
constexpr float kBendSpacing = 12000.0f;
constexpr int32_t kTrunkEdges = 4;
constexpr int32_t kSpurEdges = 2;
// Bends keep this far from a river's centre line, out of the channel and off its banks.
constexpr float kBendDryDistance = 2500.0f;
// Each city joins at least this many and at most that many of its nearest cities.
constexpr int32_t kFewestMainRoads = 2;
constexpr int32_t kMostMainRoads = 4;
// A city joins a third or fourth near city only when it is not much farther than the nearest.
constexpr float kMainRoadReach = 1.4f;
// A town joins a second city or town when it is not much farther than the first.
constexpr float kSecondRoadReach = 1.6f;
// A river town's roads and those of the village across leave the river square to it for this
// many metres before they turn.
constexpr float kWayOut = 1500.0f;
// A village joins its second nearest settlement too when it lies within this many metres.
constexpr float kChainReach = 12000.0f;
// A bridge's approach bends stand this far out from it on either bank, square to the river (no
// nearer than the least, else the road runs straight onto the bridge).
constexpr float kBridgeApproach = 1200.0f;
constexpr float kBridgeApproachLeast = 1000.0f;
// A leg crosses square enough when it runs at most this far along the river (the sine of 15 degrees).
constexpr float kSquareEnough = 0.2588f;
// The cost of a bend in the water: more than any dry bend's.
constexpr float kWet = 1e9f;
// Inside the airfields' band plain nodes keep this far from the west and east edges, so the
// airfield nodes stand nearest the edges.
constexpr float kBandInset = CRoadPlan::kAirfieldInset + 1000.0f;

struct TRiverCrossing
{
    float t;
    const CRiverCourse* river;
    TPlanPoint along; // the river's course segment there, downstream
};

// The shape of one road: how it picks its bends.
struct TRoadStyle
{
    bool main;
    int32_t mostEdges;
    // Bends may stray sideways by up to this share of the spacing between them.
    float sway;
    // Metres of height that cost as much as straying by the whole spacing.
    float heightCost;
    // Whether later spurs may join the road at its bends.
    bool joinable;
};

constexpr TRoadStyle kMainRoad{true, kTrunkEdges, 0.35f, 150.0f, true};
constexpr TRoadStyle kTownRoad{false, kTrunkEdges, 0.5f, 40.0f, true};
constexpr TRoadStyle kSpur{false, kSpurEdges, 0.5f, 40.0f, false};
} // namespace

bool SegmentsCross(TPlanPoint p, TPlanPoint q, TPlanPoint a, TPlanPoint b, float& t)
{
    const float rx = q.x - p.x, ry = q.y - p.y, sx = b.x - a.x, sy = b.y - a.y;
    const float denominator = rx * sy - ry * sx;
    if (denominator == 0.0f)
        return false;
    const float ax = a.x - p.x, ay = a.y - p.y;
    t = (ax * sy - ay * sx) / denominator;
    const float u = (ax * ry - ay * rx) / denominator;
    return t > 0.0f && t < 1.0f && u >= 0.0f && u < 1.0f;
}

class CRoadPlan::CBuilder
{
public:
    CBuilder(CRoadPlan& out, const CMapPlan& plan, const CHeightField& field, const CRiverDistance& rivers,
             const CForestPlan& forests)
        : m_out(out), m_plan(plan), m_field(field), m_rivers(rivers), m_forests(forests)
    {
    }

    void Build()
    {
        for (const TSettlement& s : m_out.m_settlements)
            AddNode(s.name, s.kind, s.x, s.y);
        m_parent.resize(m_out.m_settlements.size());
        std::iota(m_parent.begin(), m_parent.end(), 0u);
        JoinCities();
        JoinTowns();
        JoinRiverTowns();
        JoinVillages();
        ChainVillages();
        m_out.m_airfields[0] = AddAirfield(kAirfieldInset);
        m_out.m_airfields[1] = AddAirfield(kMapSize - kAirfieldInset);
        JoinCrossings();
    }

private:
    const TSettlement& Settlement(uint32_t k) const { return m_out.m_settlements[k]; }
    std::vector<uint32_t> OfKind(int32_t kind) const
    {
        std::vector<uint32_t> found;
        for (uint32_t k = 0; k < m_out.m_settlements.size(); ++k)
            if (Settlement(k).kind == kind)
                found.push_back(k);
        return found;
    }
    float Distance(uint32_t a, uint32_t b) const
    {
        const TPlanRoadNode &p = m_out.m_nodes[a], &q = m_out.m_nodes[b];
        return std::hypot(p.x - q.x, p.y - q.y);
    }

    uint32_t Root(uint32_t k)
    {
        while (m_parent[k] != k)
            k = m_parent[k] = m_parent[m_parent[k]];
        return k;
    }

    uint32_t AddNode(std::string name, int32_t kind, float x, float y)
    {
        m_out.m_nodes.push_back({std::move(name), kind, x, y, GroundHeightAt(m_field, x, y), RegionCountry(x, y)});
        m_joinable.push_back(false);
        return static_cast<uint32_t>(m_out.m_nodes.size() - 1);
    }

    // Each city joins its nearest cities, nearest pairs first, 2 to 4 each; then cities still
    // apart are joined by the shortest road between their groups.
    void JoinCities()
    {
        const std::vector<uint32_t> cities = OfKind(ENT_CITY);
        struct TPair
        {
            uint32_t a, b;
            float length;
        };
        std::vector<TPair> pairs;
        std::vector<float> nearest(m_out.m_nodes.size(), 0.0f);
        for (uint32_t a : cities)
        {
            std::vector<uint32_t> others;
            for (uint32_t b : cities)
                if (b != a)
                    others.push_back(b);
            std::stable_sort(others.begin(), others.end(),
                             [&](uint32_t p, uint32_t q) { return Distance(a, p) < Distance(a, q); });
            others.resize(std::min<size_t>(others.size(), kMostMainRoads));
            nearest[a] = others.empty() ? 0.0f : Distance(a, others.front());
            for (uint32_t b : others)
                pairs.push_back({std::min(a, b), std::max(a, b), Distance(a, b)});
        }
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const TPair& p, const TPair& q) {
                             return p.length < q.length ||
                                    (p.length == q.length && (p.a < q.a || (p.a == q.a && p.b < q.b)));
                         });
        std::vector<int32_t> degree(m_out.m_nodes.size(), 0);
        std::vector<std::pair<uint32_t, uint32_t>> joined;
        auto join = [&](uint32_t a, uint32_t b)
        {
            joined.emplace_back(a, b);
            ++degree[a];
            ++degree[b];
            m_parent[Root(a)] = Root(b);
            LayRoad(a, b, kMainRoad);
        };
        auto isJoined = [&](uint32_t a, uint32_t b) {
            return std::find(joined.begin(), joined.end(), std::pair{a, b}) != joined.end();
        };
        for (int32_t pass = 0; pass < 2; ++pass)
            for (const TPair& p : pairs)
            {
                if (isJoined(p.a, p.b) || degree[p.a] >= kMostMainRoads || degree[p.b] >= kMostMainRoads)
                    continue;
                const bool needed = degree[p.a] < kFewestMainRoads || degree[p.b] < kFewestMainRoads;
                const bool near = p.length <= kMainRoadReach * std::max(nearest[p.a], nearest[p.b]);
                if (pass == 0 ? near : needed)
                    join(p.a, p.b);
            }
        for (;;)
        {
            const TPair* shortest = nullptr;
            for (const TPair& p : pairs)
                if (Root(p.a) != Root(p.b) && (!shortest || p.length < shortest->length))
                    shortest = &p;
            if (!shortest)
                break;
            join(shortest->a, shortest->b);
        }
    }

    // Towns nearest the cities first (the river towns aside): each joins the nearest city or
    // town already on the network, and a second one when that is not much farther.
    void JoinTowns()
    {
        std::vector<uint32_t> towns = OfKind(ENT_TOWN);
        std::erase_if(towns, [&](uint32_t t) { return Settlement(t).across >= 0; });
        const std::vector<uint32_t> cities = OfKind(ENT_CITY);
        std::vector<uint32_t> onNetwork = cities;
        auto nearestCity = [&](uint32_t t)
        {
            float best = kMapSize * 2.0f;
            for (uint32_t c : cities)
                best = std::min(best, Distance(t, c));
            return best;
        };
        std::stable_sort(towns.begin(), towns.end(),
                         [&](uint32_t p, uint32_t q) { return nearestCity(p) < nearestCity(q); });
        for (uint32_t t : towns)
        {
            std::vector<uint32_t> targets = onNetwork;
            std::stable_sort(targets.begin(), targets.end(),
                             [&](uint32_t p, uint32_t q) { return Distance(t, p) < Distance(t, q); });
            LayRoad(targets[0], t, kTownRoad);
            if (targets.size() > 1 && Distance(t, targets[1]) <= kSecondRoadReach * Distance(t, targets[0]))
                LayRoad(t, targets[1], kTownRoad);
            onNetwork.push_back(t);
        }
    }

    // Each river town joins the village across the river over its bridge, then the nearest city
    // or spread town; the village goes on to the nearest city or town other than that, on its own
    // side where one is, so that a road runs through the town and over its bridge.
    void JoinRiverTowns()
    {
        std::vector<uint32_t> network = OfKind(ENT_CITY);
        for (uint32_t t : OfKind(ENT_TOWN))
            if (Settlement(t).across < 0)
                network.push_back(t);
        // The nearest network node to `from` other than `except`, preferring one the road to
        // which crosses no river.
        auto nearest = [&](uint32_t from, uint32_t except)
        {
            uint32_t best = except;
            bool bestDry = false;
            for (uint32_t n : network)
            {
                if (n == except)
                    continue;
                const bool dry = Crossings(At(from), At(n)).empty();
                if (best == except || (dry && !bestDry) || (dry == bestDry && Distance(from, n) < Distance(from, best)))
                {
                    best = n;
                    bestDry = dry;
                }
            }
            return best;
        };
        for (uint32_t t : OfKind(ENT_TOWN))
        {
            if (Settlement(t).across < 0)
                continue;
            const uint32_t across = static_cast<uint32_t>(Settlement(t).across);
            LaySegment(t, across, false);
            Joined(t, across);
            const uint32_t target = nearest(t, across);
            const uint32_t townOut = WayOut(t, across);
            LayRoad(target, townOut, kTownRoad);
            LaySegment(townOut, t, false);
            Joined(target, t);
            const uint32_t beyond = nearest(across, target);
            const uint32_t out = WayOut(across, t);
            LaySegment(across, out, false);
            LayRoad(out, beyond, kTownRoad);
            Joined(across, beyond);
            network.push_back(t);
        }
    }

    // A plain node straight out from the river beyond `place`, away from `other` across the
    // water: the roads of a river town and of the village across leave the valley floor square to
    // the river before they turn for their targets, so none runs along the water.
    uint32_t WayOut(uint32_t place, uint32_t other)
    {
        const float dx = At(place).x - At(other).x, dy = At(place).y - At(other).y;
        const float length = std::hypot(dx, dy);
        return AddNode("", ENT_UNKNOWN, At(place).x + dx / length * kWayOut, At(place).y + dy / length * kWayOut);
    }

    // The villages where the spreading put them, then the hamlets: the village nearest the
    // network first joins the nearest settlement on the network or the nearest bend of a road
    // between settlements, whichever is nearer.
    void JoinVillages()
    {
        std::vector<bool> reached(m_out.m_nodes.size(), false);
        for (uint32_t k = 0; k < m_out.m_settlements.size(); ++k)
            reached[k] = Settlement(k).kind != ENT_VILLAGE;
        for (const TSettlement& s : m_out.m_settlements)
            if (s.across >= 0)
                reached[static_cast<size_t>(s.across)] = true;
        for (const bool hamlets : {false, true})
        {
            std::vector<uint32_t> waiting = OfKind(ENT_VILLAGE);
            std::erase_if(waiting, [&](uint32_t v) { return reached[v] || Settlement(v).hamlet != hamlets; });
            while (!waiting.empty())
            {
                float best = kMapSize * 4.0f;
                size_t bestVillage = 0;
                uint32_t bestTarget = 0;
                for (size_t w = 0; w < waiting.size(); ++w)
                    for (uint32_t n = 0; n < m_out.m_nodes.size(); ++n)
                    {
                        const bool target = (n < reached.size() && reached[n]) || m_joinable[n];
                        if (target && Distance(waiting[w], n) < best)
                        {
                            best = Distance(waiting[w], n);
                            bestVillage = w;
                            bestTarget = n;
                        }
                    }
                const uint32_t village = waiting[bestVillage];
                LayRoad(bestTarget, village, kSpur);
                Joined(bestTarget, village);
                reached[village] = true;
                waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(bestVillage));
            }
        }
    }

    // Villages chain to their neighbours: each joins its nearest settlement, and its second
    // nearest when that is near too and on its side of the rivers, by a road of its own unless
    // the two are joined already; so few villages hang on a single road and every village lies
    // a short road from its neighbours.
    void ChainVillages()
    {
        const uint32_t count = static_cast<uint32_t>(m_out.m_settlements.size());
        for (uint32_t v : OfKind(ENT_VILLAGE))
        {
            std::vector<uint32_t> others;
            for (uint32_t k = 0; k < count; ++k)
                if (k != v)
                    others.push_back(k);
            std::partial_sort(others.begin(), others.begin() + 2, others.end(),
                              [&](uint32_t p, uint32_t q) { return Distance(v, p) < Distance(v, q); });
            for (size_t n = 0; n < 2; ++n)
            {
                const uint32_t other = others[n];
                if (IsJoined(v, other) ||
                    (n > 0 && (Distance(v, other) > kChainReach || !Crossings(At(v), At(other)).empty())))
                    continue;
                LayRoad(v, other, kSpur);
                Joined(v, other);
            }
        }
    }

    void Joined(uint32_t a, uint32_t b) { m_joined.emplace(std::min(a, b), std::max(a, b)); }
    bool IsJoined(uint32_t a, uint32_t b) const { return m_joined.count({std::min(a, b), std::max(a, b)}) > 0; }

    // Where two roads cross on dry ground, a plain junction node joins them: each edge is cut in
    // two there, its halves in its place.
    void JoinCrossings()
    {
        std::vector<TPlanRoadEdge>& edges = m_out.m_edges;
        for (size_t i = 0; i < edges.size(); ++i)
            for (size_t j = i + 1; j < edges.size(); ++j)
            {
                const TPlanRoadEdge e = edges[i], f = edges[j];
                if (e.a == f.a || e.a == f.b || e.b == f.a || e.b == f.b)
                    continue;
                const TPlanPoint p = At(e.a), q = At(e.b);
                float t = 0.0f, u = 0.0f;
                if (!SegmentsCross(p, q, At(f.a), At(f.b), t) || !SegmentsCross(At(f.a), At(f.b), p, q, u))
                    continue;
                const TPlanPoint cross{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
                if (m_rivers.At(cross.x, cross.y).distance < kBendDryDistance)
                    continue;
                const uint32_t junction = AddNode("", ENT_UNKNOWN, cross.x, cross.y);
                edges[j] = {f.a, junction, f.main};
                edges.insert(edges.begin() + static_cast<std::ptrdiff_t>(j) + 1, {junction, f.b, f.main});
                edges[i] = {e.a, junction, e.main};
                edges.insert(edges.begin() + static_cast<std::ptrdiff_t>(i) + 1, {junction, e.b, e.main});
                j = i; // the first half of edge i may cross others still
            }
    }

    TPlanPoint At(uint32_t node) const { return {m_out.m_nodes[node].x, m_out.m_nodes[node].y}; }

    // A plain node `x` metres from the west edge in the middle of the band, moved north or south
    // off the rivers and woods, joined by one straight road to the nearest settlement or bend.
    uint32_t AddAirfield(float x)
    {
        const float middle = (kAirfieldBandLow + kAirfieldBandHigh) * 0.5f;
        float y = middle;
        for (float step = 0.0f; step < (kAirfieldBandHigh - kAirfieldBandLow) * 0.4f; step += 1000.0f)
        {
            const float candidates[] = {middle + step, middle - step};
            bool found = false;
            for (float c : candidates)
            {
                const float riverDistance = m_rivers.At(x, c).distance;
                if (riverDistance >= kBendDryDistance && m_forests.DensityAt(x, c, riverDistance) < 0.5f)
                {
                    y = c;
                    found = true;
                    break;
                }
            }
            if (found)
                break;
        }
        const uint32_t airfield = AddNode("", ENT_UNKNOWN, x, y);
        uint32_t target = 0;
        for (uint32_t n = 0; n < airfield; ++n)
            if ((n < m_out.m_settlements.size() || m_joinable[n]) && Distance(airfield, n) < Distance(airfield, target))
                target = n;
        LayRoad(airfield, target, {false, 1, 0.0f, 0.0f, false});
        return airfield;
    }

    // Every river crossing of segment pq, nearest p first.
    std::vector<TRiverCrossing> Crossings(TPlanPoint p, TPlanPoint q) const
    {
        std::vector<TRiverCrossing> crossings;
        for (const CRiverCourse& river : m_plan.Rivers())
        {
            const std::vector<TPlanPoint>& course = river.Course();
            for (size_t k = 0; k + 1 < course.size(); ++k)
            {
                float t = 0.0f;
                if (SegmentsCross(p, q, {course[k].x, course[k].y}, {course[k + 1].x, course[k + 1].y}, t))
                    crossings.push_back({t, &river, {course[k + 1].x - course[k].x, course[k + 1].y - course[k].y}});
            }
        }
        std::stable_sort(crossings.begin(), crossings.end(),
                         [](const TRiverCrossing& l, const TRiverCrossing& r) { return l.t < r.t; });
        return crossings;
    }

    // What the rivers add to the cost of segment pq: each crossing costs, the more so the more
    // it runs along the river rather than across it.
    float CrossingCost(TPlanPoint p, TPlanPoint q) const
    {
        const float length = std::hypot(q.x - p.x, q.y - p.y);
        float cost = 0.0f;
        for (const TRiverCrossing& c : Crossings(p, q))
        {
            const float along = std::hypot(c.along.x, c.along.y);
            const float cosine = ((q.x - p.x) * c.along.x + (q.y - p.y) * c.along.y) / (length * along);
            cost += 2.0f + 4.0f * std::fabs(cosine);
        }
        return cost;
    }

    // The cost of a bend at `at`, `sway` of the spacing off the straight line and `turn` of it
    // off the previous bend's line, reached from `from` (and going on to `to` when it is the
    // road's last bend); infinite in the water.
    float BendCost(TPlanPoint at, TPlanPoint from, const TPlanPoint* to, float sway, float turn,
                   const TRoadStyle& style) const
    {
        const float riverDistance = m_rivers.At(at.x, at.y).distance;
        if (riverDistance < kBendDryDistance)
            return kWet;
        const float height = PlanHeightAt(m_field, at.x, at.y);
        return height / style.heightCost + std::fabs(sway) + std::fabs(turn) +
               2.0f * m_forests.DensityAt(at.x, at.y, riverDistance) + CrossingCost(from, at) +
               (to ? CrossingCost(at, *to) : 0.0f);
    }

    // Keeps a bend on the map, and inside the airfields' band off their strips by the edges.
    static TPlanPoint Confine(float x, float y)
    {
        const float margin = kSettlementMargin;
        x = std::clamp(x, margin, kMapSize - margin);
        y = std::clamp(y, margin, kMapSize - margin);
        if (y >= kAirfieldBandLow - 5000.0f && y <= kAirfieldBandHigh + 5000.0f)
            x = std::clamp(x, kBandInset, kMapSize - kBandInset);
        return {x, y};
    }

    // Lays a road from node `from` to node `to`: its bends, then a bridge at every river it
    // crosses, and its edges in order from `from`.
    void LayRoad(uint32_t from, uint32_t to, const TRoadStyle& style)
    {
        const TPlanPoint start = At(from), end = At(to);
        const float length = Distance(from, to);
        const int32_t edges = std::clamp(static_cast<int32_t>(std::ceil(length / kBendSpacing)), 1, style.mostEdges);
        const float spacing = length / static_cast<float>(edges);
        const float nx = -(end.y - start.y) / length, ny = (end.x - start.x) / length;
        std::vector<uint32_t> chain{from};
        TPlanPoint previous = start;
        float previousSway = 0.0f;
        for (int32_t k = 1; k < edges; ++k)
        {
            const float f = static_cast<float>(k) / static_cast<float>(edges);
            const float bx = start.x + (end.x - start.x) * f, by = start.y + (end.y - start.y) * f;
            float bestCost = kWet, bestSway = 0.0f;
            TPlanPoint best = Confine(bx, by);
            constexpr int32_t kSteps = 4;
            for (int32_t m = -kSteps; m <= kSteps; ++m)
            {
                const float sway = style.sway * static_cast<float>(m) / kSteps;
                const TPlanPoint at = Confine(bx + nx * sway * spacing, by + ny * sway * spacing);
                const float cost =
                    BendCost(at, previous, k + 1 == edges ? &end : nullptr, sway, sway - previousSway, style);
                if (cost < bestCost)
                {
                    bestCost = cost;
                    bestSway = sway;
                    best = at;
                }
            }
            if (bestCost >= kWet)
                continue; // no dry ground for this bend: the road runs on to the next
            previousSway = bestSway;
            previous = best;
            chain.push_back(AddNode("", ENT_UNKNOWN, best.x, best.y));
            m_joinable.back() = style.joinable;
        }
        chain.push_back(to);
        for (size_t k = 0; k + 1 < chain.size(); ++k)
            LaySegment(chain[k], chain[k + 1], style.main);
    }

    // The edges from node `a` to node `b` along a straight line, through a bridge node at each
    // river centre line it crosses. Where the leg crosses obliquely the road turns onto the bridge
    // square to the river: an approach bend on either bank, straight out from the bridge across
    // the river's course, so the bridge and the road off both its ends run at right angles to the
    // water.
    void LaySegment(uint32_t a, uint32_t b, bool main)
    {
        const TPlanPoint p = At(a), q = At(b);
        const float length = std::hypot(q.x - p.x, q.y - p.y);
        uint32_t last = a;
        float lastT = 0.0f;
        const std::vector<TRiverCrossing> crossings = Crossings(p, q);
        for (size_t k = 0; k < crossings.size(); ++k)
        {
            const TRiverCrossing& c = crossings[k];
            TPlanPoint at{p.x + (q.x - p.x) * c.t, p.y + (q.y - p.y) * c.t};
            const float along = std::hypot(c.along.x, c.along.y);
            float nx = -c.along.y / along, ny = c.along.x / along;
            if (nx * (p.x - at.x) + ny * (p.y - at.y) < 0.0f)
                nx = -nx, ny = -ny; // (nx, ny) points to p's bank
            // The approaches keep inside the stretch of the leg this crossing owns.
            const float nextT = k + 1 < crossings.size() ? crossings[k + 1].t : 1.0f;
            const float room = std::min(c.t - lastT, nextT - c.t) * length * 0.45f;
            const float reach = std::min(kBridgeApproach, room);
            int32_t& count = m_bridgeCounts[c.river->Name()];
            const std::string name = c.river->Name() + " Bridge " + std::to_string(++count);
            // A leg that crosses nearly square runs straight over; an oblique one turns on each bank.
            const float legX = (q.x - p.x) / length, legY = (q.y - p.y) / length;
            const bool oblique = std::fabs(legX * c.along.x + legY * c.along.y) / along > kSquareEnough;
            const bool square = oblique && reach >= kBridgeApproachLeast;
            at = BridgeSite(at, square ? TPlanPoint{nx, ny} : TPlanPoint{legX, legY}, main);
            const uint32_t before = square ? AddNode("", ENT_UNKNOWN, at.x + nx * reach, at.y + ny * reach) : last;
            if (square)
                m_out.m_edges.push_back({last, before, main});
            const uint32_t bridge = AddNode(name, main ? ENT_BRIDGE_HEAVY : ENT_BRIDGE_LIGHT, at.x, at.y);
            m_out.m_edges.push_back({before, bridge, main});
            last = bridge;
            if (square)
            {
                const uint32_t after = AddNode("", ENT_UNKNOWN, at.x - nx * reach, at.y - ny * reach);
                m_out.m_edges.push_back({bridge, after, main});
                last = after;
            }
            lastT = c.t;
        }
        m_out.m_edges.push_back({last, b, main});
    }

    CRoadPlan& m_out;
    const CMapPlan& m_plan;
    const CHeightField& m_field;
    const CRiverDistance& m_rivers;
    const CForestPlan& m_forests;
    // Per node: a bend of a road between settlements, where a village's spur may join.
    std::vector<bool> m_joinable;
    // Per settlement: its group of cities joined so far.
    std::vector<uint32_t> m_parent;
    std::map<std::string, int32_t> m_bridgeCounts;
    // Pairs of nodes (lower index first) joined by a road of their own.
    std::set<std::pair<uint32_t, uint32_t>> m_joined;
};

CRoadPlan::CRoadPlan(const CMapPlan& plan, const CHeightField& field, const CRiverDistance& rivers,
                     const CForestPlan& forests)
    : m_settlements(PlaceSettlements(plan, field, rivers, forests))
{
    CBuilder(*this, plan, field, rivers, forests).Build();
}
