// What the strategic brain remembers of its deciders (`CDecisionMemory`): for each battalion or
// group that decides, its last decision (the target, the order, the game time and where the
// decider stood) and the few targets it shuns, each until a game time. A decision that comes
// back to the same target with the same order while the decider stood still and the target is
// unchanged achieved nothing; the brain then shuns that target for a while, as it does a target
// whose order was dropped at once. Deciders and targets are kept by node id in ordered maps, so
// every peer and a loaded game walk them alike; the memory is saved with the game.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class CSaveStream;

// A decision as the memory keeps it.
struct TDecision
{
    int32_t target = -1;     // node id; -1 before the first decision
    uint32_t order = 0;      // the decision's command code
    float time = 0.0f;       // game seconds
    TVec2 at;                // where the decider stood
    int32_t targetSide = -1; // the target's side then
};

// A target shunned until a game time.
struct TShunned
{
    int32_t target = -1;
    float until = 0.0f;
};

class CDecisionMemory
{
public:
    // A decider that moved less than this since its last decision counts as standing still.
    static constexpr float kMovedDistance = 300.0f;
    // The targets a decider shuns at once; a new one takes the place of the one shunned the
    // shortest.
    static constexpr size_t kMaxShunned = 4;

    // Whether `decision` repeats the decider's last one: the same target and order, the same side
    // of the target, and the decider within kMovedDistance of where it stood then.
    bool Repeats(int32_t decider, const TDecision& decision) const;
    // Keeps the decider's last decision.
    void Remember(int32_t decider, const TDecision& decision);
    // The decider's last decision; null when it has made none.
    const TDecision* Last(int32_t decider) const;
    // The decider shuns the target until `until` (a target already shunned keeps the later time).
    void Shun(int32_t decider, int32_t target, float until);
    // Whether the decider shuns the target at `now`.
    bool Shuns(int32_t decider, int32_t target, float now) const;
    // The targets the decider shuns (expired ones too until the next Forget).
    std::vector<TShunned> Shunned(int32_t decider) const;
    // Drops the shuns that ran out by `now`, and every decider and target `exists` denies.
    void Forget(float now, const std::function<bool(int32_t)>& exists);
    bool Empty() const { return m_deciders.empty(); }
    void Clear() { m_deciders.clear(); }

    // The deciders' count, then by id each one's id, last decision and shunned targets.
    void Save(CSaveStream& stream) const;
    // Reads what Save wrote; a damaged record fails the stream and keeps the memory as it was.
    void Load(CSaveStream& stream);

private:
    struct TDecider
    {
        TDecision last;
        std::vector<TShunned> shunned;
    };

    std::map<int32_t, TDecider> m_deciders;
};
