// The slot table the switch, the store's unlock flags and the content checks share.
#include <gtest/gtest.h>

#include <set>

#include "weapons/weapon_slots.h"

namespace game {
namespace {

TEST(WeaponSlots, RolesAndUnlockFlagsSitWhereTheStoreAndTheSwitchExpectThem) {
  namespace ws = weapon_slots;
  EXPECT_EQ(ws::count(), 17);
  EXPECT_EQ(ws::kGrenade, 10);
  EXPECT_EQ(ws::slotOf(ws::Role::Holster), 0);
  EXPECT_EQ(ws::slotOf(ws::Role::Backup), 1);
  // The store's flags 1..7 give slots 3..9, flags 8..11 slots 13..16; no other flag gives one.
  const std::pair<int, int> unlocks[] = {{1, 3}, {2, 4},  {3, 5},  {4, 6},  {5, 7},  {6, 8},
                                         {7, 9}, {8, 13}, {9, 14}, {10, 15}, {11, 16}};
  for (auto [flag, slot] : unlocks) EXPECT_EQ(ws::slotOfUnlock(flag), slot) << "flag " << flag;
  EXPECT_EQ(ws::slotOfUnlock(0), std::nullopt);
  EXPECT_EQ(ws::slotOfUnlock(12), std::nullopt);
  std::set<std::string_view> names;
  for (const auto& s : ws::kSlots) EXPECT_TRUE(names.insert(s.weapon).second) << s.weapon;
}

}  // namespace
}  // namespace game
