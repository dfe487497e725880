// The Detour side of NavMesh, shared by the builder (which fills it) and the queries. Included
// by the navigation sources only; nothing outside this folder sees Detour.
#pragma once

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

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

  // Scratch buffers reused by every query, so per-frame queries do not allocate.
  mutable std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(kMaxPathPolys);
  mutable std::vector<float> corners = std::vector<float>(3 * kMaxPathPolys);
};

}  // namespace ft
