// The battle view's band for announcements (the world's notices, the selection's message line):
// the open strip between the message history on the left and the compass on the right, from
// under the header's rows down to the scale gauge, and on below the gauge. Its edges follow the
// layout of the header, compass and scale-gauge screens, which keep their corners at any screen
// size; texts centred in it stay clear of those screens.
#pragma once

#include <cstdint>

// The history's right edge, and the compass's width and margin from the screen's right edge.
inline constexpr int32_t kNoticeBandLeft = 448;
inline constexpr int32_t kNoticeBandRightMargin = 208;
// The first row's top, under the header's display options.
inline constexpr int32_t kNoticeBandTop = 100;
// The selection's message line, just below the scale gauge.
inline constexpr int32_t kNoticeLineTop = 240;
// Where further rows go on, below the message line.
inline constexpr int32_t kNoticeBandLowerTop = 270;

// The middle of the band across a screen `screenWidth` wide.
inline int32_t NoticeBandMiddle(int32_t screenWidth)
{
    return (kNoticeBandLeft + screenWidth - kNoticeBandRightMargin) / 2;
}
