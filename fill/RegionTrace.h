// The outline of a filled region as a closed polygon of pixel corners:
// vertex (x, y) is the top-left corner of pixel (x, y). The vector-layer
// bucket traces the mask its exact fill made. Window-message thread only.
#pragma once

#include "core/CVector2.h"
#include "image/ImageTypes.h"

#include <cstdint>
#include <vector>

namespace tesk {

// Boundary edge bits of a vertex.
inline constexpr int kEdgeUp = 1;
inline constexpr int kEdgeRight = 2;
inline constexpr int kEdgeDown = 4;
inline constexpr int kEdgeLeft = 8;

// Of the four pixels around vertex (x, y), a top-left, b top-right, c
// bottom-left and d bottom-right, "in" are those whose mask value is v
// (outside the mask reads 0). Up: a and b differ; right: b and d; down: c
// and d; left: a and c.
int GetBoundaryEdges(const CImageTile1& mask, int x, int y, bool v);
// 1: only a and d are in; 2: only b and c; 0 otherwise.
int ClassifySaddleVertex(const CImageTile1& mask, int x, int y, bool v);

// The outer boundary of the region held in mask (the one region its fill
// made), appended to points from its top-left corner round, then simplified
// and, with smooth, smoothed. Pixels are first set in the mask wherever two
// of the region's pixels touch only at a corner, until no such corner is
// left, so that every boundary vertex has two edges and the walk comes back
// to its start; the walk is also bounded by the number of edges the mask can
// hold. False, nothing appended, when pixel (x, y) is 0 (the mask then
// unchanged) or the walk ran past its bound.
bool TraceRegionOutline(CImageTile1& mask, int x, int y, std::vector<CVector2<double>>& points, bool smooth);

}  // namespace tesk
