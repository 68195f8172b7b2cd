#include "Game/Ent/GameEntity.h"

#include "Game/Ent/GE_Battalion.h"
#include "Game/SaveStream.h"

CGameEntity::~CGameEntity() = default;

std::unique_ptr<CGameEntity> CGameEntity::Create(int32_t kind)
{
    if (kind <= 0 || (kind >= 10 && kind <= 13) || kind > 20)
        return nullptr;
    if (kind == 4)
        return std::make_unique<CGE_Battalion>();
    return std::make_unique<CGameEntity>();
}

int32_t CGameEntity::Init(CEnt* ownerEnt, const TDtbNode* block, const TDtbReadCtx* ctx)
{
    (void)ctx;
    owner = ownerEnt;
    return block ? 0 : 1;
}

int32_t CGameEntity::AfterInit()
{
    return 0;
}

void CGameEntity::Update() {}

void CGameEntity::HandleEvent(const int32_t* message)
{
    (void)message;
}

void CGameEntity::Reset()
{
    showCircle = 0;
}

void CGameEntity::TakeDamage(float amount)
{
    (void)amount;
    ApplyDamage(0.0f);
}

float CGameEntity::GetValue(int32_t index) const
{
    return index >= 0 && index < 5 ? values[index] : 0.0f;
}

void CGameEntity::SetValue(int32_t index, float value)
{
    if (index >= 0 && index < 5)
        values[index] = value;
}

void CGameEntity::Save(CSaveStream& stream)
{
    stream.WriteU8(destroyed);
}

void CGameEntity::DebugText(char* buffer, int32_t size) const
{
    (void)buffer;
    (void)size;
}

void CGameEntity::DebugDraw() const {}

int32_t CGameEntity::GetInfoText(TInfoTextRequest& request) const
{
    (void)request;
    return 0;
}

void CGameEntity::Load(CSaveStream& stream)
{
    destroyed = stream.ReadU8();
}

void CGameEntity::SetFaction(int32_t newSide)
{
    side = newSide;
}

void CGameEntity::ApplyDamage(float amount)
{
    integrity -= amount;
}

void CGameEntity::Destroy(uint8_t keep)
{
    (void)keep;
    destroyed = 1;
}

void CGameEntity::ResetDiscovery() {}

void CGameEntity::RefreshCircle() {}
