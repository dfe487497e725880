#pragma once
// The game session the kill harness plays: from the splash to the hub, video coins and a gun
// bought in the store, a level won for its reward, a daily grant, and round again. It is the
// same from the same store and seed, so the harness can replay it in memory to learn what the
// store must hold after any frame.

#include <functional>

namespace ft {
class World;
}

namespace ft::reliability {

// Called after every frame; returning false ends the session.
using AfterFrame = std::function<bool(World&)>;

// Plays up to `rounds` rounds on `world` (content loaded, nothing started yet).
void playSession(World& world, int rounds, const AfterFrame& afterFrame);

}  // namespace ft::reliability
