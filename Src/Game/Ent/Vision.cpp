#include "Game/Ent/Vision.h"

#include "Game/SaveStream.h"

int32_t CSense::Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx)
{
    (void)ctx;
    owner = ownerEnt;
    return block ? 0 : 1;
}

void CSense::Save(CSaveStream& stream)
{
    stream.WriteU32(static_cast<uint32_t>(senseType));
}

void CSense::Load(CSaveStream& stream)
{
    (void)stream;
}

CVision::~CVision() = default;

int32_t CVision::Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx)
{
    return CSense::Init(ownerEnt, block, ctx);
}

void CVision::Update() {}

void CVision::Save(CSaveStream& stream)
{
    CSense::Save(stream);
}

void CVision::Load(CSaveStream& stream)
{
    CSense::Load(stream);
}

void CVision::SwitchOff()
{
    active = 0;
    found.clear();
}

std::unique_ptr<CVision> CreateVision(int32_t senseType)
{
    return std::make_unique<CVision>(senseType);
}
