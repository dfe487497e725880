// The bounded walk along the surface: on meshes the builder makes it answers every segment as
// Detour's own ray does, field for field; on a tile whose polygons send that ray round in a
// circle it stops and fails instead of running for ever.
#include "platform/engine/navigation/surface_ray.h"

#include <gtest/gtest.h>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "platform/engine/navigation/nav_mesh_builder.h"

namespace ft {
namespace {

// A Detour mesh and query of one tile of data, as the engine makes them, with none of the
// engine's checks of the data in between.
struct DetourMesh {
  struct MeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
  };
  struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
  };
  std::unique_ptr<dtNavMesh, MeshDeleter> mesh{dtAllocNavMesh()};
  std::unique_ptr<dtNavMeshQuery, QueryDeleter> query{dtAllocNavMeshQuery()};
  dtQueryFilter filter;
  int polygons = 0;

  explicit DetourMesh(const std::vector<unsigned char>& tile) {
    auto* data = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
    std::copy(tile.begin(), tile.end(), data);
    if (dtStatusFailed(mesh->init(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA))) {
      dtFree(data);
      ADD_FAILURE() << "Detour refused the tile";
      return;
    }
    EXPECT_FALSE(dtStatusFailed(query->init(mesh.get(), 2048)));
    filter.setIncludeFlags(0xffff);
    const dtMeshTile* t = static_cast<const dtNavMesh&>(*mesh).getTile(0);
    polygons = t->header->polyCount;
  }

  dtPolyRef nearest(const float* p, float* onMesh) const {
    const float extents[3] = {2.0f, 4.0f, 2.0f};
    dtPolyRef ref = 0;
    query->findNearestPoly(p, extents, &filter, &ref, onMesh);
    return ref;
  }
};

const glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};

// Walls, a pillar, a raised block with a ramp and a gap: segments end inside polygons, leave by
// walls and ledges and cross many shared edges.
NavMeshBuilder yard() {
  NavMeshBuilder b;
  b.addBox({-6, -0.5f, 0}, {6, 0.5f, 12}, kNoRotation);
  b.addBox({8, -0.5f, 0}, {4, 0.5f, 12}, kNoRotation);  // a gap between x = 0 and x = 4
  b.addBox({-6, 1, 4}, {3, 1, 0.3f}, kNoRotation);
  b.addBox({-2, 1, -6}, {0.6f, 1, 0.6f}, kNoRotation);
  b.addBox({8, 0.4f, -6}, {2, 0.4f, 2}, kNoRotation);
  b.addBox({8, 0.2f, -2.5f}, {1, 0.2f, 1.6f}, glm::angleAxis(0.25f, glm::vec3(1, 0, 0)));
  b.addBox({9, 1, 7}, {0.3f, 1, 3}, glm::angleAxis(0.6f, glm::vec3(0, 1, 0)));
  return b;
}

struct Cast {
  dtStatus status = 0;
  float t = 0.0f;
  int edge = -1;
  std::vector<dtPolyRef> path;
};

// Every fifth polygon is left out of the filter in the second round: a wall in mid-floor.
class SurfaceRayAsDetours : public testing::TestWithParam<bool> {};

TEST_P(SurfaceRayAsDetours, AnswersEverySegmentOnABuiltMeshAsDetoursRayDoes) {
  const auto tile = yard().bake();
  ASSERT_TRUE(tile) << tile.error();
  DetourMesh d(*tile);
  ASSERT_GT(d.polygons, 8);
  if (GetParam()) {
    d.filter.setIncludeFlags(1);
    const dtNavMesh& mesh = *d.mesh;
    const dtPolyRef base = mesh.getPolyRefBase(mesh.getTile(0));
    for (int i = 0; i < d.polygons; ++i) d.mesh->setPolyFlags(base | dtPolyRef(i), i % 5 == 4 ? 2 : 1);
  }

  std::mt19937 rng(11);
  std::uniform_real_distribution<float> across(-14.0f, 14.0f);
  int compared = 0, walls = 0, through = 0, shortBuffer = 0;
  for (int i = 0; i < 4000; ++i) {
    const float want[3] = {across(rng), 0.0f, across(rng)};
    float start[3];
    const dtPolyRef ref = d.nearest(want, start);
    if (ref == 0) continue;
    // Short and long segments, some ending far off the mesh.
    const float reach = i % 3 == 0 ? 40.0f : 8.0f;
    const float end[3] = {start[0] + reach * (across(rng) / 14.0f), start[1],
                          start[2] + reach * (across(rng) / 14.0f)};
    // A path buffer of 2 now and then, so that running out of it is compared too.
    const int maxPath = i % 7 == 0 ? 2 : 256;
    std::array<Cast, 2> casts;
    for (int which = 0; which < 2; ++which) {
      Cast& c = casts[which];
      c.path.assign(256, 0);
      dtRaycastHit hit{};
      hit.path = c.path.data();
      hit.maxPath = maxPath;
      c.status = which == 0 ? d.query->raycast(ref, start, end, &d.filter, 0, &hit)
                            : castSurfaceRay(*d.mesh, d.filter, ref, start, end, d.polygons, hit);
      c.t = hit.t;
      c.edge = hit.t == FLT_MAX ? -1 : hit.hitEdgeIndex;
      c.path.resize(static_cast<std::size_t>(hit.pathCount));
    }
    SCOPED_TRACE(testing::Message() << "segment " << i << " from " << start[0] << "," << start[2]
                                    << " to " << end[0] << "," << end[2]);
    EXPECT_EQ(casts[1].status, casts[0].status);
    EXPECT_EQ(casts[1].t, casts[0].t);
    EXPECT_EQ(casts[1].edge, casts[0].edge);
    EXPECT_EQ(casts[1].path, casts[0].path);
    // The bound is exact: a walk of k polygons needs a bound of k, and fails with one less.
    if (maxPath == 256 && !casts[0].path.empty()) {
      const int k = static_cast<int>(casts[0].path.size());
      std::vector<dtPolyRef> path(256);
      dtRaycastHit hit{};
      hit.path = path.data();
      hit.maxPath = maxPath;
      EXPECT_EQ(castSurfaceRay(*d.mesh, d.filter, ref, start, end, k, hit), casts[0].status);
      EXPECT_EQ(hit.t, casts[0].t);
      EXPECT_TRUE(dtStatusFailed(castSurfaceRay(*d.mesh, d.filter, ref, start, end, k - 1, hit)));
    }
    ++compared;
    if (casts[0].t == FLT_MAX) ++through; else ++walls;
    if (casts[0].status & DT_BUFFER_TOO_SMALL) ++shortBuffer;
  }
  // The segments cover what the walk can meet.
  EXPECT_GT(compared, 3000);
  EXPECT_GT(walls, 500);
  EXPECT_GT(through, 300);
  EXPECT_GT(shortBuffer, 10);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutPolygonsTheFilterLeavesOut, SurfaceRayAsDetours,
                         testing::Bool());

TEST(SurfaceRay, RefusesWhatDetoursRayRefuses) {
  const auto tile = yard().bake();
  ASSERT_TRUE(tile) << tile.error();
  const DetourMesh d(*tile);
  const float want[3] = {-6, 0, -6};
  float start[3];
  const dtPolyRef ref = d.nearest(want, start);
  ASSERT_NE(ref, 0u);
  const float nan = std::nanf("");
  const float ends[][3] = {{nan, 0, 0}, {INFINITY, 0, 0}, {0, -INFINITY, 0}};
  for (const auto& end : ends) {
    dtRaycastHit hit{};
    EXPECT_TRUE(dtStatusFailed(castSurfaceRay(*d.mesh, d.filter, ref, start, end, d.polygons, hit)));
  }
  dtRaycastHit hit{};
  const float end[3] = {0, 0, 0};
  EXPECT_TRUE(dtStatusFailed(castSurfaceRay(*d.mesh, d.filter, ref + 9999, start, end,
                                            d.polygons, hit)));
}

// A tile the fuzzer found (the loader refuses it now, but Detour takes it): its polygons hand
// the segment from one to the next round a loop. Detour's own ray never returns here.
TEST(SurfaceRay, StopsAndFailsOnATileThatSendsTheWalkRoundInACircle) {
  std::ifstream in(FIRETEAM_TEST_DATA_DIR "/../fuzz/regressions/navmesh/"
                   "neighbours-circling-the-surface-ray", std::ios::binary);
  ASSERT_TRUE(in);
  std::vector<unsigned char> input{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  ASSERT_GT(input.size(), 1u);
  ASSERT_EQ(input[0] % 2, 1) << "the input should be a tile alone";
  const DetourMesh d(std::vector<unsigned char>(input.begin() + 1, input.end()));
  ASSERT_GT(d.polygons, 0);

  // Where the fuzzer's query went: a random point 4.33 m from (-6, 0, 0), a quarter turn round.
  const float want[3] = {-6, 0, 0};
  float start[3];
  const dtPolyRef ref = d.nearest(want, start);
  ASSERT_NE(ref, 0u);
  const float distance = 5.0f * std::sqrt(0.75f);
  const float angle = 6.28318530718f * 0.25f;
  const float end[3] = {start[0] + std::cos(angle) * distance, start[1],
                        start[2] + std::sin(angle) * distance};
  std::vector<dtPolyRef> path(64);
  dtRaycastHit hit{};
  hit.path = path.data();
  hit.maxPath = static_cast<int>(path.size());
  const dtStatus status = castSurfaceRay(*d.mesh, d.filter, ref, start, end, d.polygons, hit);
  EXPECT_TRUE(dtStatusFailed(status));
  // It went round: the polygons it crossed number the whole mesh, one of them met twice over.
  EXPECT_EQ(hit.pathCount, d.polygons);
}

}  // namespace
}  // namespace ft
