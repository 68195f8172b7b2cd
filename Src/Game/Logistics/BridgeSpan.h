// Where a road bridge's deck ends and how high it lies. The roads off a bridge start this far from
// its centre along its axis (a light bridge's the farther), and its deck, as drawn, spans exactly
// between those two points, a little above the ground there: the valley floor, over which the
// river's water lies only a metre, so the deck clears the water and meets both roads. Shared by
// the road tracer, the bridge entity and the bridge models.
#pragma once

namespace BridgeSpan
{
// From the bridge's centre to where the road off each end starts.
inline constexpr float kLightHalf = 175.0f;
inline constexpr float kHeavyHalf = 160.0f;
// A light bridge's entity stands this much lower than the ground at its ends (its model lifts its
// deck back up by as much).
inline constexpr float kLightDrop = 35.0f;
// The deck's top over the ground at its ends.
inline constexpr float kDeckAboveEnds = 2.5f;
// The bridges' aspects draw their models this many times the models' own size.
inline constexpr float kModelScale = 12.0f;
} // namespace BridgeSpan
