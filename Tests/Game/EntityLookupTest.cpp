// The lookup of a world entity by node id: the rules find units, targets and members by id many
// times a tick, and the answer must be the entity holding the id, never a node of another kind
// in its slot, nor anything for a freed or missing id.
#include "Game/Ent/Ent.h"
#include "Game/GameWorld.h"
#include "ScopedRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace
{
// A node that is no entity: a mode or interface object holding an id of the same registry.
class CEntityLookupOtherNode final : public CNode
{
};

TEST(EntityLookupById, AnswersTheEntityHoldingTheIdAndNothingElse)
{
    TestSupport::CScopedRegistry ids;
    const CEntityLookupOtherNode other;
    const auto entity = std::make_unique<CEnt>();
    auto gone = std::make_unique<CEnt>();
    const int32_t goneId = gone->Id();
    gone.reset();
    ids.registry.SetNextInSecondRange();
    const CEntityLookupOtherNode otherSecond;

    struct TCase
    {
        const char* what;
        int32_t id;
        const CEnt* expected;
    };
    const TCase cases[] = {
        {"an entity", entity->Id(), entity.get()},
        {"a node of another kind", other.Id(), nullptr},
        {"a node of another kind in the second range", otherSecond.Id(), nullptr},
        {"a freed id", goneId, nullptr},
        {"an id never given", 1000, nullptr},
        {"no id", -1, nullptr},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ids.registry.GetEntity(c.id), c.expected);
        EXPECT_EQ(FindEntityById(static_cast<uint32_t>(c.id)), c.expected);
    }
}
} // namespace
