// The selection tests' stage: the entity tests' stage with a selection of the Allies, their
// group entities, and Allied battalions placed where a test asks.
#pragma once

#include "EntFixture.h"
#include "Game/Itf/MultiSelection.h"

#include <memory>
#include <string>
#include <vector>

namespace SelectionTest
{
class SelectionStage : public EntTest::EntFixture
{
protected:
    void SetUp() override
    {
        EntFixture::SetUp();
        WriteScript("MULTISELECTION", "GROUP", "");
        WriteScript("GROUP", "GROUP", "");
        selection = std::make_unique<CMultiSelection>(SIDE_ALLIES);
        selection->CreateGroupEntities(*m_world);
    }
    void TearDown() override
    {
        selection.reset();
        EntFixture::TearDown();
    }

    // An Allied infantry battalion at (x, y).
    CEnt* Battalion(float x, float y, int32_t side = SIDE_ALLIES)
    {
        CEnt* unit = Place("K_BATTALION", x, y, side);
        if (unit)
            unit->gameEntity->SetFaction(side);
        return unit;
    }

    std::unique_ptr<CMultiSelection> selection;
};
} // namespace SelectionTest
