// Fuzzes the air group's planes as saved: any bytes as the saved game (its header, then one
// section after another), each read into a fresh air-group representation without an owner or a
// graphic world. A damaged section fails the stream and leaves the representation without planes;
// a sound one holds at most 36 planes of known types, counts its living planes by type, saves to
// bytes that read back to the same planes, and flies them to finite places.
#include "Game/Ent/Repr/Repr_AirGroup.h"
#include "Game/SaveStream.h"
#include "SavedGameInput.h"

#include <cmath>
#include <cstdint>

namespace
{
bool SamePlanes(const CRepr_AirGroup& a, const CRepr_AirGroup& b)
{
    if (a.PlaneCount() != b.PlaneCount() || a.finished != b.finished || a.allFinished != b.allFinished)
        return false;
    for (int32_t i = 0; i < a.PlaneCount(); ++i)
    {
        const CRepr_AirGroup::TPlane& p = a.Plane(i);
        const CRepr_AirGroup::TPlane& q = b.Plane(i);
        if (p.type != q.type || p.alive != q.alive || p.manoeuvre != q.manoeuvre || p.keyFrame != q.keyFrame ||
            p.manoeuvring != q.manoeuvring || p.offset.x != q.offset.x || p.offset.y != q.offset.y)
            return false;
    }
    return true;
}

bool Finite(const TVec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CSaveStream in;
    if (!OpenSavedGameInput("airgrouprepr", data, size, in))
        return 0;
    while (!in.Failed())
    {
        CRepr_AirGroup group;
        group.Load(in);
        if (in.Failed())
        {
            if (group.PlaneCount() != 0)
                __builtin_trap();
            break;
        }
        if (group.PlaneCount() > CRepr_AirGroup::kFormationSlots)
            __builtin_trap();
        int32_t alive[3] = {0, 0, 0};
        for (int32_t i = 0; i < group.PlaneCount(); ++i)
        {
            const CRepr_AirGroup::TPlane& plane = group.Plane(i);
            if (plane.type < 0 || plane.type > 2)
                __builtin_trap();
            alive[plane.type] += plane.alive;
        }
        for (int32_t type = 0; type < 3; ++type)
            if (group.TypeCount(type) != alive[type])
                __builtin_trap();
        CSaveStream out;
        if (out.OpenWrite("R.DAT", "", 0) != 0)
            break;
        group.Save(out);
        if (out.Close() != 0)
            break;
        CSaveStream again;
        CRepr_AirGroup copy;
        if (again.OpenRead("R.DAT") != 0)
            break;
        copy.Load(again);
        if (again.Failed() || !SamePlanes(group, copy))
            __builtin_trap();
        group.UpdatePlanes();
        for (int32_t i = 0; i < group.PlaneCount(); ++i)
            if (!Finite(group.Plane(i).position))
                __builtin_trap();
    }
    return 0;
}
