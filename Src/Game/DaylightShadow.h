// How strong the map's shadows are at a time of day: none at the darkest level of the unit tables'
// hourly daylight row, the graphic world's full daylight strength at its brightest, and in
// proportion between. A row without a darker hour casts full shadows all day.
#pragma once

// The shadows' strength (0..1) for the ambient level `ambient` among the 24 hourly levels.
float DaylightShadowStrength(float ambient, const float hourly[24]);
