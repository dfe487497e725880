#include "platform/engine/navigation/surface_ray.h"

#include <recastnavigation/DetourCommon.h>

#include <cfloat>
#include <utility>

namespace ft {

namespace {

// A link across a tile's border may cover part of the edge only: it is followed when the
// segment crosses the edge inside the part it covers (bmin..bmax in 255ths of the edge).
bool crossesPortal(const dtMeshTile& tile, const dtPoly& poly, const dtLink& link,
                   const float* startPos, const float* endPos, float t) {
  if (link.bmin == 0 && link.bmax == 255) return true;
  const float* left = &tile.verts[poly.verts[link.edge] * 3];
  const float* right = &tile.verts[poly.verts[(link.edge + 1) % poly.vertCount] * 3];
  int axis;
  if (link.side == 0 || link.side == 4) {
    axis = 2;
  } else if (link.side == 2 || link.side == 6) {
    axis = 0;
  } else {
    return false;
  }
  const float s = 1.0f / 255.0f;
  float lmin = left[axis] + (right[axis] - left[axis]) * (link.bmin * s);
  float lmax = left[axis] + (right[axis] - left[axis]) * (link.bmax * s);
  if (lmin > lmax) std::swap(lmin, lmax);
  const float at = startPos[axis] + (endPos[axis] - startPos[axis]) * t;
  return at >= lmin && at <= lmax;
}

// dtQueryFilter::passFilter, which the library keeps to itself (it is inline in its source).
bool passes(const dtQueryFilter& filter, const dtPoly& poly) {
  return (poly.flags & filter.getIncludeFlags()) != 0 && (poly.flags & filter.getExcludeFlags()) == 0;
}

}  // namespace

dtStatus castSurfaceRay(const dtNavMesh& mesh, const dtQueryFilter& filter, dtPolyRef start,
                        const float* startPos, const float* endPos, int polygonCount,
                        dtRaycastHit& hit) {
  hit.t = 0.0f;
  hit.pathCount = 0;
  hit.pathCost = 0.0f;
  if (!mesh.isValidPolyRef(start) || !dtVisfinite(startPos) || !dtVisfinite(endPos)) {
    return DT_FAILURE | DT_INVALID_PARAM;
  }

  dtStatus status = DT_SUCCESS;
  dtPolyRef cur = start;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  mesh.getTileAndPolyByRefUnsafe(cur, &tile, &poly);
  float verts[DT_VERTS_PER_POLYGON * 3];
  int n = 0;
  for (int step = 0; step < polygonCount; ++step) {
    for (int i = 0; i < poly->vertCount; ++i) {
      dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
    }
    float tmin = 0.0f, tmax = 0.0f;
    int segMin = -1, segMax = -1;
    if (!dtIntersectSegmentPoly2D(startPos, endPos, verts, poly->vertCount, tmin, tmax, segMin,
                                  segMax)) {
      hit.pathCount = n;  // the segment misses the polygon: the furthest t so far is the hit
      return status;
    }
    hit.hitEdgeIndex = segMax;
    if (tmax > hit.t) hit.t = tmax;
    if (hit.path && n < hit.maxPath) {
      hit.path[n++] = cur;
    } else {
      status |= DT_BUFFER_TOO_SMALL;
    }
    if (segMax == -1) {  // the segment ends inside this polygon
      hit.t = FLT_MAX;
      hit.pathCount = n;
      return status;
    }

    // On through the edge the segment leaves by, to a walkable ground polygon.
    dtPolyRef next = 0;
    const dtMeshTile* nextTile = nullptr;
    const dtPoly* nextPoly = nullptr;
    for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next) {
      const dtLink& link = tile->links[i];
      if (static_cast<int>(link.edge) != segMax) continue;
      mesh.getTileAndPolyByRefUnsafe(link.ref, &nextTile, &nextPoly);
      if (nextPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
      if (!passes(filter, *nextPoly)) continue;
      if (link.side == 0xff || crossesPortal(*tile, *poly, link, startPos, endPos, tmax)) {
        next = link.ref;
        break;
      }
    }
    if (next == 0) {  // a wall: the edge has no neighbour to go on to
      hit.pathCount = n;
      return status;
    }
    cur = next;
    tile = nextTile;
    poly = nextPoly;
  }
  // More steps than polygons: the walk has come back to one it crossed and would circle.
  hit.pathCount = n;
  return DT_FAILURE;
}

}  // namespace ft
