/*
 * Works in two stages, targets first and movement second. UpdateVisibility finds each river's
 * anchors with FindRiverAnchors and hands them to Reconcile, which adds, drops or re-targets
 * labels but leaves the position of a kept label alone. Move then carries those positions towards
 * their targets and thins out labels that share an anchor, and Draw projects what Move left and
 * lends each label a text from one pool. Rivers are known only by their index, so an index has to
 * mean the same river in every call.
 */
#include "Graphics/World/RiverLabels.h"

#include "Base/Color.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Visual2D.h"
#include "Graphics/World/River.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;

// Squared, so that comparing distances and testing them against squared limits needs no root.
float DistanceSquared(const TVec3& a, const TVec3& b)
{
    const TVec3 d = Vec3Sub(a, b);
    return Vec3Dot(d, d);
}

// The heading of a direction on the map, in (-pi, pi].
float Heading(const TVec3& from, const TVec3& to)
{
    // Only x and y count. atan2 can give -pi for a direction along -x whose y difference is a
    // negative zero; folding it to pi leaves one value for that direction.
    const float heading = std::atan2(to.y - from.y, to.x - from.x);
    return heading <= -kPi ? kPi : heading;
}

// Reads centreLine[k + 1], so the river needs at least two centre points and a middleSegment that
// names a real segment. FindRiverAnchors tests the point count before it calls this.
TRiverAnchor MiddleAnchor(const TRiver& river)
{
    const auto k = static_cast<size_t>(river.middleSegment);
    return {river.middle, Heading(river.centreLine[k], river.centreLine[k + 1])};
}

// The pixel length of the part of the screen segment from p (on screen) towards q that stays on
// the screen rectangle.
float OnScreenLength(float px, float py, float qx, float qy, float width, float height)
{
    const float dx = qx - px, dy = qy - py;
    // The share of the segment that is walked before it leaves the screen, 1 when it ends inside.
    // On a 100 x 100 screen, from (90, 50) to (130, 80), the right edge gives 10 / 40 = 0.25 and
    // the bottom edge 50 / 30, so 0.25 of the 50 pixels stay, 12.5. The sign tests also keep a
    // zero dx or dy out of the divisions.
    float leave = 1.0f;
    // Where the segment meets each edge it runs towards.
    if (dx > 0.0f)
        leave = std::min(leave, (width - px) / dx);
    if (dx < 0.0f)
        leave = std::min(leave, -px / dx);
    if (dy > 0.0f)
        leave = std::min(leave, (height - py) / dy);
    if (dy < 0.0f)
        leave = std::min(leave, -py / dy);
    return std::max(0.0f, leave) * std::hypot(dx, dy);
}
} // namespace

// The sphere test settles the two cheap cases, wholly outside and wholly inside. Only a river that
// crosses the frustum has its centre points projected and split into runs of neighbouring
// on-screen points, each run giving one anchor halfway along its visible length. A stretch that
// crosses the screen between two off-screen points gives no anchor.
std::vector<TRiverAnchor> FindRiverAnchors(const TRiver& river, const TRiverView& view)
{
    std::vector<TRiverAnchor> anchors;
    const std::vector<TVec3>& line = river.centreLine;
    if (line.size() < 2 || !view.sphereTest)
        return anchors;
    const int test = view.sphereTest(river.centre, river.radius * river.radius);
    if (test == 2)
        return anchors;
    if (test == 1)
    {
        anchors.push_back(MiddleAnchor(river));
        return anchors;
    }
    const size_t n = line.size();
    std::vector<float> sx(n), sy(n);
    std::vector<uint8_t> onScreen(n), projected(n);
    for (size_t j = 0; j < n; ++j)
    {
        // Without a projection no point counts as on screen, and the result is empty. The flag is
        // kept apart from onScreen because a point off the screen still has usable pixel
        // coordinates, while one behind the camera has none.
        projected[j] = view.project && view.project(line[j], sx[j], sy[j]) ? 1 : 0;
        onScreen[j] = projected[j] && sx[j] >= 0.0f && sx[j] < view.width && sy[j] >= 0.0f && sy[j] < view.height;
    }
    // The on-screen part of the segment from point a (on screen) to point b (off it), in pixels;
    // none when b lies behind the camera.
    auto clipped = [&](size_t a, size_t b)
    { return projected[b] ? OnScreenLength(sx[a], sy[a], sx[b], sy[b], view.width, view.height) : 0.0f; };
    for (size_t first = 0; first < n;)
    {
        if (!onScreen[first])
        {
            ++first;
            continue;
        }
        size_t last = first;
        while (last + 1 < n && onScreen[last + 1])
            ++last;
        // Every centre point is on screen although the bounding sphere crosses the frustum, so the
        // river is treated as wholly in view.
        if (first == 0 && last == n - 1)
        {
            anchors.push_back(MiddleAnchor(river));
            return anchors;
        }
        // The visible pieces before the first and after the last point of the run; a run that
        // starts or ends with the river has none there.
        const float lead = first > 0 ? clipped(first, first - 1) : 0.0f;
        const float trail = last + 1 < n ? clipped(last, last + 1) : 0.0f;
        float length = lead + trail;
        for (size_t k = first; k < last; ++k)
            length += river.centreLengths[k];
        const float half = length * 0.5f;
        // A run of one point, or one whose half falls in a clipped end, anchors at its end point.
        TRiverAnchor anchor{line[first], Heading(line[first > 0 ? first - 1 : 0], line[first > 0 ? first : 1])};
        // Walks to the segment that holds the halfway mark. With a lead of 10, segments of 30 and
        // 50 and a trail of 10, the length is 100 and half is 50: the first segment reaches 40, so
        // the anchor lies (50 - 40) / 50 = 0.2 along the second. When half falls in the lead, the
        // clamp gives the run's first point; when it falls in the trail, the loop ends on its
        // last.
        float walked = lead;
        for (size_t k = first; k < last; ++k)
        {
            const float segment = river.centreLengths[k];
            anchor = {line[k + 1], Heading(line[k], line[k + 1])};
            if (walked + segment >= half)
            {
                const float f = segment > 0.0f ? std::clamp((half - walked) / segment, 0.0f, 1.0f) : 0.0f;
                anchor.position = Vec3AddScaled(line[k], Vec3Sub(line[k + 1], line[k]), f);
                break;
            }
            walked += segment;
        }
        anchors.push_back(anchor);
        first = last + 1;
    }
    return anchors;
}

// The texts are made in Draw, after m_blocks is set, so without a manager there are none to
// delete. The manager must still be alive here.
CRiverLabels::~CRiverLabels()
{
    if (m_blocks)
        for (CV2D_Text* text : m_texts)
            m_blocks->DeleteVisual(text);
}

void CRiverLabels::UpdateVisibility(const std::vector<std::unique_ptr<TRiver>>& rivers, const TRiverView& view)
{
    for (size_t river = 0; river < rivers.size(); ++river)
        Reconcile(river, FindRiverAnchors(*rivers[river], view));
}

size_t CRiverLabels::LabelsOn(const TRiverLabelSet& set, int32_t anchor)
{
    return static_cast<size_t>(std::count_if(set.labels.begin(), set.labels.end(),
                                             [anchor](const TRiverLabel& label) { return label.anchor == anchor; }));
}

// Compares the new anchor count with that of the previous call to choose between dropping,
// splitting, keeping and joining labels. Each branch leaves every remaining label with a valid
// index into the new anchors, which the equal-count branch of the next call relies on.
void CRiverLabels::Reconcile(size_t river, const std::vector<TRiverAnchor>& anchors)
{
    if (m_rivers.size() <= river)
        m_rivers.resize(river + 1);
    // Taken after the resize, which may move the sets.
    TRiverLabelSet& set = m_rivers[river];
    std::vector<TRiverLabel>& labels = set.labels;
    auto nearestLabel = [&labels](const TVec3& to)
    {
        size_t best = labels.size();
        for (size_t k = 0; k < labels.size(); ++k)
            if (best == labels.size() ||
                DistanceSquared(labels[k].current, to) < DistanceSquared(labels[best].current, to))
                best = k;
        return best;
    };
    // Clearing `arrived` sets the label moving again, since Move skips labels that have arrived.
    auto retarget = [](TRiverLabel& label, const TRiverAnchor& anchor, int32_t index)
    {
        label.target = anchor.position;
        label.targetHeading = anchor.heading;
        label.anchor = index;
        label.arrived = 0;
    };
    if (anchors.empty())
    {
        labels.clear();
    }
    else if (anchors.size() > set.anchors.size())
    {
        for (TRiverLabel& label : labels)
            label.taken = 0;
        // Anchors choose in order, each asking for its nearest label. Going from one anchor to
        // two, the first takes the only label; the second finds it taken and gets a new one that
        // starts at the same spot and glides away to its own anchor. With no labels at all, the
        // new one starts on its anchor.
        for (size_t a = 0; a < anchors.size(); ++a)
        {
            const auto index = static_cast<int32_t>(a);
            const size_t nearest = nearestLabel(anchors[a].position);
            size_t chosen = nearest;
            if (nearest == labels.size() || labels[nearest].taken)
            {
                // A new label at the anchor, or one that splits off the nearest taken label.
                TRiverLabel label;
                label.current = nearest == labels.size() ? anchors[a].position : labels[nearest].current;
                label.heading = nearest == labels.size() ? anchors[a].heading : labels[nearest].heading;
                labels.push_back(label);
                chosen = labels.size() - 1;
            }
            // Bound only now, because the push_back above may move the labels.
            TRiverLabel& label = labels[chosen];
            retarget(label, anchors[a], index);
            label.taken = 1;
        }
        labels.erase(
            std::remove_if(labels.begin(), labels.end(), [](const TRiverLabel& label) { return !label.taken; }),
            labels.end());
    }
    else if (anchors.size() == set.anchors.size())
    {
        // With an unchanged count the anchors are matched by their order along the river, so each
        // label keeps its index and only its target moves.
        for (TRiverLabel& label : labels)
            retarget(label, anchors[static_cast<size_t>(label.anchor)], label.anchor);
    }
    else
    {
        // Several labels may choose the same anchor here, as when two stretches join into one;
        // Move later reduces them to one.
        for (TRiverLabel& label : labels)
        {
            size_t best = 0;
            for (size_t a = 1; a < anchors.size(); ++a)
                if (DistanceSquared(label.current, anchors[a].position) <
                    DistanceSquared(label.current, anchors[best].position))
                    best = a;
            retarget(label, anchors[best], static_cast<int32_t>(best));
        }
    }
    // Stored last, since the branches above compare against the previous anchors.
    set.anchors = anchors;
}

void CRiverLabels::Move(float frameSeconds)
{
    // The glide runs in steps of a sixtieth of a second, rounded down but at least one: a frame of
    // 0.04 s gives 2 steps, which leave 0.9 x 0.9 = 0.81 of the distance.
    const int32_t steps = std::max(1, static_cast<int32_t>(frameSeconds * kStepsPerSecond));
    for (TRiverLabelSet& set : m_rivers)
    {
        std::vector<uint8_t> gone(set.labels.size());
        for (size_t k = 0; k < set.labels.size(); ++k)
        {
            TRiverLabel& label = set.labels[k];
            if (label.arrived)
                continue;
            if (DistanceSquared(label.current, label.target) > kJumpDistance * kJumpDistance)
            {
                if (LabelsOn(set, label.anchor) > 1)
                {
                    gone[k] = 1;
                    // Takes the label out of the count of LabelsOn at once, so that when all
                    // labels of an anchor are far away the last of them jumps there instead of
                    // going too.
                    label.anchor = -1;
                    continue;
                }
                label.current = label.target;
            }
            else
                for (int32_t step = 0; step < steps; ++step)
                    label.current = Vec3AddScaled(label.current, Vec3Sub(label.target, label.current), kGlideFactor);
            label.heading = label.targetHeading;
            // An arrived label stays where it is, up to 100 units short of its target, until
            // Reconcile gives it a target again.
            label.arrived = DistanceSquared(label.current, label.target) < kArrivedSquared ? 1 : 0;
        }
        // One label stays per anchor once they have arrived there: the first.
        for (size_t k = 0; k < set.labels.size(); ++k)
            for (size_t other = 0; other < k && !gone[k]; ++other)
                if (!gone[other] && set.labels[k].arrived && set.labels[other].arrived &&
                    set.labels[k].anchor == set.labels[other].anchor)
                    gone[k] = 1;
        // Closes the gaps in place, keeping the labels' order.
        size_t kept = 0;
        for (size_t k = 0; k < set.labels.size(); ++k)
            if (!gone[k])
                set.labels[kept++] = set.labels[k];
        set.labels.resize(kept);
    }
}

void CRiverLabels::Draw(const std::vector<std::unique_ptr<TRiver>>& rivers, const TRiverView& view, bool shown,
                        CDrawBlockMgr* blocks)
{
    // The pool's texts belong to the manager that made them, so once one is in use a different one
    // is refused.
    if (!blocks || (m_blocks && m_blocks != blocks))
        return;
    m_blocks = blocks;
    static const uint32_t colour = PackColorARGB(0.7f, 0.09f, 0.12f, 0.59f);
    size_t used = 0;
    for (size_t river = 0; shown && river < m_rivers.size() && river < rivers.size(); ++river)
        for (const TRiverLabel& label : m_rivers[river].labels)
        {
            float x = 0.0f, y = 0.0f;
            if (!view.project || !view.project(label.current, x, y))
                continue;
            // The pool is shared by all rivers and handed out afresh in each call, so a text may
            // serve another river than before and has its name, colour and place set again. A null
            // text keeps its slot, and its label is not drawn.
            if (used == m_texts.size())
                m_texts.push_back(blocks->CreateText(kFont, MAPLAYER_RIVER_NAMES, nullptr));
            CV2D_Text* text = m_texts[used++];
            if (!text)
                continue;
            text->SetText(rivers[river]->LabelText());
            text->SetColor(colour);
            text->SetPosition(static_cast<int32_t>(x), static_cast<int32_t>(y));
            text->SetVisible(true);
        }
    // With `shown` false nothing was used, so this hides the whole pool.
    HideTexts(used);
}

void CRiverLabels::HideTexts(size_t from)
{
    for (size_t k = from; k < m_texts.size(); ++k)
        if (m_texts[k])
            m_texts[k]->SetVisible(false);
}

const std::vector<TRiverAnchor>& CRiverLabels::Anchors(size_t river) const
{
    // A river without a set yet gets this shared empty list, so the returned reference is valid
    // for any index. A reference into m_rivers lasts only until Reconcile adds sets.
    static const std::vector<TRiverAnchor> none;
    return river < m_rivers.size() ? m_rivers[river].anchors : none;
}

const std::vector<TRiverLabel>& CRiverLabels::Labels(size_t river) const
{
    static const std::vector<TRiverLabel> none;
    return river < m_rivers.size() ? m_rivers[river].labels : none;
}
