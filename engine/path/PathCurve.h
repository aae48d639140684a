// An authored path: a smooth curve through control points in its node's space, measured by arc length.
// The surf mode carries its level node along one and rides rails on others.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <vector>

namespace Engine {

// Where a world position comes closest to a path.
struct PathHit {
    Vector3 point;      // on the path, world space
    float distance = 0; // along the path from its start
};

// A centripetal Catmull-Rom curve through `points` (so it never loops or cusps between close points),
// sampled into a polyline with a table of arc lengths. Queries are in world space through the node, so a
// path section that is moved, turned or scaled keeps working; the table is rebuilt when the node moves.
// Distances past either end give the end ("stop").
//
// Rotations look along the tangent with the path's horizontal right (world up × tangent) as their up
// axis. Turned by a further roll of 90° about z, as the surf mode does with every path rotation
//     pose = path.GetRotationAtDistance(d) * Quaternion::Euler(0, 0, 90)
// that gives an upright pose: forward along the path, up = world up on a level path, right = the path's
// horizontal right.
class PathCurve : public Component {
public:
    std::vector<Vector3> points; // control points, local space; two or more make a path
    int samplesPerSpan = 16;     // polyline samples between two control points

    // Length and vertices (the sampled polyline, world space)
    float GetLength();
    int GetVertexCount();
    Vector3 GetVertexPoint(int index);

    // Along the path, world space
    Vector3 GetPointAtDistance(float distance);
    Quaternion GetRotationAtDistance(float distance);
    Vector3 GetDirectionAtDistance(float distance);
    Vector3 GetPointAtFraction(float t) { return GetPointAtDistance(t * GetLength()); }
    Quaternion GetRotationAtFraction(float t) { return GetRotationAtDistance(t * GetLength()); }

    // The nearest point of the path to a world position, and its distance along the path.
    PathHit GetClosestPoint(Vector3 worldPosition);
    Vector3 GetClosestPointOnPath(Vector3 worldPosition) { return GetClosestPoint(worldPosition).point; }
    float GetClosestDistanceAlongPath(Vector3 worldPosition) {
        return GetClosestPoint(worldPosition).distance;
    }

    // Rebuilds the tables; call after changing `points` or `samplesPerSpan`.
    void MarkChanged() { built = false; }

    static void Bind(ClassBuilder<PathCurve>& b) {
        b.Field("points", &PathCurve::points).Field("samplesPerSpan", &PathCurve::samplesPerSpan);
    }

private:
    struct Box {
        Vector3 min, max;
        int first, count; // segments [first, first + count)
        int left = -1, right = -1;
    };
    void EnsureBuilt();
    Vector3 EvaluateLocal(float u) const; // u in [0, spans]
    int BuildTree(int first, int count);
    // Segment index and fraction for a distance along the path.
    void Locate(float distance, int& segment, float& f);

    std::vector<Vector3> world;    // sampled polyline
    std::vector<float> params;     // curve parameter of each sample
    std::vector<float> cumulative; // arc length up to each sample
    std::vector<Box> tree;
    bool built = false;
    uint64_t builtVersion = ~0ull;
    size_t builtPointCount = 0;
};

} // namespace Engine
