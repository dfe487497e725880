#pragma once
// Points the kits' hooks (soldier deaths and head hits, the player's death, the aim readout,
// hen hits, reloads, bullet marks) and the daily-reward claim at the running level. Called by
// the level manager's start step; every hook checks that the manager still exists.

namespace game {

class GamePlayManger;

void registerLevelHooks(GamePlayManger& manager);

}  // namespace game
