// The brain and command-queue tests' stage: the entity tests' stage with an Allied battalion at
// (100, 200) (the local side is the Allies), and the commands they queue.
#pragma once

#include "EntFixture.h"
#include "Game/Order.h"
#include "Game/SaveStream.h"

#include <cstdint>

namespace BrainTest
{
// A command of a code at a point, appended unless told.
inline TOD_Command Cmd(uint32_t sequence, uint32_t code, float x = 0.0f, float y = 0.0f, uint8_t append = 1)
{
    TOD_Command command;
    command.sequence = sequence;
    command.command = code;
    command.position[0] = x;
    command.position[1] = y;
    command.append = append;
    return command;
}

// Loads the brain from SAVED_GAMES/<name>; whether the stream stayed sound and `sentinel` came
// right behind the brain's section.
inline bool LoadSavedBrain(CBrain& brain, const char* name, uint32_t sentinel)
{
    CSaveStream in;
    if (in.OpenRead(name) != 0)
        return false;
    brain.Load(in);
    const bool sound = !in.Failed();
    return sound && in.ReadU32() == sentinel && !in.Failed();
}

class BattalionStage : public EntTest::EntFixture
{
protected:
    void SetUp() override
    {
        EntFixture::SetUp();
        unit = Place("K_BATTALION", 100.0f, 200.0f);
        ASSERT_NE(unit, nullptr);
        unit->gameEntity->SetFaction(SIDE_ALLIES);
    }

    CEnt* unit = nullptr;
};
} // namespace BrainTest
