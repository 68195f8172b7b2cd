// The perception components of an entity: `CSense`, their base, and `CVision`, how far a
// battalion, explorer or air group sees. The radius follows the weather and the hour slowly;
// brains ask it for the entities or enemy battalions within a radius.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CEnt;
class CSaveStream;
struct TDtbNode;
struct TDtbReadCtx;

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
    using CSense::CSense;
    ~CVision() override;

    int32_t Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx) override;
    void Update() override;
    void Save(CSaveStream& stream) override;
    void Load(CSaveStream& stream) override;

    // Switches the vision off and clears its lists (the entity left play).
    void SwitchOff();

    float baseRadius = 0.0f;
    float radius = 0.0f;
    float lastUpdate = 0.0f;
    void* circleVisual = nullptr;
    uint8_t active = 0;
    std::vector<CEnt*> found;
};

// A new vision of the given sense type.
std::unique_ptr<CVision> CreateVision(int32_t senseType);
