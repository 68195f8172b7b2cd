// The fields the strategic brain's memory writes into a saved game beside the stream's own
// (`StrategicSave`): a side or none, and a float that must read back as a number. Each reader
// says whether the value read is one the writer could have written.
#pragma once

#include "Game/SaveStream.h"

#include <cmath>
#include <cstdint>

namespace StrategicSave
{
// Sides run from 0 (Allies) to 2 (Neutral); none is -1.
inline constexpr int32_t kLastSide = 2;

// A side as a u32, 0xFFFFFFFF for none.
inline void WriteSide(CSaveStream& stream, int32_t side)
{
    stream.WriteU32(side < 0 ? CSaveStream::kNone : static_cast<uint32_t>(side));
}

inline bool ReadSide(CSaveStream& stream, int32_t& side)
{
    const uint32_t value = stream.ReadU32();
    side = value == CSaveStream::kNone ? -1 : static_cast<int32_t>(value);
    return value == CSaveStream::kNone || value <= static_cast<uint32_t>(kLastSide);
}

inline bool ReadFinite(CSaveStream& stream, float& value)
{
    value = stream.ReadF32();
    return std::isfinite(value);
}
} // namespace StrategicSave
