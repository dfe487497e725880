#pragma once
// The extent of the world that content may use. Validation refuses positions, scales and
// shape sizes beyond it, so that physics and the navigation build never see absurd numbers.

namespace ft {

// Every coordinate of a world position lies within ±kWorldBound metres.
inline constexpr float kWorldBound = 10000.0f;
// Every axis of an object's scale (as seen in the world) lies within ±kMaxScale.
inline constexpr float kMaxScale = 1000.0f;

}  // namespace ft
