#include "platform/engine/navigation/nav_mesh_builder.h"

#include <fmt/format.h>
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <span>

#include "platform/engine/navigation/nav_mesh_impl.h"

namespace ft {

namespace {

// Partitioning and simplification, in the units Recast expects. Islands smaller than about
// 2 m^2 are dropped; small regions are merged into their neighbours.
constexpr float kMinIslandArea = 2.0f;
constexpr int kMergeRegionCells = 20 * 20;
constexpr float kContourMaxError = 1.3f;
constexpr float kMaxEdgeLength = 12.0f;
constexpr float kDetailSampleCells = 6.0f;
constexpr float kDetailMaxErrorCells = 1.0f;
constexpr unsigned short kWalkableFlag = 1;

// Collects Recast's error lines, so a failed build can say why.
class BuildContext : public rcContext {
 public:
  BuildContext() : rcContext(true) { enableTimer(false); }
  std::string errors;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category != RC_LOG_ERROR) return;
    if (!errors.empty()) errors += "; ";
    errors.append(msg, static_cast<std::size_t>(len));
  }
};

template <typename T, void (*Free)(T*)>
struct RecastDeleter {
  void operator()(T* p) const { Free(p); }
};
using Heightfield = std::unique_ptr<rcHeightfield, RecastDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfield =
    std::unique_ptr<rcCompactHeightfield,
                    RecastDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSet = std::unique_ptr<rcContourSet, RecastDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMesh = std::unique_ptr<rcPolyMesh, RecastDeleter<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetail =
    std::unique_ptr<rcPolyMeshDetail, RecastDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

const char* invalidSetting(const NavBuildSettings& s) {
  if (!(s.cellSize > 0.0f)) return "cellSize must be positive";
  if (!(s.cellHeight > 0.0f)) return "cellHeight must be positive";
  if (!(s.agentHeight > 0.0f)) return "agentHeight must be positive";
  if (!(s.agentRadius >= 0.0f)) return "agentRadius must not be negative";
  if (!(s.agentMaxClimb >= 0.0f)) return "agentMaxClimb must not be negative";
  if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f)) {
    return "agentMaxSlope must be in [0, 90) degrees";
  }
  return nullptr;
}

constexpr float kMaxTileCoordinate = 1e5f;
constexpr float kMinTileExtent = 0.5f;  // metres; a map narrower than that has no walkable room

// The ray along the surface walks from polygon to polygon through the shared edges until the
// ray leaves one by an edge without a neighbour or ends inside one. It moves forward on a mesh
// whose polygons are convex, wound as Detour tests them, and whose neighbours name each other
// across the same edge, as the builder makes them; on a tile that breaks that it can go round in
// a circle (castSurfaceRay then gives up, but such a mesh answers nothing well). Indices are
// checked before this.
const char* unsoundPolygons(const std::vector<dtPoly>& polys, const unsigned char* vertexData) {
  const auto vertex = [&](unsigned short i) {
    glm::vec3 v;
    std::memcpy(&v, vertexData + sizeof(float) * 3 * i, sizeof v);
    return v;
  };
  // Detour's side test of a point against edge a -> b: not negative inside the polygon.
  const auto side = [](glm::vec3 a, glm::vec3 b, glm::vec3 p) {
    return (b.z - a.z) * (p.x - a.x) - (b.x - a.x) * (p.z - a.z);
  };
  for (std::size_t i = 0; i < polys.size(); ++i) {
    const dtPoly& p = polys[i];
    float area = 0.0f;
    for (int j = 0; j < p.vertCount; ++j) {
      const glm::vec3 a = vertex(p.verts[j]);
      const glm::vec3 b = vertex(p.verts[(j + 1) % p.vertCount]);
      const glm::vec3 c = vertex(p.verts[(j + 2) % p.vertCount]);
      if (side(a, b, c) < 0.0f) return "a polygon is not convex as Detour winds it";
      area += side(vertex(p.verts[0]), a, b);
    }
    if (!(area > 0.0f)) return "a polygon has no area";
    for (int j = 0; j < p.vertCount; ++j) {
      const unsigned short nei = p.neis[j];
      if (nei == 0 || (nei & DT_EXT_LINK)) continue;
      const dtPoly& q = polys[nei - 1u];
      const unsigned short a = p.verts[j], b = p.verts[(j + 1) % p.vertCount];
      bool back = false;
      for (int k = 0; k < q.vertCount && !back; ++k) {
        back = q.neis[k] == i + 1 && q.verts[k] == b && q.verts[(k + 1) % q.vertCount] == a;
      }
      if (!back) return "two polygons do not name each other across the edge they share";
    }
  }
  return nullptr;
}

// What Detour reads of a tile without checking it: the header's counts against the data's size
// and every index into the tile's own arrays. Null when the tile is sound.
const char* unsoundTile(std::span<const unsigned char> data) {
  if (data.size() < sizeof(dtMeshHeader)) return "shorter than its header";
  dtMeshHeader h;
  std::memcpy(&h, data.data(), sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) {
    return "not tile data of this Detour version";
  }
  for (int count : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                    h.detailTriCount, h.bvNodeCount}) {
    if (count < 0 || count > (1 << 24)) return "a count in its header is out of range";
  }
  // One tile of its own: no off-mesh connections, as the builder makes it. Detour writes the
  // last link's slot before it checks anything, so there is at least one.
  if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount || h.detailMeshCount != h.polyCount ||
      h.polyCount < 1 || h.vertCount < 3 || h.maxLinkCount < 1) {
    return "not a tile this builder makes";
  }
  // Coordinates are held far inside the float range (content lies within 10 km of the
  // origin): Detour finds the nearest edge by squared distances, which must stay finite.
  const auto near = [](float f) { return std::abs(f) <= kMaxTileCoordinate; };
  for (float f : {h.walkableHeight, h.walkableRadius, h.walkableClimb, h.bmin[0], h.bmin[1],
                  h.bmin[2], h.bmax[0], h.bmax[1], h.bmax[2], h.bvQuantFactor}) {
    if (!near(f)) return "a number in its header is out of range";
  }
  // A lone tile at the grid's origin, as the builder makes it: Detour finds polygons by the
  // tile cell a point falls in, whose size is the tile's extent, so a tile placed elsewhere is
  // never found and a sliver of a tile makes every query walk millions of cells.
  if (h.x != 0 || h.y != 0 || h.layer != 0) return "not a tile this builder makes";
  if (!(h.bmax[0] - h.bmin[0] >= kMinTileExtent && h.bmax[2] - h.bmin[2] >= kMinTileExtent &&
        h.bmax[1] >= h.bmin[1] && h.bvQuantFactor > 0.0f)) {
    return "its bounds are too small or its bounding volume scale is not positive";
  }
  const auto bytes = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
  const std::size_t expected = bytes(sizeof(dtMeshHeader)) +
                               bytes(sizeof(float) * 3 * std::size_t(h.vertCount)) +
                               bytes(sizeof(dtPoly) * std::size_t(h.polyCount)) +
                               bytes(sizeof(dtLink) * std::size_t(h.maxLinkCount)) +
                               bytes(sizeof(dtPolyDetail) * std::size_t(h.detailMeshCount)) +
                               bytes(sizeof(float) * 3 * std::size_t(h.detailVertCount)) +
                               bytes(4 * std::size_t(h.detailTriCount)) +
                               bytes(sizeof(dtBVNode) * std::size_t(h.bvNodeCount));
  if (expected != data.size()) return "its size does not match its header";

  const auto inRange = [&](std::size_t from, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      float f;
      std::memcpy(&f, data.data() + from + 4 * i, 4);
      if (!near(f)) return false;
    }
    return true;
  };
  if (!inRange(bytes(sizeof(dtMeshHeader)), 3 * std::size_t(h.vertCount))) {
    return "a vertex is out of range";
  }
  std::size_t at =
      bytes(sizeof(dtMeshHeader)) + bytes(sizeof(float) * 3 * std::size_t(h.vertCount));
  std::vector<dtPoly> polys(static_cast<std::size_t>(h.polyCount));
  std::memcpy(polys.data(), data.data() + at, sizeof(dtPoly) * polys.size());
  for (const dtPoly& p : polys) {
    if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON) return "a polygon's size is wrong";
    if (p.getType() != DT_POLYTYPE_GROUND) return "a polygon is not of the ground kind";
    for (int j = 0; j < p.vertCount; ++j) {
      if (p.verts[j] >= h.vertCount) return "a polygon names a vertex it does not have";
      const unsigned short nei = p.neis[j];
      if (!(nei & DT_EXT_LINK) && nei > h.polyCount) return "a polygon names a missing neighbour";
    }
  }
  if (const char* problem =
          unsoundPolygons(polys, data.data() + bytes(sizeof(dtMeshHeader)))) {
    return problem;
  }
  at += bytes(sizeof(dtPoly) * polys.size()) + bytes(sizeof(dtLink) * std::size_t(h.maxLinkCount));
  std::vector<dtPolyDetail> details(static_cast<std::size_t>(h.detailMeshCount));
  std::memcpy(details.data(), data.data() + at, sizeof(dtPolyDetail) * details.size());
  const std::size_t trisAt = at + bytes(sizeof(dtPolyDetail) * details.size()) +
                             bytes(sizeof(float) * 3 * std::size_t(h.detailVertCount));
  if (!inRange(trisAt - bytes(sizeof(float) * 3 * std::size_t(h.detailVertCount)),
               3 * std::size_t(h.detailVertCount))) {
    return "a detail vertex is out of range";
  }
  // Detour's nearest point on a polygon walks its detail triangles' edges (the boundary ones,
  // for a point beside it) and reads the closest one found: every polygon needs a triangle
  // with an edge on its boundary, and every triangle three distinct corners.
  for (std::size_t i = 0; i < details.size(); ++i) {
    const dtPolyDetail& d = details[i];
    if (d.triCount == 0) return "a polygon has no detail triangle";
    bool boundary = false;
    if (std::size_t(d.vertBase) + d.vertCount > std::size_t(h.detailVertCount) ||
        std::size_t(d.triBase) + d.triCount > std::size_t(h.detailTriCount)) {
      return "a detail mesh reaches past the detail arrays";
    }
    for (std::size_t t = d.triBase; t < std::size_t(d.triBase) + d.triCount; ++t) {
      const unsigned char* corner = &data[trisAt + 4 * t];
      for (int k = 0; k < 3; ++k) {
        if (corner[k] >= polys[i].vertCount + d.vertCount) {
          return "a detail triangle names a vertex it does not have";
        }
      }
      if (corner[0] == corner[1] || corner[1] == corner[2] || corner[0] == corner[2]) {
        return "a detail triangle has two corners alike";
      }
      for (int edge = 0; edge < 3; ++edge) {
        if ((corner[3] >> (2 * edge)) & DT_DETAIL_EDGE_BOUNDARY) boundary = true;
      }
    }
    if (!boundary) return "a polygon's detail triangles have no edge on its boundary";
  }
  at = trisAt + bytes(4 * std::size_t(h.detailTriCount));
  for (int i = 0; i < h.bvNodeCount; ++i) {
    dtBVNode node;
    std::memcpy(&node, data.data() + at + sizeof(dtBVNode) * std::size_t(i), sizeof node);
    if (node.i >= h.polyCount || node.i < -(h.bvNodeCount - i)) {
      return "a bounding volume node points outside the tree";
    }
  }
  return nullptr;
}

}  // namespace

void NavMeshBuilder::addTriangles(const std::vector<glm::vec3>& vertices,
                                  const std::vector<uint32_t>& indices) {
  const int base = static_cast<int>(vertices_.size() / 3);
  for (const glm::vec3& v : vertices) vertices_.insert(vertices_.end(), {v.x, v.y, v.z});
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
    indices_.insert(indices_.end(), {base + static_cast<int>(a), base + static_cast<int>(b),
                                     base + static_cast<int>(c)});
  }
}

void NavMeshBuilder::addBox(glm::vec3 center, glm::vec3 halfExtents, glm::quat rotation) {
  const int base = static_cast<int>(vertices_.size() / 3);
  const glm::vec3 h = glm::abs(halfExtents);
  // Corner i has bit 0 for +x, bit 1 for +y, bit 2 for +z.
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    const glm::vec3 world = center + rotation * local;
    vertices_.insert(vertices_.end(), {world.x, world.y, world.z});
  }
  // Two triangles per face; walkability is judged by slope alone, so winding does not matter.
  static constexpr std::array<std::array<int, 4>, 6> kFaces{{
      {0, 2, 6, 4},  // -x
      {1, 5, 7, 3},  // +x
      {0, 4, 5, 1},  // -y
      {2, 3, 7, 6},  // +y
      {0, 1, 3, 2},  // -z
      {4, 6, 7, 5},  // +z
  }};
  for (const auto& f : kFaces) {
    indices_.insert(indices_.end(), {base + f[0], base + f[1], base + f[2]});
    indices_.insert(indices_.end(), {base + f[0], base + f[2], base + f[3]});
  }
}

Result<std::unique_ptr<NavMesh>> NavMeshBuilder::build(const NavBuildSettings& s) const {
  Result<std::vector<unsigned char>> data = bake(s);
  if (!data) return fail(data.error());
  // Data baked just now needs no check: it goes to Detour as it always did.
  return meshFromTile(*data, s);
}

Result<std::vector<unsigned char>> NavMeshBuilder::bake(const NavBuildSettings& s) const {
  if (const char* problem = invalidSetting(s)) {
    return fail(fmt::format("navigation build settings: {}", problem));
  }
  const int vertexCount = static_cast<int>(vertices_.size() / 3);
  const int triangleCount = static_cast<int>(indices_.size() / 3);
  if (triangleCount == 0) return fail("navigation mesh: no geometry was added");

  const int walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
  const int walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
  const int walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
  const float minUpNormal = std::cos(glm::radians(s.agentMaxSlope));

  // Up-facing and down-facing triangles both count, so that meshes of either winding work.
  std::vector<unsigned char> areas(triangleCount, RC_NULL_AREA);
  for (int t = 0; t < triangleCount; ++t) {
    const float* a = &vertices_[3 * indices_[3 * t]];
    const float* b = &vertices_[3 * indices_[3 * t + 1]];
    const float* c = &vertices_[3 * indices_[3 * t + 2]];
    const glm::vec3 n = glm::cross(glm::vec3(b[0] - a[0], b[1] - a[1], b[2] - a[2]),
                                   glm::vec3(c[0] - a[0], c[1] - a[1], c[2] - a[2]));
    const float len = glm::length(n);
    if (len > 0.0f && std::abs(n.y) / len >= minUpNormal) areas[t] = RC_WALKABLE_AREA;
  }

  float bmin[3], bmax[3];
  rcCalcBounds(vertices_.data(), vertexCount, bmin, bmax);
  // Recast's grid holds a column per cell, each with its spans: refuse what would not fit in
  // memory (or in an int) before asking it to allocate.
  const double columns = (double(bmax[0]) - bmin[0]) / s.cellSize + 1.0;
  const double rows = (double(bmax[2]) - bmin[2]) / s.cellSize + 1.0;
  const double span = double(bmax[1]) - bmin[1];
  if (!std::isfinite(columns * rows * span) || columns * rows > kMaxNavCells) {
    return fail(fmt::format(
        "navigation mesh: the geometry spans ({}, {}, {}) to ({}, {}, {}) m, "
        "a grid of {:.3g} x {:.3g} cells; at most {:.0f} cells can be built",
        bmin[0], bmin[1], bmin[2], bmax[0], bmax[1], bmax[2], columns, rows, kMaxNavCells));
  }
  int width = 0, height = 0;
  rcCalcGridSize(bmin, bmax, s.cellSize, &width, &height);

  BuildContext ctx;
  const auto recastFailed = [&](const char* step) {
    return fail(fmt::format("navigation mesh: {} failed ({} triangles, {}x{} cells){}{}", step,
                            triangleCount, width, height, ctx.errors.empty() ? "" : ": ",
                            ctx.errors));
  };

  Heightfield solid(rcAllocHeightfield());
  if (!solid ||
      !rcCreateHeightfield(&ctx, *solid, width, height, bmin, bmax, s.cellSize, s.cellHeight)) {
    return recastFailed("creating the heightfield");
  }
  if (!rcRasterizeTriangles(&ctx, vertices_.data(), vertexCount, indices_.data(), areas.data(),
                            triangleCount, *solid, walkableClimb)) {
    return recastFailed("rasterising");
  }
  rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);

  CompactHeightfield compact(rcAllocCompactHeightfield());
  if (!compact ||
      !rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *compact)) {
    return recastFailed("compacting the heightfield");
  }
  solid.reset();
  if (!rcErodeWalkableArea(&ctx, walkableRadius, *compact)) {
    return recastFailed("eroding by the agent radius");
  }
  const int minIslandCells =
      static_cast<int>(std::ceil(kMinIslandArea / (s.cellSize * s.cellSize)));
  if (!rcBuildDistanceField(&ctx, *compact) ||
      !rcBuildRegions(&ctx, *compact, 0, minIslandCells, kMergeRegionCells)) {
    return recastFailed("building regions");
  }

  ContourSet contours(rcAllocContourSet());
  const int maxEdgeCells = static_cast<int>(kMaxEdgeLength / s.cellSize);
  if (!contours || !rcBuildContours(&ctx, *compact, kContourMaxError, maxEdgeCells, *contours)) {
    return recastFailed("tracing contours");
  }
  if (contours->nconts == 0) {
    return fail(fmt::format("navigation mesh: nothing is walkable in {} triangles", triangleCount));
  }

  PolyMesh polys(rcAllocPolyMesh());
  if (!polys || !rcBuildPolyMesh(&ctx, *contours, DT_VERTS_PER_POLYGON, *polys)) {
    return recastFailed("building polygons");
  }
  PolyMeshDetail detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *polys, *compact, kDetailSampleCells * s.cellSize,
                                        kDetailMaxErrorCells * s.cellHeight, *detail)) {
    return recastFailed("building the detail mesh");
  }
  if (polys->npolys == 0) {
    return fail(fmt::format("navigation mesh: nothing is walkable in {} triangles", triangleCount));
  }
  for (int i = 0; i < polys->npolys; ++i) {
    if (polys->areas[i] == RC_WALKABLE_AREA) polys->flags[i] = kWalkableFlag;
  }

  dtNavMeshCreateParams params{};
  params.verts = polys->verts;
  params.vertCount = polys->nverts;
  params.polys = polys->polys;
  params.polyAreas = polys->areas;
  params.polyFlags = polys->flags;
  params.polyCount = polys->npolys;
  params.nvp = polys->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, polys->bmin);
  rcVcopy(params.bmax, polys->bmax);
  params.cs = s.cellSize;
  params.ch = s.cellHeight;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    return fail(fmt::format("navigation mesh: packing {} polygons and {} vertices failed",
                            polys->npolys, polys->nverts));
  }
  std::vector<unsigned char> baked(data, data + dataSize);
  dtFree(data);
  return baked;
}

Result<std::unique_ptr<NavMesh>> NavMeshBuilder::meshFromBake(std::span<const unsigned char> baked,
                                                              const NavBuildSettings& s) {
  if (const char* problem = invalidSetting(s)) {
    return fail(fmt::format("navigation build settings: {}", problem));
  }
  if (baked.empty() || baked.size() > static_cast<std::size_t>(INT32_MAX)) {
    return fail(fmt::format("navigation mesh: {} bytes of tile data", baked.size()));
  }
  if (const char* problem = unsoundTile(baked)) {
    return fail(fmt::format("navigation mesh: the tile data is unsound ({})", problem));
  }
  return meshFromTile(baked, s);
}

Result<std::unique_ptr<NavMesh>> NavMeshBuilder::meshFromTile(std::span<const unsigned char> baked,
                                                              const NavBuildSettings& s) {
  // Detour keeps the tile's memory and frees it with the mesh: the one copy of the data.
  const int dataSize = static_cast<int>(baked.size());
  auto* data = static_cast<unsigned char*>(dtAlloc(baked.size(), DT_ALLOC_PERM));
  if (!data) return fail("navigation mesh: allocating the tile failed");
  std::copy(baked.begin(), baked.end(), data);

  auto impl = std::make_unique<NavMesh::Impl>();
  impl->mesh.reset(dtAllocNavMesh());
  if (!impl->mesh || dtStatusFailed(impl->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return fail("navigation mesh: Detour refused the tile data (not one tile of this version)");
  }
  impl->query.reset(dtAllocNavMeshQuery());
  if (!impl->query ||
      dtStatusFailed(impl->query->init(impl->mesh.get(), NavMesh::Impl::kMaxSearchNodes))) {
    return fail("navigation mesh: allocating the query failed");
  }
  impl->filter.setIncludeFlags(kWalkableFlag);
  const dtNavMesh& mesh = *impl->mesh;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (tile && tile->header) impl->polygonCount += tile->header->polyCount;
  }
  impl->agentHeight = s.agentHeight;
  impl->cellSize = s.cellSize;
  return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

}  // namespace ft
