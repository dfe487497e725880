#pragma once
// Vector and rotation helpers on glm for every layer above the engine: angles between
// directions, Euler angles, look rotations, clamped interpolation and stepping. Pure functions,
// callable from any phase.
//
// Conventions: metres and degrees; left-handed, Y up, Z forward, X right. Euler angles (x, y, z)
// turn about Z first, then X, then Y (q = qY * qX * qZ), and read back each in [0, 360). A
// positive turn about Y brings forward toward right; a positive turn about X brings forward
// toward down, so looking up is a negative X angle. Rotations are unit quaternions.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace ft::math {

inline constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

glm::quat identity();

// Rotation from Euler angles in degrees (any range, 370 and 10 are the same).
glm::quat euler(glm::vec3 degrees);
// Euler angles of a rotation, each in [0, 360). At gimbal lock (X at 90 or 270) the turn
// about Z is folded into Y, so Z reads 0.
glm::vec3 eulerAngles(glm::quat q);

// Rotation by `degrees` about `axis` (need not be unit length); identity for a zero axis.
glm::quat angleAxis(float degrees, glm::vec3 axis);
// Shortest rotation that turns direction `from` into direction `to`; identity if either is zero.
glm::quat fromToRotation(glm::vec3 from, glm::vec3 to);
// Rotation whose forward is `forward` and whose up is as close to `up` as possible. Identity
// for a zero forward; when forward is parallel to up (or up is zero) the result is the
// shortest turn from Z onto forward.
glm::quat lookRotation(glm::vec3 forward, glm::vec3 up = kUp);

// Unsigned angle in degrees, 0..180; 0 when either vector is zero.
float angle(glm::vec3 a, glm::vec3 b);
// Angle in degrees, 0..180, of the turn that takes orientation a to orientation b (q and -q
// are the same orientation).
float angle(glm::quat a, glm::quat b);

// Turns `from` toward `to` by at most `maxDegrees`, along the shortest path; returns `to`
// itself once it is within the step. A negative step counts as zero.
glm::quat rotateTowards(glm::quat from, glm::quat to, float maxDegrees);

// Spherical interpolation along the shortest path, t clamped to [0, 1].
glm::quat slerp(glm::quat a, glm::quat b, float t);
// Linear interpolation, t clamped to [0, 1]; exactly a at 0 and exactly b at 1.
float lerp(float a, float b, float t);
glm::vec3 lerp(glm::vec3 a, glm::vec3 b, float t);

// Moves toward target by at most maxDelta without passing it. A negative step counts as zero.
float moveTowards(float current, float target, float maxDelta);
glm::vec3 moveTowards(glm::vec3 current, glm::vec3 target, float maxDelta);

// The rotated axes of an orientation.
glm::vec3 forward(glm::quat q);
glm::vec3 right(glm::quat q);
glm::vec3 up(glm::quat q);

// t wrapped into [0, length); 0 when length is not positive.
float repeat(float t, float length);
// Shortest signed difference from angle a to angle b in degrees, in (-180, 180].
float deltaAngle(float a, float b);

// Local point to world for an object at `position` with `rotation` and `scale` (scale, then
// rotate, then move), and back. A zero scale component maps that component back to 0.
glm::vec3 transformPoint(glm::vec3 position, glm::quat rotation, glm::vec3 scale, glm::vec3 point);
glm::vec3 inverseTransformPoint(glm::vec3 position, glm::quat rotation, glm::vec3 scale,
                                glm::vec3 point);

}  // namespace ft::math
