// The identity values of an installed game: the data checksum (a rotating sum over the game's
// data files and the rule switches of the set-up, so two players with different data or rules
// are told apart) and the build number (whole seconds from 2008-05-07 08:50:45.625 UTC to the
// last write of the program's file). Reads files; keeps no state.
#pragma once

#include "Platform/ProgramFile.h"

#include <cstdint>
#include <string>
#include <string_view>

class CSetup;

// Whether a data file's name takes part in the checksum (by extension, minus three named files).
bool IsChecksummedDataName(std::string_view name);
// The checksum over "DATA/" (the open pack's directory, else the loose folder tree sorted by name)
// followed by the set-up's rule switches.
uint32_t ComputeDataChecksum(const CSetup& setup);

// Whole seconds from the build epoch to a last-write time; 0 before the epoch.
uint32_t BuildNumberFromWriteTime(const Platform::TFileWriteTime& time);
// The build number of a file; 0 when it cannot be found.
uint32_t ComputeBuildNumber(const std::string& programPath);
