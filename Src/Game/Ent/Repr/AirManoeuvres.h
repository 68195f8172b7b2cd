// The air group's scripted manoeuvres: four paths of key frames (212 in all) that the planes of a
// formation fly over a target, each a table row of first key frame, key-frame count, duration,
// path-scale range and the sum of its key frames' weights. Path points are on circles and turns
// of radius 4 in steps of pi/8, in path units the planes scale up; a key frame's attitude change
// is what the plane turns by over the step it starts. The tables are built once, on first use,
// and never change; reads only.
#pragma once

#include <cstdint>

// One key frame: the path point, a height (always 0), the attitude change (roll, pitch, yaw)
// over the step from this point to the next, and the step's weight in the manoeuvre's duration.
struct TAirKeyFrame
{
    float x = 0.0f, y = 0.0f, height = 0.0f;
    float roll = 0.0f, pitch = 0.0f, yaw = 0.0f;
    float weight = 0.0f;
};

// One manoeuvre: its key frames first .. first + count - 1 (the last one closes the path and
// weighs 0), its duration in game seconds, the path scale's range and its weights' sum.
struct TAirManoeuvre
{
    int32_t first = 0;
    int32_t count = 0;
    float duration = 0.0f;
    float scaleMin = 0.0f, scaleMax = 0.0f;
    float total = 0.0f;
};

inline constexpr int32_t kAirKeyFrameCount = 212;
inline constexpr int32_t kAirManoeuvreCount = 4;

// Key frame `index` (0..211); the rows are built on the first call.
const TAirKeyFrame& AirKeyFrame(int32_t index);
// Manoeuvre `m` (0 loop, 1 orbit, 2 figure eight, 3 wide orbit).
const TAirManoeuvre& AirManoeuvre(int32_t m);
