// The map generator on its own: the zigzag it lays, its turn shapes, rows by distance budget, and a pool
// that runs out.
#include "surf/MapGenerator.h"
#include "engine/core/Runtime.h"
#include "engine/path/PathCurve.h"
#include "heel/BotPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

const std::string CONTENT = TALL_TEST_CONTENT_DIR;

struct Generator {
    Heel::RunnerRuntime session{CONTENT, 7};
    Engine::Runtime& rt = *session.runtime;
    Surf::MapGenerator* gen = nullptr;
    Surf::PoolManager* pools = nullptr;
    std::vector<Surf::CubeElement*> placed; // in the order laid

    Generator(int poolSize, std::vector<Surf::MapGenerator::PlaneParam> rows, float platformScale = 2) {
        rt.SetActiveScene(rt.CreateScene("Generator"));
        Engine::SceneObject* node = rt.CreateObject("Generator");
        gen = node->AddComponent<Surf::MapGenerator>();
        pools = node->AddComponent<Surf::PoolManager>();
        Surf::PoolManager::ObjectPool pool;
        pool.parent = node;
        pool.amount = poolSize;
        pool.objectTemplate = rt.GetResources().LoadTemplate("Surf/Templates/Gen/Platform");
        pool.nameObject = Surf::PoolManager::NameObject::platform;
        pools->ObjectPools.push_back(pool);
        gen->planeParams = std::move(rows);
        gen->platformScale = platformScale;
        gen->coin = rt.GetResources().LoadTemplate("Surf/Templates/Coin");
        gen->roadPath = rt.CreateObject("Road")->AddComponent<Engine::PathCurve>();
    }
    // Runs until `count` cubes are laid (or the generator stopped), noting them in order.
    void Lay(int count, int maxFrames = 6000) {
        for (int f = 0; f < maxFrames && int(placed.size()) < count; ++f) {
            rt.Frame(1.0f / 60);
            // One cube a beat, so at most one is new in a frame.
            for (Surf::CubeElement* c : rt.FindObjectsOfType<Surf::CubeElement>())
                if (std::find(placed.begin(), placed.end(), c) == placed.end()) placed.push_back(c);
        }
    }
    // Grid cell of a placed cube (scaleValue 1).
    static std::pair<int, int> Cell(Surf::CubeElement* c) {
        Engine::Vector3 p = c->GetTransform().GetLocalPosition();
        return {int(std::lround(p.x)), int(std::lround(p.z))};
    }
};

std::vector<Surf::MapGenerator::PlaneParam> LongTable() {
    return std::vector<Surf::MapGenerator::PlaneParam>(100, {{}, {}, {}, 1000});
}

TEST(SurfMapGenerator, LaysTheZigzagWithItsTurns) {
    Generator g(40, LongTable());
    g.Lay(20);
    ASSERT_GE(g.placed.size(), 20u);
    struct Case {
        size_t index;
        int x, z;
        Surf::CubeElement::SHAPE shape;
    };
    using S = Surf::CubeElement::SHAPE;
    const Case cases[] = {{0, 0, 0, S::BLOCK},      {1, 0, 1, S::BLOCK},  {5, 0, 5, S::BLOCK},
                          {6, 0, 6, S::TURN_RIGHT}, {7, 1, 6, S::BLOCK},  {11, 5, 6, S::BLOCK},
                          {12, 6, 6, S::TURN_LEFT}, {17, 6, 11, S::BLOCK}};
    for (const Case& c : cases) {
        Surf::CubeElement* cube = g.placed[c.index];
        EXPECT_EQ(Generator::Cell(cube), std::make_pair(c.x, c.z)) << "cube " << c.index;
        EXPECT_EQ(cube->shape, c.shape) << "cube " << c.index;
    }
    // The road the level rides runs through every cube laid so far.
    EXPECT_EQ(g.gen->roadPath->points.size(), size_t(g.gen->placedCubes));
}

TEST(SurfMapGenerator, ARowComesWhenThePlatformsHaveUsedItsDistance) {
    // platformScale 2: each platform uses 1 of the budget; rows of distance 3 come every third platform.
    std::vector<Surf::MapGenerator::PlaneParam> rows(10, {Surf::MapGenerator::PlaneType::NONE,
                                                          Surf::MapGenerator::PlaneType::COIN,
                                                          Surf::MapGenerator::PlaneType::NONE, 3});
    Generator g(40, rows);
    g.Lay(10);
    EXPECT_EQ(g.gen->currentSet, 3); // after platforms 3, 6 and 9
}

TEST(SurfMapGenerator, AnExhaustedPoolStopsTheGenerationCleanly) {
    Generator g(8, LongTable());
    g.Lay(20, 600);
    EXPECT_EQ(g.gen->placedCubes, 8);
    EXPECT_TRUE(g.gen->poolExhausted);
    EXPECT_FALSE(g.gen->isFinishZone);
}

} // namespace
