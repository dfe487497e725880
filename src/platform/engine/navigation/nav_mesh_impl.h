// The Detour side of NavMesh, shared by the builder (which fills it) and the queries. Included
// by the navigation sources only; nothing outside this folder sees Detour.
#pragma once

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "platform/engine/navigation/nav_mesh.h"

namespace ft {

struct NavMesh::Impl {
  struct MeshDeleter {
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
  };

  // Longest polygon corridor a path or raycast may cross; beyond it a path is cut short.
  static constexpr int kMaxPathPolys = 4096;
  // Search nodes of the A* query; a search that runs out returns a partial path.
  static constexpr int kMaxSearchNodes = 8192;

  std::unique_ptr<dtNavMesh, MeshDeleter> mesh;
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
  dtQueryFilter filter;
  float agentHeight = 0.0f;
  float cellSize = 0.0f;
  int polygonCount = 0;  // of every tile; the mesh never changes

  // Scratch buffers reused by every query, so per-frame queries do not allocate.
  mutable std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
  mutable std::vector<float> corners = std::vector<float>(3 * kMaxPathPolys);

  // The last nearest-polygon lookup and its answer. Callers ask for the same point several
  // times in a row (a random point around an agent and then a path from it; cover samples
  // around one spot), and the mesh never changes, so the same question gets the same answer.
  struct LastLookup {
    glm::vec3 point{0.0f}, extents{-1.0f};  // no lookup yet: no extents are negative
    dtPolyRef ref = 0;
    glm::vec3 nearest{0.0f};
  };
  mutable LastLookup lastLookup;
};

}  // namespace ft
