// The straight walk along the surface behind NavMesh::raycast and randomPointAround: Detour's
// ray (dtNavMeshQuery::raycast with no options and no previous polygon), with a bound. Detour's
// walks from polygon to polygon through the edges the segment leaves by and stops only at an edge
// without a neighbour or inside the polygon the segment ends in; on polygons that are not what
// its builder makes it can go round in a circle for ever. Included by the navigation sources
// only.
#pragma once

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

namespace ft {

// Fills hit.t, hit.hitEdgeIndex and hit.path / pathCount as Detour's ray does (not the hit
// normal, which no caller reads) and returns its status. Each step goes to a polygon chosen by
// the polygon it leaves alone, so a walk that comes back to a polygon would repeat itself: one
// that takes more than `polygonCount` steps fails instead. Nothing else differs from Detour's.
dtStatus castSurfaceRay(const dtNavMesh& mesh, const dtQueryFilter& filter, dtPolyRef start,
                        const float* startPos, const float* endPos, int polygonCount,
                        dtRaycastHit& hit);

}  // namespace ft
