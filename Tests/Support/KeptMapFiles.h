// The files a game's start derives from its map when they are missing (the terrain's vertex
// file, the attribute map, the forests file), made once by a test program for each set of data
// files and put into every later folder that holds the same data, so a suite's cases start as a
// game starts on the built data. For the tests of what follows a start: the tests of the
// derivation itself start without them.
#pragma once

#include <cstdint>
#include <functional>

namespace TestSupport
{
// Runs `start` (a game's or a game world's start in the working folder) after putting there the
// derived files kept for the working folder's DATA files, if any; when none were kept and the
// start succeeds (0), keeps the derived files it made. Returns what `start` returned.
int32_t StartWithKeptMapFiles(const std::function<int32_t()>& start);
} // namespace TestSupport
