/*
 * Tests rays and spheres against boxes, spheres and capsules with closed formulas and no shared
 * state. scaleShape first turns a description and a scale into final dimensions, and the two query
 * functions then pick a formula by shape kind. They work in the shape's own frame, centred at the
 * origin with a capsule's axis along y, so the caller brings its ray or sphere into that frame and
 * rotates any normal back. The stored offset plays no part in the tests. A ray that starts inside
 * a shape reports no hit.
 */
#include "platform/engine/physics/shape_queries.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

namespace ft::shapes {
namespace {

// Lower limit for half extents and radii, so a zero size or scale still leaves a shape with some
// volume.
constexpr float kMinSize = 1.0e-4f;

float maxComponent(glm::vec3 v) { return std::max({v.x, v.y, v.z}); }

// Intersects the ray's intervals between the three pairs of faces; the last pair entered gives the
// hit face. For half extents of 1, origin (-3, 0, 0) and direction +x, the x pair gives 2 to 4, so
// the hit is at 2 with normal -x.
std::optional<LocalHit> rayBox(glm::vec3 half, glm::vec3 o, glm::vec3 d, float maxDistance) {
  float enter = -std::numeric_limits<float>::infinity();
  float exit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these faces never crosses them, so the origin alone decides. Dividing here
    // could give infinity or NaN.
    if (std::abs(d[i]) < 1.0e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return std::nullopt;
      continue;
    }
    const float inv = 1.0f / d[i];
    float t0 = (-half[i] - o[i]) * inv;
    float t1 = (half[i] - o[i]) * inv;
    if (t0 > t1) std::swap(t0, t1);
    // Strictly greater, so a ray that meets an edge exactly takes the normal of the lower axis.
    if (t0 > enter) {
      enter = t0;
      enterAxis = i;
    }
    exit = std::min(exit, t1);
    if (enter > exit) return std::nullopt;
  }
  // enter < 0 means the box is behind the origin or holds it.
  if (enterAxis < 0 || enter < 0.0f || enter > maxDistance) return std::nullopt;
  LocalHit hit;
  hit.distance = enter;
  hit.normal[enterAxis] = d[enterAxis] > 0.0f ? -1.0f : 1.0f;
  return hit;
}

// Entry of a ray from outside into the sphere at `c`.
std::optional<LocalHit> raySphere(glm::vec3 c, float r, glm::vec3 o, glm::vec3 d,
                                  float maxDistance) {
  // Solves t*t + 2*b*t + k = 0, which holds only for a unit `d`. With r = 1 and an origin 5 away,
  // aimed at the centre, b = -5 and k = 24, so disc = 1 and t = 4.
  const glm::vec3 m = o - c;
  const float b = glm::dot(m, d);
  const float k = glm::dot(m, m) - r * r;
  // Negative k means the origin is inside; positive k with positive b means it is outside and
  // heading away.
  if (k < 0.0f || (k > 0.0f && b > 0.0f)) return std::nullopt;
  const float disc = b * b - k;
  if (disc < 0.0f) return std::nullopt;
  const float t = std::max(0.0f, -b - std::sqrt(disc));
  if (t > maxDistance) return std::nullopt;
  return LocalHit{t, glm::normalize(m + t * d)};
}

// Squared distance to the capsule's core segment on the y axis. A half segment of 0 reduces it to
// the distance from the origin.
float distanceToSegmentSq(glm::vec3 p, float halfSegment) {
  const glm::vec3 onAxis{0.0f, std::clamp(p.y, -halfSegment, halfSegment), 0.0f};
  const glm::vec3 delta = p - onAxis;
  return glm::dot(delta, delta);
}

// The capsule is the union of a side wall and two caps; from outside, the first entry into
// any of them is the entry into the whole (the flat ends of the wall lie inside the caps).
std::optional<LocalHit> rayCapsule(float r, float hs, glm::vec3 o, glm::vec3 d, float maxDistance) {
  // Must be checked for the whole capsule first: an origin inside it may lie outside one cap, and
  // the ray would then hit that cap's surface within the body.
  if (distanceToSegmentSq(o, hs) < r * r) return std::nullopt;
  std::optional<LocalHit> best;
  auto keep = [&](std::optional<LocalHit> h) {
    if (h && (!best || h->distance < best->distance)) best = h;
  };
  const float a = d.x * d.x + d.z * d.z;
  // A ray along the axis has no usable wall equation (a is near 0) and can only enter through a
  // cap.
  if (a > 1.0e-12f) {
    const float b = o.x * d.x + o.z * d.z;
    const float k = o.x * o.x + o.z * o.z - r * r;
    const float disc = b * b - a * k;
    if (disc < 0.0f) return std::nullopt;  // misses the infinite cylinder around it all
    const float t = (-b - std::sqrt(disc)) / a;
    const float y = o.y + t * d.y;
    // Beyond the segment the wall is not there and the caps decide. With r = 0.5, hs = 1 and a ray
    // along +x from (-3, 1.2, 0), the wall entry at 2.5 is dropped and the upper cap is hit at
    // about 2.54.
    if (t >= 0.0f && t <= maxDistance && std::abs(y) <= hs) {
      const glm::vec3 p = o + t * d;
      keep(LocalHit{t, glm::normalize(glm::vec3{p.x, 0.0f, p.z})});
    }
  }
  keep(raySphere({0.0f, hs, 0.0f}, r, o, d, maxDistance));
  keep(raySphere({0.0f, -hs, 0.0f}, r, o, d, maxDistance));
  return best;
}

}  // namespace

ScaledShape scaleShape(const ShapeDesc& desc, glm::vec3 scale) {
  const glm::vec3 s = glm::abs(scale);
  ScaledShape out;
  out.kind = desc.kind;
  // Keeps the sign of the scale, unlike the sizes: a mirroring scale of -2 moves a centre at x = 1
  // to -2, while the extents stay positive.
  out.offset = desc.center * scale;
  switch (desc.kind) {
    case ShapeKind::Box:
      out.halfExtents = glm::max(glm::abs(desc.halfExtents) * s, glm::vec3(kMinSize));
      break;
    case ShapeKind::Sphere:
      // A sphere stays a sphere under uneven scale by taking the largest axis: radius 0.5 at scale
      // (1, 3, 2) becomes 1.5.
      out.radius = std::max(std::abs(desc.radius) * maxComponent(s), kMinSize);
      break;
    case ShapeKind::Capsule:
      out.radius = std::max(std::abs(desc.radius) * std::max(s.x, s.z), kMinSize);
      // The height includes both caps: height 2 with radius 0.5 leaves a half segment of 0.5. A
      // height below twice the radius gives 0, a plain sphere.
      out.halfSegment = std::max(0.0f, 0.5f * std::abs(desc.height) * s.y - out.radius);
      break;
  }
  return out;
}

std::optional<LocalHit> rayShape(const ScaledShape& shape, glm::vec3 origin, glm::vec3 dir,
                                 float maxDistance) {
  switch (shape.kind) {
    case ShapeKind::Box:
      return rayBox(shape.halfExtents, origin, dir, maxDistance);
    case ShapeKind::Sphere:
      return raySphere(glm::vec3{0.0f}, shape.radius, origin, dir, maxDistance);
    case ShapeKind::Capsule:
      return rayCapsule(shape.radius, shape.halfSegment, origin, dir, maxDistance);
  }
  return std::nullopt;
}

// Touching counts as overlap, and a radius of 0 tests a single point.
bool sphereOverlapsShape(const ScaledShape& shape, glm::vec3 center, float radius) {
  switch (shape.kind) {
    case ShapeKind::Box: {
      // The clamp finds the box point nearest the centre; for a centre inside the box the delta is
      // zero.
      const glm::vec3 delta = center - glm::clamp(center, -shape.halfExtents, shape.halfExtents);
      return glm::dot(delta, delta) <= radius * radius;
    }
    case ShapeKind::Sphere: {
      const float reach = radius + shape.radius;
      return glm::dot(center, center) <= reach * reach;
    }
    case ShapeKind::Capsule: {
      const float reach = radius + shape.radius;
      return distanceToSegmentSq(center, shape.halfSegment) <= reach * reach;
    }
  }
  return false;
}

}  // namespace ft::shapes
