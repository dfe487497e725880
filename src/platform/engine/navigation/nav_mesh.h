// A baked navigation mesh and the queries agents make on it: snapping a point to the walkable
// surface, paths, surface raycasts and random points. Built by NavMeshBuilder at scene load and
// queried by navigation agents during frame steps. Not thread-safe: queries share scratch state.
#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <vector>

namespace ft {

class NavMesh {
 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // The closest point on the walkable surface within the box of half-size `searchExtents`
  // around `p`.
  std::optional<glm::vec3> nearestPoint(glm::vec3 p, glm::vec3 searchExtents = {2, 4, 2}) const;

  // Corners of the shortest path, the snapped start and end included. Empty when start or end
  // is off the mesh. When the end cannot be reached, the path leads to the reachable point
  // closest to it.
  std::vector<glm::vec3> findPath(glm::vec3 start, glm::vec3 end) const;
  // The same into `out` (replaced), which keeps its storage: agents ask many times a second.
  void findPath(glm::vec3 start, glm::vec3 end, std::vector<glm::vec3>& out) const;

  // Walks the straight line from start to end along the surface; returns where it leaves the
  // walkable area (a wall, a ledge) or nothing when the whole line is walkable. A start off the
  // mesh is blocked at once and returns `start`.
  std::optional<glm::vec3> raycast(glm::vec3 start, glm::vec3 end) const;

  // A walkable point within `radius` of `center` (horizontally) that can be reached in a straight
  // line from it; r01a picks the direction, r01b the distance (uniform over the disc). A sample
  // behind a wall or past a ledge is pulled back to where the line leaves the surface. Nothing
  // when `center` is off the mesh.
  std::optional<glm::vec3> randomPointAround(glm::vec3 center, float radius, float r01a,
                                             float r01b) const;

  int polygonCount() const;

  // The Detour state; defined in nav_mesh_impl.h, which only the navigation sources include.
  struct Impl;

 private:
  friend class NavMeshBuilder;
  explicit NavMesh(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> impl_;
};

}  // namespace ft
