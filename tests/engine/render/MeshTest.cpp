// Primitive meshes, mesh data checks, mesh files and dynamic copies. No GL.
#include "engine/render/Mesh.h"
#include "engine/core/Log.h"
#include "engine/render/MeshFile.h"
#include "engine/render/Primitives.h"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace Engine;

namespace {

// Checks mesh geometry from generation to loading. A table of named factories feeds the tests that
// hold for every primitive, while further tests use single primitives as known good input, spoil
// or edit them, and compare the outcome. The file tests go through JSON text or real files and
// expect a failure to yield a message, plus an empty mesh when loading by path. Tests that count
// logged errors install a sink just around the call and remove it before asserting.
struct Named {
    const char* name;
    std::function<MeshData()> make;
    // Whether the surface encloses a volume. Planes and quads have a border whose edges belong to
    // one triangle only, so the hole test skips them.
    bool closed;
};

const std::vector<Named>& AllPrimitives() {
    // Built on the first call and then shared by the tests; only the factories are kept, so each
    // make() returns a fresh mesh.
    static const std::vector<Named> all = {
        {"box",
         [] {
             return Primitives::Box({1, 2, 3});
         },
         true},
        {"sphere", [] { return Primitives::Sphere(0.5f, 12, 8); }, true},
        {"capsule", [] { return Primitives::Capsule(0.5f, 3.0f, 12, 4); }, true},
        {"cylinder", [] { return Primitives::Cylinder(0.5f, 2.0f, 12); }, true},
        {"cone", [] { return Primitives::Cone(0.5f, 1.0f, 12); }, true},
        {"plane", [] { return Primitives::Plane(4, 2, 3, 2); }, false},
        {"quad", [] { return Primitives::Quad(2, 1); }, false},
        {"rounded box",
         [] {
             return Primitives::RoundedBox({1, 2, 3}, 0.2f, 3);
         },
         true},
        {"rounded box, full radius",
         [] {
             // The radius is half the side, so the inner box shrinks to a point and the flat faces
             // to nothing: the limit case of the rounding.
             return Primitives::RoundedBox({1, 1, 1}, 0.5f, 3);
         },
         true},
    };
    return all;
}

// Positions rounded to a grid, so vertices that coincide across seams compare equal.
std::tuple<long, long, long> Key(Vector3 p) {
    // The grid step is 0.0001: 0.50001 and 0.5 both become 5000. Rounding to integers also makes
    // -0.0 and 0.0 the same key.
    return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
}

} // namespace

TEST(Primitives, AreWellFormed) {
    for (const Named& p : AllPrimitives()) {
        SCOPED_TRACE(p.name);
        MeshData m = p.make();
        EXPECT_EQ(m.Validate(), "");
        // The loops below would pass without checking a thing on an empty mesh, so stop here.
        ASSERT_FALSE(m.Empty());
        EXPECT_EQ(m.normals.size(), m.VertexCount());
        EXPECT_EQ(m.uvs.size(), m.VertexCount());
        for (Vector3 n : m.normals)
            EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-4f);
        for (Vector2 uv : m.uvs) {
            EXPECT_GE(uv.x, -1e-5f);
            EXPECT_LE(uv.x, 1.0f + 1e-5f);
        }
        // Front faces wind clockwise: the winding's normal agrees with the vertex normals.
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                    c = m.positions[m.indices[t + 2]];
            Vector3 face = Vector3::Cross(b - a, c - a);
            // Their cross product is about zero, so the strict comparison below would fail
            // whatever the winding.
            if (face.Magnitude() < 1e-7f) continue; // pole triangles have no area
            // The sum stands in for the average normal; only the sign of the dot product matters,
            // so it is not divided by three.
            Vector3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
            EXPECT_GT(Vector3::Dot(face, n), 0.0f) << "triangle " << t / 3 << " winds the wrong way";
        }
    }
}

TEST(Primitives, ClosedShapesHaveNoHoles) {
    // Every edge of a closed surface is shared by two triangles running it in opposite directions. Seams
    // repeat vertices, so edges are matched by position.
    for (const Named& p : AllPrimitives()) {
        if (!p.closed) continue;
        SCOPED_TRACE(p.name);
        MeshData m = p.make();
        // Keyed by (from, to), so the direction in which a triangle runs an edge is kept; the
        // value counts how many triangles run it that way.
        std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            for (int e = 0; e < 3; ++e) {
                // The modulo closes the loop: corners 0-1, 1-2, then 2-0.
                auto a = Key(m.positions[m.indices[t + e]]), b = Key(m.positions[m.indices[t + (e + 1) % 3]]);
                if (a == b) continue; // collapsed edge at a pole
                edges[{a, b}] += 1;
            }
        }
        int open = 0;
        for (const auto& [edge, count] : edges) {
            // An edge beside a hole has no partner running back, and a flipped triangle leaves the
            // counts unequal. Using find rather than operator[] keeps the map unchanged while it
            // is being walked.
            auto reverse = edges.find({edge.second, edge.first});
            if (reverse == edges.end() || reverse->second != count) ++open;
        }
        EXPECT_EQ(open, 0);
    }
}

TEST(Primitives, SizesAreAsAsked) {
    struct Case {
        const char* name;
        MeshData mesh;
        // Full extent on each axis, not half: a sphere of radius 0.75 is 1.5 across. The capsule's
        // 3 is its whole height, caps included. Sixteen segments divide by four, so a ring that
        // starts on an axis has vertices at the full radius on both x and z.
        Vector3 size;
    } cases[] = {
        {"box", Primitives::Box({1, 2, 3}), {1, 2, 3}},
        {"sphere", Primitives::Sphere(0.75f, 16, 8), {1.5f, 1.5f, 1.5f}},
        {"capsule", Primitives::Capsule(0.5f, 3.0f, 16, 4), {1, 3, 1}},
        {"cylinder", Primitives::Cylinder(0.5f, 2.0f, 16), {1, 2, 1}},
        {"cone", Primitives::Cone(1.0f, 2.0f, 16), {2, 2, 2}},
        {"plane", Primitives::Plane(4, 2, 3, 2), {4, 0, 2}},
        {"quad", Primitives::Quad(2, 1), {2, 1, 0}},
        {"rounded box", Primitives::RoundedBox({1, 2, 3}, 0.3f, 4), {1, 2, 3}},
    };
    for (const Case& c : cases) {
        Bounds b = c.mesh.ComputeBounds();
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(b.Size()[a], c.size[a], 1e-4f) << c.name << " axis " << a;
        // Primitives are centred on the origin, the cone included: its box runs from -1 to 1 in y
        // for a height of 2.
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(b.center[a], 0.0f, 1e-4f) << c.name << " axis " << a;
    }
}

TEST(Primitives, RoundedBoxCornersAreRound) {
    float r = 0.25f;
    MeshData m = Primitives::RoundedBox({2, 2, 2}, r, 4);
    // Every vertex lies at the radius from the inner box: the surface is the box grown by a sphere.
    for (Vector3 p : m.positions) {
        // Clamps the vertex to the inner box, whose half size is 1 - 0.25 = 0.75. A face vertex at
        // (1, 0.2, 0) gives (0.75, 0.2, 0), exactly one radius away; at edges and corners two or
        // three axes are clamped at once.
        Vector3 core(std::fmax(-0.75f, std::fmin(0.75f, p.x)), std::fmax(-0.75f, std::fmin(0.75f, p.y)),
                     std::fmax(-0.75f, std::fmin(0.75f, p.z)));
        EXPECT_NEAR((p - core).Magnitude(), r, 1e-4f) << p;
    }
}

TEST(MeshData, ValidateNamesTheProblem) {
    struct Case {
        const char* what;
        std::function<void(MeshData&)> spoil;
        // Only a fragment of the message, so its wording can change around it.
        const char* expected;
    } cases[] = {
        {"index out of range", [](MeshData& m) { m.indices[4] = 99; }, "out of range"},
        {"partial triangle", [](MeshData& m) { m.indices.pop_back(); }, "multiple of 3"},
        {"short normals", [](MeshData& m) { m.normals.pop_back(); }, "normals"},
        {"short uvs", [](MeshData& m) { m.uvs.pop_back(); }, "uvs"},
        {"short colours", [](MeshData& m) { m.colors.assign(2, Color::White()); }, "colours"},
    };
    for (const Case& c : cases) {
        // A fresh quad for every case, since spoil edits it in place and each message must come
        // from one defect alone.
        MeshData m = Primitives::Quad();
        c.spoil(m);
        EXPECT_NE(m.Validate().find(c.expected), std::string::npos) << c.what << ": " << m.Validate();
    }
}

TEST(MeshData, FlatTrianglesComeFirstAndKeepTheirOrder) {
    // Expected flat triangles per shape: faces of boxes, planes and quads; the caps of cylinders and cones;
    // none on spheres and capsules.
    struct Case {
        const char* name;
        MeshData mesh;
        // The plane has 3 × 2 cells of two triangles, 12 in all. The cylinder has two caps of 12
        // triangles each, the cone a single one.
        size_t flatTriangles;
    };
    Case cases[] = {
        {"box", Primitives::Box(), 12},
        {"plane", Primitives::Plane(4, 2, 3, 2), 12},
        {"quad", Primitives::Quad(), 2},
        {"cylinder", Primitives::Cylinder(0.5f, 2.0f, 12), 24},
        {"cone", Primitives::Cone(0.5f, 1.0f, 12), 12},
        {"sphere", Primitives::Sphere(0.5f, 12, 8), 0},
        {"capsule", Primitives::Capsule(0.5f, 3.0f, 12, 4), 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A start value that no case expects, so a call that leaves it unset fails, also for the
        // shapes whose answer is 0.
        size_t flat = 99;
        std::vector<uint32_t> reordered = c.mesh.FlatTrianglesFirst(flat);
        // The result counts indices, not triangles: 12 flat triangles on the box give 36.
        EXPECT_EQ(flat, c.flatTriangles * 3);
        // The same triangles (each kept whole, corners in order), flat ones first, each part in mesh order.
        std::vector<std::array<uint32_t, 3>> flatPart, roundPart;
        for (size_t t = 0; t < c.mesh.indices.size(); t += 3) {
            std::array<uint32_t, 3> tri{c.mesh.indices[t], c.mesh.indices[t + 1], c.mesh.indices[t + 2]};
            Vector3 a = c.mesh.normals[tri[0]], b = c.mesh.normals[tri[1]], d = c.mesh.normals[tri[2]];
            // Works out flatness independently of the mesh code: a triangle is flat when its three
            // corner normals agree. Cylinder sides fail this because their normals turn from one
            // segment to the next.
            bool isFlat = (a - b).Magnitude() < 1e-4f && (a - d).Magnitude() < 1e-4f;
            (isFlat ? flatPart : roundPart).push_back(tri);
        }
        std::vector<uint32_t> expected;
        for (const auto* part : {&flatPart, &roundPart})
            for (const auto& tri : *part)
                expected.insert(expected.end(), tri.begin(), tri.end());
        EXPECT_EQ(reordered, expected);
    }
}

TEST(MeshData, TrianglesWithoutNormalsAreFlat) {
    // Drawn with the default upward normal everywhere: one lighting value over each triangle.
    MeshData m = Primitives::Sphere(0.5f, 8, 6);
    m.normals.clear();
    size_t flat = 0;
    // With every triangle flat there is nothing to move, so the index order must come back
    // untouched.
    EXPECT_EQ(m.FlatTrianglesFirst(flat), m.indices);
    EXPECT_EQ(flat, m.indices.size());
}

TEST(Mesh, InvalidDataBecomesAnEmptyMeshWithAnError) {
    std::vector<std::string> errors;
    int sink = Log::AddSink([&](LogLevel level, std::string_view line) {
        if (level == LogLevel::ERROR) errors.emplace_back(line);
    });
    MeshData bad = Primitives::Quad();
    bad.indices[0] = 1000;
    // Construction does not throw or return a status; the log is the only place where the reason
    // appears, so the sink has to be in place by now.
    Mesh mesh(bad, "broken prop");
    Log::RemoveSink(sink);
    EXPECT_TRUE(mesh.Empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("broken prop"), std::string::npos);
}

TEST(Mesh, DynamicCopyIsIndependentAndCountsEdits) {
    auto original = Mesh::Make(Primitives::Box(), "crate");
    auto copy = original->CloneDynamic();
    EXPECT_TRUE(copy->IsDynamic());
    EXPECT_FALSE(original->IsDynamic());
    uint64_t before = copy->Version();
    // Edits are made on a separate list and handed over whole through SetVertices, which is the
    // step that raises the version.
    std::vector<Vector3> vertices(copy->Vertices().begin(), copy->Vertices().end());
    for (Vector3& v : vertices)
        v *= 2.0f;
    EXPECT_TRUE(copy->SetVertices(vertices));
    EXPECT_GT(copy->Version(), before);
    // Compared with the original's vertex, which shows both that the edit arrived and that the
    // original kept its own data.
    EXPECT_EQ(copy->Vertices()[0], original->Vertices()[0] * 2.0f);
    // Bounds are recomputed only when asked (per-frame rewrites keep the old bounds cheaply).
    EXPECT_NEAR(copy->LocalBounds().Size().x, 1.0f, 1e-5f);
    // Doubling the vertices of a unit box makes it 2 wide, but the bounds report 1 until this
    // call.
    copy->RecalculateBounds();
    EXPECT_NEAR(copy->LocalBounds().Size().x, 2.0f, 1e-5f);
    // A wrong vertex count is refused and changes nothing.
    vertices.pop_back();
    EXPECT_FALSE(copy->SetVertices(vertices));
    EXPECT_EQ(copy->VertexCount(), original->VertexCount());
}

TEST(MeshFile, ParsesAllArrays) {
    const char* text = R"({
        "vertices": [0,0,0, 0,1,0, 1,1,0, 1,0,0],
        "uvs": [0,0, 0,1, 1,1, 1,0],
        "colors": [1,0,0,1, 0,1,0,1, 0,0,1,1, 1,1,1,0.5],
        "indices": [0,1,2, 0,2,3],
        "name": "ignored"
    })";
    MeshData m;
    std::string error;
    // Later lines index into the arrays, so a failed parse must end the test here. The unknown
    // "name" key must not make it fail.
    ASSERT_TRUE(ParseMeshJson(text, m, error)) << error;
    EXPECT_EQ(m.VertexCount(), 4u);
    EXPECT_EQ(m.TriangleCount(), 2u);
    // The last of 16 numbers, which shows that colours are read four to a vertex, with alpha last.
    EXPECT_EQ(m.colors[3].a, 0.5f);
    // No normals in the file: computed from the clockwise triangles, facing -z.
    ASSERT_EQ(m.normals.size(), 4u);
    // For the first triangle, (0, 1, 0) × (1, 1, 0) = (0, 0, -1).
    for (Vector3 n : m.normals)
        EXPECT_NEAR(n.z, -1.0f, 1e-5f);
}

TEST(MeshFile, ParseErrorsSayWhatIsWrong) {
    struct Case {
        const char* text;
        // The position in a message counts numbers in the flat array, not vertices: [7] is the y
        // of the third vertex. An index of 7 is a valid number but too large for three vertices,
        // while -2 is already refused as a number, hence the different texts.
        const char* expected;
    } cases[] = {
        {"{ \"vertices\": [0,0,0", "not valid JSON"},
        {"[1, 2, 3]", "not a JSON object"},
        {R"({"indices": [0,1,2]})", "\"vertices\" is missing"},
        {R"({"vertices": [0,0,0, 1,0,0, 0,1,0]})", "\"indices\" is missing"},
        {R"({"vertices": [0,0,0, 1,0], "indices": [0,1,2]})", "not a multiple of 3"},
        {R"({"vertices": "none", "indices": [0,1,2]})", "not an array"},
        {R"({"vertices": [0,0,0, 1,0,0, 0,"x",0], "indices": [0,1,2]})", "\"vertices\"[7] is not a number"},
        {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,7]})", "out of range"},
        {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,-2]})", "whole number"},
        {R"({"vertices": [0,0,0, 1,0,0, 0,1,0], "indices": [0,1,2], "uvs": [0,0]})", "uvs"},
        {R"({"vertices": [], "indices": []})", "no triangles"},
    };
    for (const Case& c : cases) {
        MeshData m;
        std::string error;
        EXPECT_FALSE(ParseMeshJson(c.text, m, error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(MeshFile, BadFilesGiveAnEmptyMeshAndAnErrorNamingTheFile) {
    namespace fs = std::filesystem;
    fs::path broken = fs::path(::testing::TempDir()) / "broken-mesh.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file.
    std::ofstream(broken) << "{ not json";
    fs::path missing = fs::path(::testing::TempDir()) / "no-such-mesh.json";
    for (const fs::path& path : {broken, missing}) {
        std::vector<std::string> errors;
        // One sink and one list per path, so that each file has to produce exactly one error of
        // its own.
        int sink = Log::AddSink([&](LogLevel level, std::string_view line) {
            if (level == LogLevel::ERROR) errors.emplace_back(line);
        });
        MeshData m = LoadMeshFile(path.string());
        Log::RemoveSink(sink);
        EXPECT_TRUE(m.Empty());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(path.string()), std::string::npos) << errors[0];
    }
}

TEST(MeshFile, ShippedSampleMeshesLoad) {
    const char* content = std::getenv("TALL_CONTENT_DIR");
    // Skipping also returns from the test, so content is never null below and a run outside ctest
    // does not fail.
    if (!content) GTEST_SKIP() << "TALL_CONTENT_DIR is not set (ctest sets it)";
    for (const char* name : {"HeelSegment.json", "Gem.json"}) {
        std::string path = std::string(content) + "/Meshes/" + name;
        MeshData m = LoadMeshFile(path);
        EXPECT_FALSE(m.Empty()) << path;
        EXPECT_EQ(m.Validate(), "") << path;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            Vector3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                    c = m.positions[m.indices[t + 2]];
            // Stricter than the check on primitives: a triangle without area gives 0 and fails, as
            // these meshes are not granted collapsed triangles. Only the first corner's normal is
            // compared.
            EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), m.normals[m.indices[t]]), 0.0f)
                << path << " triangle " << t / 3 << " winds against its normal";
        }
    }
}
