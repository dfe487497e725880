// Collects the walkable geometry of a scene (floors, walls, obstacles, meshes) and bakes it into
// a NavMesh. Called by the engine while a scene loads, once all static colliders are known; the
// build is synchronous and takes a few milliseconds for a level-sized map.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/core/result.h"

namespace ft {

class NavMesh;

// Sizes in metres, slope in degrees. The agent values shape the mesh: it keeps agentRadius away
// from walls and ledges, needs agentHeight of headroom, steps up at most agentMaxClimb.
struct NavBuildSettings {
  float cellSize = 0.3f;
  float cellHeight = 0.2f;
  float agentHeight = 1.8f;
  float agentRadius = 0.4f;
  float agentMaxClimb = 0.5f;
  float agentMaxSlope = 45;

  bool operator==(const NavBuildSettings&) const = default;
};

// The largest grid a build takes on (2048 x 2048 cells of 0.3 m is a 600 m square, a few
// hundred MB at worst); larger geometry is refused with a message instead of exhausting memory.
inline constexpr double kMaxNavCells = 2048.0 * 2048.0;

class NavMeshBuilder {
 public:
  // Triangles whose slope is within agentMaxSlope are walkable, whichever way they are wound;
  // every triangle blocks the space it passes through. Triangles with an index outside
  // `vertices` are skipped; a trailing index pair or single index is ignored.
  void addTriangles(const std::vector<glm::vec3>& vertices, const std::vector<uint32_t>& indices);

  // A solid box: its top is walkable (when flat enough and wide enough for the agent), its sides
  // block.
  void addBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation);

  // Fails, saying why, when nothing is walkable, the settings are unusable or the geometry is
  // too large or not finite (see kMaxNavCells).
  Result<std::unique_ptr<NavMesh>> build(const NavBuildSettings& settings = {}) const;
  // The same build, stopped at Detour's packed tile data: what build() makes its mesh from,
  // and what a NavMeshCache keeps on disk. The same geometry and settings bake the same bytes.
  Result<std::vector<unsigned char>> bake(const NavBuildSettings& settings = {}) const;
  // The mesh of data that bake() made with these settings (a mesh alike in every query to the
  // one build() gives). The data is checked first (its size against its header, every index
  // into its own arrays, coordinates within 100 km), since Detour reads it unchecked; fails,
  // saying what is wrong, when it does not hold. The mesh keeps a copy of the data: it may
  // point into a larger buffer (a file read whole) that the caller frees.
  static Result<std::unique_ptr<NavMesh>> meshFromBake(std::span<const unsigned char> data,
                                                       const NavBuildSettings& settings = {});

  bool empty() const { return indices_.empty(); }
  // The geometry as Recast reads it: x, y, z per vertex; three vertex indices per triangle.
  const std::vector<float>& vertexData() const { return vertices_; }
  const std::vector<int>& indexData() const { return indices_; }
  // The same geometry, added in the same order: builds alike.
  bool operator==(const NavMeshBuilder& other) const = default;

 private:
  // meshFromBake without the checks of the data: for a tile this process baked.
  static Result<std::unique_ptr<NavMesh>> meshFromTile(std::span<const unsigned char> data,
                                                       const NavBuildSettings& settings);

  std::vector<float> vertices_;  // x, y, z per vertex, as Recast reads them
  std::vector<int> indices_;
};

}  // namespace ft
