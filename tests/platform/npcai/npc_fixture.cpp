/*
 * Registers both test components with reflection during static initialization, so "OnAIDeath" can
 * reach DeathListener by name.
 */
#include "npc_fixture.h"

namespace npctest {
namespace {
const auto listenerReflection =
    ft::reflect<DeathListener>("NpcTestDeathListener").op("OnAIDeath", &DeathListener::OnAIDeath);
const auto spawnerReflection = ft::reflect<SpawnerStandIn>("NpcTestSpawnerStandIn");
}  // namespace
}  // namespace npctest
