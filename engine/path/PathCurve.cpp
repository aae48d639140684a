/*
 * Turns control points into a smooth curve that can be queried by distance or by nearest point.
 * EnsureBuilt samples the curve in world space into parallel arrays of vertices, curve parameters
 * and running lengths, and builds a tree of bounding boxes over the segments between them.
 * Distance queries find their segment by binary search in the lengths, then evaluate the curve
 * again at the interpolated parameter. Nearest-point queries descend the tree and answer from the
 * sampled segments. These queries refresh the cached arrays before reading them.
 */
#include "engine/path/PathCurve.h"

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr int LEAF_SEGMENTS = 8;

float KnotStep(Vector3 a, Vector3 b) {
    // Centripetal parameterisation: knot spacing is the square root of the chord length.
    return std::max(std::sqrt(Vector3::Distance(a, b)), 1e-4f);
}

// On each axis at most one difference is positive, and inside the box neither is, so the distance
// is 0 there. For a box from 2 to 5 and p at 7, the axis gives max(-5, 2) = 2.
float BoxDistanceSq(Vector3 p, Vector3 mn, Vector3 mx) {
    float dx = std::fmax(std::fmax(mn.x - p.x, p.x - mx.x), 0.0f);
    float dy = std::fmax(std::fmax(mn.y - p.y, p.y - mx.y), 0.0f);
    float dz = std::fmax(std::fmax(mn.z - p.z, p.z - mx.z), 0.0f);
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

Vector3 PathCurve::EvaluateLocal(float u) const {
    int n = int(points.size());
    int spans = n - 1;
    int i = std::clamp(int(std::floor(u)), 0, spans - 1);
    float s = u - float(i);
    Vector3 p1 = points[i], p2 = points[i + 1];
    // The ends are extended by mirroring, so the curve starts and ends on the first and last points.
    Vector3 p0 = i > 0 ? points[i - 1] : p1 * 2 - p2;
    Vector3 p3 = i + 2 < n ? points[i + 2] : p2 * 2 - p1;
    float t0 = 0, t1 = KnotStep(p0, p1), t2 = t1 + KnotStep(p1, p2), t3 = t2 + KnotStep(p2, p3);
    // Only the middle knot interval is used, so s = 0 gives p1 and s = 1 gives p2; p0 and p3 just
    // shape the bend.
    float t = t1 + (t2 - t1) * s;
    // Barry and Goldman's pyramid of linear blends.
    Vector3 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
    Vector3 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
    Vector3 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
    Vector3 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
    Vector3 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
    return b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1));
}

void PathCurve::EnsureBuilt() {
    const Transform& tr = GetTransform();
    // The samples are in world space, so a new transform version makes them stale as much as a
    // changed point count does.
    if (built && builtVersion == tr.GetVersion() && builtPointCount == points.size()) return;
    built = true;
    builtVersion = tr.GetVersion();
    builtPointCount = points.size();
    world.clear();
    params.clear();
    cumulative.clear();
    tree.clear();
    if (points.empty()) return;
    // A single point has a vertex but no segment and no tree, which is why the queries handle
    // fewer than two vertices before searching.
    if (points.size() == 1) {
        world.push_back(tr.TransformPoint(points[0]));
        params.push_back(0);
        cumulative.push_back(0);
        return;
    }
    int per = std::clamp(samplesPerSpan, 1, 1024);
    int spans = int(points.size()) - 1;
    // Spans share their end samples: three points at 10 samples per span give 20 segments and 21
    // vertices.
    int total = spans * per;
    world.reserve(total + 1);
    for (int k = 0; k <= total; ++k) {
        // Computed from k rather than summed, so each control point falls exactly on a whole u.
        float u = float(k) / float(per);
        params.push_back(u);
        world.push_back(tr.TransformPoint(EvaluateLocal(u)));
        cumulative.push_back(k == 0 ? 0 : cumulative.back() + Vector3::Distance(world[k - 1], world[k]));
    }
    tree.reserve(2 * (total / LEAF_SEGMENTS + 1));
    BuildTree(0, total);
}

// Counts segments, not vertices: the box covers vertices first to first + count inclusive, and two
// halves share the vertex between them. The node is added before its children, so the root is
// always index 0. For example, 20 segments split into 10 and 10, then each into leaves of 5.
int PathCurve::BuildTree(int first, int count) {
    Box box;
    box.first = first;
    box.count = count;
    box.min = box.max = world[first];
    for (int k = first; k <= first + count; ++k) {
        box.min = Vector3::Min(box.min, world[k]);
        box.max = Vector3::Max(box.max, world[k]);
    }
    int index = int(tree.size());
    tree.push_back(box);
    if (count > LEAF_SEGMENTS) {
        int half = count / 2;
        int l = BuildTree(first, half);
        int r = BuildTree(first + half, count - half);
        // Written through the index because the recursive calls may have moved the tree's storage.
        tree[index].left = l;
        tree[index].right = r;
    }
    return index;
}

float PathCurve::GetLength() {
    EnsureBuilt();
    return cumulative.empty() ? 0 : cumulative.back();
}

int PathCurve::GetVertexCount() {
    EnsureBuilt();
    return int(world.size());
}

Vector3 PathCurve::GetVertexPoint(int index) {
    EnsureBuilt();
    if (world.empty()) return GetTransform().GetPosition();
    if (index < 0 || index >= int(world.size())) {
        Log::Error("Path '", GetName(), "': vertex ", index, " is outside 0..", world.size() - 1);
        index = std::clamp(index, 0, int(world.size()) - 1);
    }
    return world[index];
}

// Needs a built path with at least two vertices. For lengths 0, 2, 5 and distance 3, the first
// greater entry is index 2, so the segment is 1 and f is 1/3. At distance 5 nothing is greater,
// and the clamp gives segment 1 with f = 1.
void PathCurve::Locate(float distance, int& segment, float& f) {
    float d = std::clamp(distance, 0.0f, cumulative.back());
    auto it = std::upper_bound(cumulative.begin(), cumulative.end(), d);
    segment = std::clamp(int(it - cumulative.begin()) - 1, 0, int(world.size()) - 2);
    float len = cumulative[segment + 1] - cumulative[segment];
    f = len > 0 ? (d - cumulative[segment]) / len : 0;
}

Vector3 PathCurve::GetPointAtDistance(float distance) {
    EnsureBuilt();
    if (world.size() < 2) return world.empty() ? GetTransform().GetPosition() : world[0];
    int s;
    float f;
    Locate(distance, s, f);
    // On the curve itself, not the chord between samples.
    float u = params[s] + (params[s + 1] - params[s]) * f;
    return GetTransform().TransformPoint(EvaluateLocal(u));
}

Vector3 PathCurve::GetDirectionAtDistance(float distance) {
    EnsureBuilt();
    if (world.size() < 2) return GetTransform().Forward();
    int s;
    float f;
    Locate(distance, s, f);
    float u = params[s] + (params[s + 1] - params[s]) * f;
    // The tangent comes from two curve points a quarter of a sample step to either side; at the
    // path's ends the clamp makes the difference one-sided.
    float h = (params[s + 1] - params[s]) * 0.25f;
    float spans = float(points.size() - 1);
    float a = std::max(0.0f, u - h), b = std::min(spans, u + h);
    Vector3 d =
        GetTransform().TransformPoint(EvaluateLocal(b)) - GetTransform().TransformPoint(EvaluateLocal(a));
    // When the two points nearly coincide, the sampled segment supplies the direction.
    if (d.SqrMagnitude() < 1e-12f) d = world[s + 1] - world[s];
    return d.Normalized();
}

Quaternion PathCurve::GetRotationAtDistance(float distance) {
    Vector3 forward = GetDirectionAtDistance(distance);
    if (forward.SqrMagnitude() == 0) return GetTransform().GetRotation();
    Vector3 right = Vector3::Cross(Vector3::Up(), forward);
    // A vertical stretch has no horizontal right of its own: borrow the node's.
    if (right.SqrMagnitude() < 1e-8f) right = GetTransform().Right();
    return Quaternion::LookRotation(forward, right.Normalized());
}

PathHit PathCurve::GetClosestPoint(Vector3 p) {
    EnsureBuilt();
    if (world.size() < 2) {
        Vector3 only = world.empty() ? GetTransform().GetPosition() : world[0];
        return {only, 0};
    }
    float best = INFINITY;
    int bestSeg = 0;
    float bestF = 0;
    struct Pending {
        int node;
        float d2; // squared distance to its box
    };
    // Each visit removes one entry and adds at most two, so the stack grows by at most one per
    // level. Halving an int count of segments keeps the depth well under 64.
    Pending stack[64];
    int top = 0;
    stack[top++] = {0, 0};
    while (top > 0) {
        Pending next = stack[--top];
        // best may have shrunk since this entry was pushed, so its box is tested again.
        if (next.d2 >= best) continue;
        const Box& box = tree[next.node];
        if (box.left < 0) {
            for (int k = box.first; k < box.first + box.count; ++k) {
                Vector3 a = world[k], ab = world[k + 1] - a;
                float len2 = ab.SqrMagnitude();
                // Projects p onto the segment and clamps to its ends; a segment of zero length
                // counts as its start point.
                float f = len2 > 0 ? Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2) : 0;
                float d2 = (a + ab * f - p).SqrMagnitude();
                if (d2 < best) {
                    best = d2;
                    bestSeg = k;
                    bestF = f;
                }
            }
            continue;
        }
        // Nearer child last, so it is searched first and prunes the other.
        const Box& l = tree[box.left];
        const Box& r = tree[box.right];
        float dl = BoxDistanceSq(p, l.min, l.max), dr = BoxDistanceSq(p, r.min, r.max);
        if (dl <= dr) {
            if (dr < best) stack[top++] = {box.right, dr};
            if (dl < best) stack[top++] = {box.left, dl};
        } else {
            if (dl < best) stack[top++] = {box.left, dl};
            if (dr < best) stack[top++] = {box.right, dr};
        }
    }
    Vector3 a = world[bestSeg], b = world[bestSeg + 1];
    // The same fraction interpolates position and running length, so the returned distance belongs
    // to the returned point.
    return {a + (b - a) * bestF,
            cumulative[bestSeg] + (cumulative[bestSeg + 1] - cumulative[bestSeg]) * bestF};
}

} // namespace Engine
