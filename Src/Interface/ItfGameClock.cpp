/*
 * Keeps one replaceable callback in a function-local static and answers -1 while it is empty.
 */
#include "Interface/ItfGameClock.h"

#include <utility>

namespace
{
TItfGameHourSource& Source()
{
    static TItfGameHourSource source;
    return source;
}
} // namespace

void SetItfGameHourSource(TItfGameHourSource source)
{
    Source() = std::move(source);
}

int32_t ItfGameHour()
{
    return Source() ? Source()() : -1;
}
