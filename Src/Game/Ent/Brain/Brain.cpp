#include "Game/Ent/Brain/Brain.h"

#include "Base/Node.h"
#include "Game/SaveStream.h"

bool CBrain::Attach(CEnt* ownerEnt, int32_t flag)
{
    owner = ownerEnt;
    return flag == 0;
}

void CBrain::ReceiveNodeMessage(TNodeMsg& msg)
{
    const int32_t words[4] = {msg.scope, msg.kind, msg.param, msg.target};
    ReceiveMessage(words);
}

void CBrain::Save(CSaveStream& stream)
{
    (void)stream;
}

void CBrain::Load(CSaveStream& stream)
{
    (void)stream;
}

std::unique_ptr<CBrain> CreateBrain(int32_t kind)
{
    (void)kind;
    return nullptr;
}
