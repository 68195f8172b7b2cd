// The division labels (`CDivisionLabels`): a name over each division on the map, a short text on
// a faint dark quad, coloured by the division's country (U.S.A. green, Great Britain blue, Germany
// red). Each frame the world places the labels of the divisions on the screen in list order; a
// label is made on first use and kept from frame to frame, and the ones not placed this frame
// are hidden. The text and quad are 2D visuals of the draw-block manager, made only when one
// exists, so a headless world still counts what it places. Main thread only.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <vector>

class CV2D_NoTexQuad;
class CV2D_Text;

// A label's colour (0..1 channels) by the division's country: 7 (0.6, 1.0, 0.6), 2 (0.7, 0.7,
// 1.0), 1 (1.0, 0.5, 0.5); false for any other country, whose label keeps the colours it had.
bool DivisionLabelColour(int32_t country, float rgb[3]);

class CDivisionLabels
{
public:
    static constexpr float kTextAlpha = 0.9f;
    static constexpr float kQuadAlpha = 0.4f;
    // The share of the country's colour the quad keeps.
    static constexpr float kQuadShade = 0.25f;

    CDivisionLabels() = default;
    // Deletes the labels' visuals.
    ~CDivisionLabels();
    CDivisionLabels(const CDivisionLabels&) = delete;
    CDivisionLabels& operator=(const CDivisionLabels&) = delete;

    // Starts a frame: no label used yet.
    void BeginFrame() { m_used = 0; }
    // Shows the next label with `text`, centred horizontally on `pixel`, in the country's colours.
    void Place(const char* text, int32_t country, const TPointI& pixel);
    // Hides every label from the count used this frame on.
    void HideRest();

    // The labels placed this frame.
    int32_t Used() const { return m_used; }

private:
    struct TLabel
    {
        CV2D_Text* text = nullptr;
        CV2D_NoTexQuad* back = nullptr;
    };

    std::vector<TLabel> m_labels;
    int32_t m_used = 0;
};
