// The air-group representation (`CRepr_AirGroup`, TYPE "AIRGROUP"): an air group in flight as a
// wedge of up to 36 plane models (fighters, bombers, transporters) above the group's position,
// which break into scripted circling manoeuvres over a target and fall back into formation. The
// plane records are simulation state: the air-group brain makes them at take-off, removes shot-down
// planes and reads their positions, so they advance by the game clock, the same on every peer, and
// their draws come from the simulation's generator. While the shown planes circle over their
// target, anti-aircraft shells burst among them when the entry has a FLAK block (looks only, drawn
// from the display's generator). The plane models belong to the graphic world (there may be none:
// the records still fly). A load that fails leaves the planes as they were. Main thread.
#pragma once

#include "Base/Maths.h"
#include "Base/NameKey.h"
#include "Game/Ent/Repr/Repr.h"
#include "Game/Ent/Repr/ReprModel.h"
#include "Game/Ent/Repr/ReprParticles.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRepr_AirGroup final : public CRepr
{
public:
    // Wedge slots, and so the most planes a group flies.
    static constexpr int32_t kFormationSlots = 36;
    // The planes' height while in formation.
    static constexpr float kFlightAltitude = 2000.0f;
    // The scripted manoeuvres.
    static constexpr int32_t kManoeuvreCount = 4;
    // How far each plane strays from its slot, at most, on each axis.
    static constexpr float kSlotScatter = 90.0f;
    // The height between neighbouring planes at the middle of a manoeuvre, doubled.
    static constexpr float kAltitudeSpreadStep = 150.0f;

    // A plane type's look: its model, its scale and the colour picture of the model's folder it
    // wears instead of its own (empty: its own; the Axis planes wear "<picture>_Axis.bmp").
    struct TPlaneTypeInfo
    {
        TNameKey model;
        float scale = 1.0f;
        std::string texture;
        const TAspect* aspect = nullptr;
        std::unique_ptr<TAspect> localAspect;
        uint8_t fade = 0; // the type's FADE: its planes fade in and out over 1.0 s
    };

    // One plane of the formation.
    struct TPlane
    {
        int32_t type = 0; // 0 fighter, 1 bomber, 2 transporter
        uint8_t alive = 1;
        TVec3 position;
        TVec3 angles;
        std::unique_ptr<CReprModel> model;
        TVec2 formationOffset;
        TVec2 offset;
        TVec3 attitude; // roll, pitch, yaw added to the group's heading
        uint8_t manoeuvring = 0;
        uint8_t mirrored = 0;
        int32_t manoeuvre = 0;
        int32_t keyFrame = 0;
        float pathScale = 0.0f;
        uint8_t backInFormation = 0;
        float backTime = 0.0f;
        TVec2 startOffset, endOffset;
        float manoeuvreStart = 0.0f, keyStart = 0.0f, keyEnd = 0.0f;
        TVec3 previousAttitude, targetAttitude;
        float keyDuration = 0.0f;
        float altitudeSpread = 0.0f;
    };

    // The FIGHTERS, BOMBERS and TRANSPORTERS blocks in turn (the first error stops the rest), then
    // the FLAK block; no planes yet. 0, or 1 with Error().
    int32_t Init(const TDtbNode* node) override;
    // Each plane type's block: the common keys, MODEL3D (required), SCALE and TEXTURE (a colour
    // picture of the model's folder, optional). 0, or 1.
    int32_t ReadTypePlaneInfo(const TDtbNode* block, TPlaneTypeInfo& info);

    // Makes `fighters` + `bombers` + `transporters` planes in the wedge (replacing any before),
    // their types and scatter drawn after seeding the simulation's generator from the owner's
    // place and the game time. Negative counts count as 0; beyond 36 planes the last types asked
    // for are cut.
    void CreatePlanes(int32_t fighters, int32_t bombers, int32_t transporters);
    // Plane `index` is shot down: hidden, its type's count falls; `outPosition` (may be null)
    // receives where it was. A plane already down or an index out of range changes nothing.
    void RemovePlane(int32_t index, TVec3* outPosition);
    // Every plane starts manoeuvre `manoeuvre` (0..3; others are ignored), mirrored across the
    // heading when asked; each path's scale is drawn from the simulation's generator.
    void StartManoeuvres(int32_t manoeuvre, uint8_t mirrored);
    // Advances every plane to the current game time and places its model.
    void UpdatePlanes();

    int32_t PlaneCount() const { return static_cast<int32_t>(planes.size()); }
    const TPlane& Plane(int32_t index) const { return planes[static_cast<size_t>(index)]; }
    // The planes of a type still flying.
    int32_t TypeCount(int32_t type) const { return type >= 0 && type < 3 ? typeCounts[type] : 0; }
    // The planes' height at the current game time (the last plane updated, in a manoeuvre).
    float FlightAltitude() const { return flightAltitude; }
    // Every plane has finished the manoeuvre started last.
    uint8_t AllFinished() const { return allFinished; }
    // A type's look, as Init read it (0 fighters, 1 bombers, 2 transporters).
    const TPlaneTypeInfo& TypeInfo(int32_t type) const { return typeInfo[type >= 0 && type < 3 ? type : 0]; }

    // Stores the wish; living planes show exactly while enabled (and the criteria row allows).
    void SetEnabled(uint8_t on) override;
    void Place() override { UpdatePlanes(); }
    // Decides visible, shows the living planes' models by it (a type with FADE fades them over
    // 1.0 s when the decision changes; a plane shot down vanishes at once) and updates the
    // planes; the flak bursts among them while they are shown over their target.
    void ApplyVisibility() override;
    // The base record, then the planes: count, altitude, the three model keys, the manoeuvre
    // counters and every plane's record.
    void Save(CSaveStream& stream) const override;
    // Reads what Save wrote and makes every plane's model again; more than 36 planes, a type or
    // manoeuvre outside its table, a flag other than 0 or 1, a key frame outside its manoeuvre or
    // a number that is not finite is damage: the stream fails and the planes stay as they were.
    void Load(CSaveStream& stream) override;

    std::vector<TPlane> planes;
    int32_t typeCounts[3] = {0, 0, 0};
    float flightAltitude = kFlightAltitude;
    uint8_t started = 0;
    int32_t finished = 0;
    uint8_t allFinished = 0;
    // The anti-aircraft fire the planes draw over their target.
    CFlakBursts flak;

private:
    // Bursts flak among the shown planes while any circles over the target.
    void FireFlak();
    // Makes the plane's model from its type's look, shown by the current decision.
    void MakeModel(TPlane& plane) const;
    // Retires every plane's model.
    void RetireModels();
    // Moves a plane along its manoeuvre to `now`.
    void Advance(TPlane& plane, float now);
    // The plane's position and angles from its offset and the owner, and its model moved there.
    void PlacePlane(TPlane& plane) const;

    TPlaneTypeInfo typeInfo[3];
    TAspect m_defaultAspect;
};
