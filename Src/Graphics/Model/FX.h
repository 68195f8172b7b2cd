// Effects (`CFX`): short actions an animation starts at a frame (a particle system at a bone, a
// sound, an ambient sound that fades, a switch of colour variant). Every started effect belongs
// to the graphic world's effect list (`TFXList`), which updates it once a frame and deletes it
// on the update after it reports itself finished; the animation controller only borrows it.
// The kinds live with the graphic world, which installs the starter the controller calls.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <list>

struct TFXAspect;
struct TModelHost;
class CFX;

// The effect list: owns its effects, in the order they started.
struct TFXList
{
    std::list<CFX*> items;
};

class CFX
{
public:
    virtual ~CFX() = default;
    // Per frame, while not finished.
    virtual void Update() {}
    // The animation passed the entry's final frame or stopped (when WantsFinalFrame).
    virtual void OnFinalFrame() {}
    // The animation stopped (when FadesOutOnStop).
    virtual void FadeOut() {}
    virtual bool WantsFinalFrame() const { return false; }
    virtual bool FadesOutOnStop() const { return false; }

    // The effect of a type code, appended to the list; null for an unknown code.
    static CFX* Create(int32_t type, TFXList& list);

    int32_t type = -1;
    TFXList* ownerList = nullptr;
    uint8_t finished = 0;
};

// The code of an effect type name ("BONEPARTICLE" 0 ... "AMBIENT_SOUND" 4), any case; -1 for
// an unknown or missing name.
int32_t ParseFXType(const char* name);
// Once a frame: updates the unfinished effects and deletes the finished ones, in list order.
void UpdateFXList(TFXList& list);
// Deletes every effect of the list.
void DeleteFXList(TFXList& list);

// Starts the effect of an animation entry on a model and returns it (null when none started);
// installed by the graphic world while it lives, empty otherwise (no effects start then).
extern std::function<CFX*(const TFXAspect& entry, TModelHost& owner)> g_startFX;
