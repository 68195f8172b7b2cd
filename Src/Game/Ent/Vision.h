// The perception components of an entity: `CSense`, their base, and `CVision`, how far a
// battalion, explorer or air group sees. The radius follows the weather and the hour slowly (once
// every 180 game seconds, by at most 0.75 units a second); brains ask it for the entities or
// enemy battalions within a radius through the running world's logic grid, and get its reused
// list back. While its battalion is selected it shows the radius as a circle of the graphic world,
// held by a weak handle (the graphic world may go first). A damaged saved section sets the
// stream's error and leaves the vision as it was.
#pragma once

#include "Graphics/Visual/Pointed.h"

#include <cstdint>
#include <memory>
#include <vector>

class CEnt;
class CSaveStream;
class CWeatherMgr;
struct TDtbNode;
struct TDtbReadCtx;

// The sense type of a vision, as saved.
inline constexpr int32_t kSenseVision = 0;

class CSense
{
public:
    explicit CSense(int32_t senseType = 0) : senseType(senseType) {}
    virtual ~CSense() = default;
    CSense(const CSense&) = delete;
    CSense& operator=(const CSense&) = delete;

    // Stores the owner; 1 when the block is missing.
    virtual int32_t Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx);
    virtual void Update() {}
    // Writes the sense type.
    virtual void Save(CSaveStream& stream);
    virtual void Load(CSaveStream& stream);

    int32_t senseType = 0;
    CEnt* owner = nullptr;
};

class CVision final : public CSense
{
public:
    // Game seconds between two radius updates.
    static constexpr float kRadiusUpdateSeconds = 180.0f;
    // How fast the radius follows its target, world units per game second.
    static constexpr float kEaseRate = 0.75f;
    // The circle: its ring width, colour (a blue that reads over any ground), and how far the
    // entity or the radius must change before the circle follows.
    static constexpr float kCircleRingWidth = 35.0f;
    static constexpr uint32_t kCircleColour = 0xA0004080u;
    static constexpr float kCircleFollowDistance = 10.0f;

    using CSense::CSense;
    // Retires the circle (the graphic world deletes it).
    ~CVision() override;

    // The base radius (a battalion's arm, else the block's RADIUS), the radius at once, active
    // for battalions; 1 when the VISION block is missing.
    int32_t Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx) override;
    // Every 180 game seconds the radius moves toward its target; then the circle is refreshed.
    void Update() override;
    // The sense type, then the radii, the last update and the active flag.
    void Save(CSaveStream& stream) override;
    // Reads what Save wrote after the sense type, then refreshes the circle.
    void Load(CSaveStream& stream) override;

    // Switches the vision off and clears its lists (the entity left play); the circle hides.
    void SwitchOff();
    // Moves the radius toward the weather's and the hour's target after `elapsed` game seconds;
    // 0 or less takes it at once.
    void UpdateRadius(float elapsed);
    // Shows the circle while the battalion is active, selected and may be shown, hides it otherwise.
    void RefreshCircle();
    // The entities within the current radius (their own radius counted), the owner excluded.
    const std::vector<CEnt*>& FindEntitiesInRadius();
    // The battalions of the other side (of every side for a neutral owner) within `range`.
    const std::vector<CEnt*>& FindEnemiesInRadius(float range);
    // The battalions of the other side that the vision makes out: those whose shown circle (their
    // own radius) the current radius reaches, as FindEntitiesInRadius counts them.
    const std::vector<CEnt*>& FindEnemiesInSight();

    float baseRadius = 0.0f;
    float radius = 0.0f;
    float lastUpdate = 0.0f;
    CGPointer_Visual circleVisual;
    uint8_t active = 0;
    std::vector<CEnt*> found;

private:
    // Whether the circle may be shown now.
    bool CircleWanted() const;
    // The enemy battalions within `range`; `exact` leaves their own radius out.
    const std::vector<CEnt*>& FindEnemies(float range, bool exact);
};

// A new vision of the given sense type.
std::unique_ptr<CVision> CreateVision(int32_t senseType);

// The weather row the vision sees in: 4 (clear) with weather effects off, 2 (fog) without a
// schedule in force, else the schedule's.
int32_t VisionWeatherIndex(const CWeatherMgr* weather, bool weatherEffectsOn);

// Writes the vision section of an entity: u8 present, then the vision's Save.
void SaveVisionSection(CSaveStream& stream, CVision* vision);
// Reads the vision section: none for present 0, else a vision of the saved type for `owner`. A
// damaged section (a sense type other than vision, a bad field) sets the stream's error and gives
// none.
std::unique_ptr<CVision> LoadVisionSection(CSaveStream& stream, CEnt* owner);
