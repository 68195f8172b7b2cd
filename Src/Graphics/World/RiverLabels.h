// The rivers' floating name labels (`CRiverLabels`): whenever the camera changes, each river gets
// one anchor per stretch of it that shows on screen (its middle point when it lies wholly in
// view), and its labels are reconciled with the new anchors (kept, split or re-targeted, the rest
// deleted); every frame the labels glide towards their anchors and are drawn as 2D texts from a
// pool that grows on demand (unused texts hidden). The view is handed in, so the anchoring and
// the gliding run without a device. Owns its labels and text visuals. Main thread only.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CDrawBlockMgr;
class CV2D_Text;
class TRiver;

// What the anchoring sees of the camera: the frustum's sphere test (0 crossing, 1 inside, 2
// outside), the pixel of a world point (false when behind the camera) and the screen's size.
struct TRiverView
{
    std::function<int(const TVec3& centre, float squaredRadius)> sphereTest;
    std::function<bool(const TVec3& point, float& x, float& y)> project;
    float width = 0.0f, height = 0.0f;
};

struct TRiverAnchor
{
    TVec3 position;
    float heading = 0.0f; // radians, (-pi, pi]
};

struct TRiverLabel
{
    TVec3 current, target;
    float heading = 0.0f, targetHeading = 0.0f;
    int32_t anchor = 0; // the index of its anchor among its river's
    uint8_t taken = 0;
    uint8_t arrived = 0;
};

// The anchors of one river in a view, in order along the centre line.
std::vector<TRiverAnchor> FindRiverAnchors(const TRiver& river, const TRiverView& view);

class CRiverLabels
{
public:
    // A label farther than this from its target jumps there (or goes, when its anchor has others).
    static constexpr float kJumpDistance = 10000.0f;
    // Squared distance below which a label has arrived (100 units).
    static constexpr float kArrivedSquared = 10000.0f;
    static constexpr float kGlideFactor = 0.1f;
    static constexpr float kStepsPerSecond = 60.0f;
    static constexpr int32_t kFont = 16;

    CRiverLabels() = default;
    // Deletes the text visuals through the draw-block manager they were made by.
    ~CRiverLabels();
    CRiverLabels(const CRiverLabels&) = delete;
    CRiverLabels& operator=(const CRiverLabels&) = delete;

    // New anchors for every river and its labels reconciled with them.
    void UpdateVisibility(const std::vector<std::unique_ptr<TRiver>>& rivers, const TRiverView& view);
    // Reconciles river `river`'s labels with its new anchors (more, as many or fewer than before).
    void Reconcile(size_t river, const std::vector<TRiverAnchor>& anchors);
    // One frame's glide of every label that has not arrived; labels that arrive at an anchor
    // another label has reached are merged into it.
    void Move(float frameSeconds);
    // The labels as texts at their projected points, in `colour`, when `shown`; the pool's other
    // texts hidden. Nothing without a draw-block manager.
    void Draw(const std::vector<std::unique_ptr<TRiver>>& rivers, const TRiverView& view, bool shown,
              CDrawBlockMgr* blocks);

    // Hides the pool's texts from the `from`-th on (all: the labels are switched off).
    void HideTexts(size_t from = 0);

    const std::vector<TRiverAnchor>& Anchors(size_t river) const;
    const std::vector<TRiverLabel>& Labels(size_t river) const;
    size_t TextCount() const { return m_texts.size(); }
    CV2D_Text* Text(size_t k) const { return m_texts[k]; }

private:
    struct TRiverLabelSet
    {
        std::vector<TRiverAnchor> anchors;
        std::vector<TRiverLabel> labels;
    };
    // How many of a river's labels hang on an anchor.
    static size_t LabelsOn(const TRiverLabelSet& set, int32_t anchor);

    std::vector<TRiverLabelSet> m_rivers;
    std::vector<CV2D_Text*> m_texts;
    CDrawBlockMgr* m_blocks = nullptr;
};
