/*
 * Answers nearest-point, path, ray and random-point queries on a baked Detour mesh. A query first
 * snaps its input to a polygon through locate and ends early when the search box holds none; the
 * polygon reference and snapped point then feed Detour's path search or the surface ray. Path
 * searches and rays write their polygons into the same nav.polys buffer, so one result must be
 * used up before the next query starts. The const methods therefore still change shared state.
 */
#include "platform/engine/navigation/nav_mesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/engine/navigation/nav_mesh_impl.h"
#include "platform/engine/navigation/surface_ray.h"

namespace ft {

namespace {

constexpr glm::vec3 kPathSearchExtents{2.0f, 4.0f, 2.0f};

struct Located {
  dtPolyRef ref = 0;
  glm::vec3 point{0.0f};
};

// Compares bits, not values: a NaN point matches itself and reuses the stored answer, while 0 and
// -0 count as different, which only costs a new lookup.
bool sameBits(glm::vec3 a, glm::vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::optional<Located> locate(const NavMesh::Impl& nav, glm::vec3 p, glm::vec3 extents) {
  NavMesh::Impl::LastLookup& last = nav.lastLookup;
  // One lookup is remembered: asking again with the same point and box skips the search, misses
  // included, since a miss is stored as ref 0. findPath looks up its end last, so that is the one
  // left in the slot.
  if (!sameBits(p, last.point) || !sameBits(extents, last.extents)) {
    Located found;
    const dtStatus status =
        nav.query->findNearestPoly(&p.x, &extents.x, &nav.filter, &found.ref, &found.point.x);
    if (dtStatusFailed(status)) found.ref = 0;
    last = {p, extents, found.ref, found.point};
  }
  if (last.ref == 0) return std::nullopt;
  return Located{last.ref, last.nearest};
}

glm::vec3 closestOnPoly(const NavMesh::Impl& nav, dtPolyRef ref, glm::vec3 p) {
  // Starting from p means a query that fails without writing hands p back.
  glm::vec3 closest = p;
  nav.query->closestPointOnPoly(ref, &p.x, &closest.x, nullptr);
  return closest;
}

struct SurfaceRay {
  bool blocked = false;
  glm::vec3 point{0.0f};  // the hit, or the end of the line on the surface
};

SurfaceRay castAlongSurface(const NavMesh::Impl& nav, const Located& from, glm::vec3 end) {
  dtRaycastHit hit{};
  hit.path = nav.polys.data();
  hit.maxPath = NavMesh::Impl::kMaxPathPolys;
  const dtStatus status = castSurfaceRay(*nav.mesh, nav.filter, from.ref, &from.point.x, &end.x,
                                         nav.polygonCount, hit);
  // A failed cast counts as blocked on the spot, so callers still get a point on the surface.
  if (dtStatusFailed(status)) return {true, from.point};

  // The ray runs in the horizontal plane; heights come from the last polygon it crossed.
  const dtPolyRef last = hit.pathCount > 0 ? hit.path[hit.pathCount - 1] : from.ref;
  // FLT_MAX marks a ray that reached its end. Otherwise t is the fraction of the line covered:
  // from x = 2 to x = 10, t = 0.25 stops at x = 4.
  if (hit.t == FLT_MAX) return {false, closestOnPoly(nav, last, end)};
  const glm::vec3 across = from.point + (end - from.point) * hit.t;
  return {true, closestOnPoly(nav, last, across)};
}

}  // namespace

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

NavMesh::~NavMesh() = default;

std::optional<glm::vec3> NavMesh::nearestPoint(glm::vec3 p, glm::vec3 searchExtents) const {
  const auto found = locate(*impl_, p, glm::abs(searchExtents));
  if (!found) return std::nullopt;
  return found->point;
}

std::vector<glm::vec3> NavMesh::findPath(glm::vec3 start, glm::vec3 end) const {
  std::vector<glm::vec3> path;
  findPath(start, end, path);
  return path;
}

void NavMesh::findPath(glm::vec3 start, glm::vec3 end, std::vector<glm::vec3>& path) const {
  // Cleared before any early return, so a failed query leaves an empty path rather than the
  // previous one.
  path.clear();
  const auto from = locate(*impl_, start, kPathSearchExtents);
  const auto to = locate(*impl_, end, kPathSearchExtents);
  if (!from || !to) return;

  Impl& nav = *impl_;
  int polyCount = 0;
  const dtStatus status =
      nav.query->findPath(from->ref, to->ref, &from->point.x, &to->point.x, &nav.filter,
                          nav.polys.data(), &polyCount, Impl::kMaxPathPolys);
  if (dtStatusFailed(status) || polyCount == 0) return;

  // A partial corridor stops short of the end polygon; the path then ends at the point of its
  // last polygon nearest to the wanted end. Detour would clamp the end to that polygon's rim as
  // well, but only this query takes the height from the detail mesh.
  glm::vec3 endPoint = to->point;
  if (nav.polys[polyCount - 1] != to->ref) {
    endPoint = closestOnPoly(nav, nav.polys[polyCount - 1], to->point);
  }

  int cornerCount = 0;
  nav.query->findStraightPath(&from->point.x, &endPoint.x, nav.polys.data(), polyCount,
                              nav.corners.data(), nullptr, nullptr, &cornerCount,
                              Impl::kMaxPathPolys);
  path.reserve(static_cast<size_t>(cornerCount));
  for (int i = 0; i < cornerCount; ++i) {
    const float* c = &nav.corners[3 * i];
    path.emplace_back(c[0], c[1], c[2]);
  }
}

std::optional<glm::vec3> NavMesh::raycast(glm::vec3 start, glm::vec3 end) const {
  const Impl& nav = *impl_;
  // The box follows the bake: 0.25 m cells give a reach of 0.5 m sideways, and one agent height up
  // and down.
  const glm::vec3 extents{nav.cellSize * 2.0f, nav.agentHeight, nav.cellSize * 2.0f};
  const auto from = locate(nav, start, extents);
  if (!from) return start;
  const SurfaceRay ray = castAlongSurface(nav, *from, end);
  if (!ray.blocked) return std::nullopt;
  return ray.point;
}

std::optional<glm::vec3> NavMesh::randomPointAround(glm::vec3 center, float radius, float r01a,
                                                    float r01b) const {
  const auto origin = locate(*impl_, center, kPathSearchExtents);
  if (!origin) return std::nullopt;

  constexpr float kTwoPi = 6.28318530718f;
  const float angle = kTwoPi * std::clamp(r01a, 0.0f, 1.0f);
  // The square root keeps samples even over the area: with radius 4, r01b = 0.25 gives distance 2,
  // so a quarter of the draws fall in the inner half-radius disc, which is a quarter of the whole.
  const float distance = std::max(radius, 0.0f) * std::sqrt(std::clamp(r01b, 0.0f, 1.0f));
  const glm::vec3 sample =
      origin->point + glm::vec3(std::cos(angle) * distance, 0.0f, std::sin(angle) * distance);
  return castAlongSurface(*impl_, *origin, sample).point;
}

int NavMesh::polygonCount() const { return impl_->polygonCount; }

}  // namespace ft
