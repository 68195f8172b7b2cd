#include "Game/Ent/Motor.h"

int32_t CMotor::Attach(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx)
{
    (void)ctx;
    owner = ownerEnt;
    return block ? 0 : 1;
}

int32_t CMotor::AfterInit()
{
    return 0;
}

void CMotor::Update() {}

void CMotor::SyncPosition() {}

void CMotor::Save(CSaveStream& stream)
{
    (void)stream;
}

void CMotor::RefreshReprLink() {}

void CMotor::Load(CSaveStream& stream)
{
    (void)stream;
}

void CMotor::SetStandPoint(float x, float y)
{
    standPoint[0] = x;
    standPoint[1] = y;
}

std::unique_ptr<CMotor> CreateMotor(int32_t kind)
{
    return kind == 0 ? std::make_unique<CMotor>() : nullptr;
}
