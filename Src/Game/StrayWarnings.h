// The warnings of the player's units that left their group's command range (`CStrayWarnings`):
// the player learns of a stray by the message line and by the words standing over the unit.
// Strays that come together (within kGatherSeconds of real time of the first) are gathered into
// one line that counts them, over the latest stray (or the one in view) and on the message line, and the others keep
// no words of their own: a battle that opens with several units out of range shows one line, not
// texts printed over each other (also before the selection's message line exists, as at the
// battle's set-up). It only shows things; the group's rules stay with the group brain. Main
// thread only.
#pragma once

#include <cstdint>

class CEnt;

class CStrayWarnings
{
public:
    static constexpr const char* kSingleKey = "INDEPENDIZED";
    // The words after the count of several strays.
    static constexpr const char* kSeveralKey = "INDEPENDIZED_SEVERAL";
    static constexpr uint32_t kColour = 0x80FF0000u;
    static constexpr float kGatherSeconds = 5.0f;

    // A unit of the local side went independent at `now` (seconds of real time): the first of a
    // gathering has the message line and the words over it, each further one takes the words
    // over, counting them all, and the message line counts them too.
    void Add(CEnt& unit, float now);

    // The strays of the current gathering.
    int32_t Gathered() const { return m_count; }

private:
    float m_since = 0.0f;
    int32_t m_count = 0;
    // The stray the words stand over.
    int32_t m_holderId = -1;
};
