// Course content built at run time: the map generator lays a zigzag road of pooled platform cubes, one
// per beat, with rows of lane items from its table and the finish zone at the end, and extends the path
// the level rides as it goes; the pool manager hands out pre-made copies; the road-cube conveyor streams
// cubes and rails past a fixed point.
#pragma once

#include "engine/core/Resources.h"
#include "engine/math/Color.h"
#include "surf/SurfLevel.h"

#include <functional>
#include <memory>
#include <vector>

namespace Engine {
class Collider;
class MaterialAsset;
class MeshRenderer;
} // namespace Engine

namespace Surf {

class CubeElement;
class BotTrack;

class PoolManager : public LevelItem {
public:
    enum class NameObject : int32_t { stack = 0, platform = 1, cloud = 2, gap = 3, coin = 4 };
    struct ObjectPool {
        Engine::Handle<Engine::SceneObject> parent;
        int amount = 0;
        std::shared_ptr<const Engine::TemplateResource> objectTemplate;
        NameObject nameObject = NameObject::platform;
        std::vector<Engine::Handle<Engine::SceneObject>> listObject;
        static void Bind(Engine::ClassBuilder<ObjectPool>& b);
    };

    std::vector<ObjectPool> ObjectPools;
    static inline Engine::Handle<PoolManager> instance;

    void OnStart() override;
    void OnDestroy() override;
    void GenerateObjectPool();
    // The first object of the kind's pool not in use, activated; null when all are in use (pools never grow).
    Engine::SceneObject* GetObject(NameObject name);
    void RefreshItem(NameObject name);

    static void Bind(Engine::ClassBuilder<PoolManager>& b);
    static void RegisterNames();
};

class MapGenerator : public LevelItem {
public:
    enum class PlaneType : int32_t {
        NONE = 0,
        PASSERBY = 1,
        COIN = 2,
        RAIL = 3,
        STACK = 4,
        WALL = 5,
        OBSTACLE = 6,
        BOOST = 7,
        GAP = 8,
        FLYGAP = 9
    };
    struct PlaneParam {
        PlaneType Land0 = PlaneType::NONE, Land1 = PlaneType::NONE, Land2 = PlaneType::NONE;
        float Distance = 0;
        static void Bind(Engine::ClassBuilder<PlaneParam>& b);
    };
    static constexpr float LANE_OFFSETS[3] = {-0.3f, 0.0f, 0.3f};

    // Scene content
    bool isAutoGenerate = true;
    std::shared_ptr<const Engine::TemplateResource> stack, rail, obstacle, gap, finishZone, coin, boost,
        flyGap;
    bool isRandom = false;
    std::vector<PlaneParam> planeParams;
    int minX = 5, minZ = 5;
    int maxNumOfCubeInLine = 50;
    float platformScale = 1;
    float mapLoadSpeed = 0.15f;
    std::vector<Engine::Color> shapeColors;
    std::shared_ptr<Engine::MaterialAsset> platformMaterial;
    float scaleValue = 1;
    bool isZ = false;
    // Lane offsets are in units of this (the lane items' spacing across a platform).
    float laneWidth = 1;
    // Vertical spacing of the extra cubes of a wall.
    float wallStep = 3;
    // The path the level rides: every placed platform adds its top centre to it.
    Engine::Handle<Engine::PathCurve> roadPath;
    // A headless player's line, written row by row: the lane to take at each row (pickups first, then
    // coins, then empty lanes; never an obstacle or a wall).
    Engine::Handle<BotTrack> botTrack;

    // Run state
    float platformRange = 0;
    int x = 0, z = 0;
    Engine::Vector3 lastPosCubeElement{-1, -1, -1};
    int currentSet = 0;
    Engine::Vector3 posSpawnStack;
    bool isFinishZone = false;
    bool poolExhausted = false;
    int placedCubes = 0;

    int GetPoint() const { return m_point; }
    void SetPoint(int v) { m_point = v; }

    void OnCreate() override;
    void OnStart() override;
    Engine::Routine CreateWorld();
    // Null when the pool has no free platform (generation then stops).
    CubeElement* InstantiateCube(int cx, int cz);
    int GetNumberOfCubeInTheScene() const;
    // Every 6 s (a 5 s wait, then a 1 s blend) the platforms and the fog take a new palette colour.
    // Nothing happens with an empty palette.
    void DOChangeColor();
    // Stops every tween, shakes the main camera's orthographic size for half a second, then shrinks the
    // view to a hundredth over 1 s.
    void DOGameOver();

    static void Bind(Engine::ClassBuilder<MapGenerator>& b);
    static void RegisterNames();

private:
    void PlaceLane(PlaneType type, float laneOffset, float offset, Engine::SceneObject& platform);
    void PlaceFinish(Engine::SceneObject& platform);
    void WriteBotLine(const PlaneType (&lanes)[3]);
    // Shows the shape and hands the cube node's last child over to the world (the first cubes, blocks).
    static void ShowBlockAndDetachLast(CubeElement& cube);
    int m_point = 0;
};

class CubeElement : public LevelItem {
public:
    enum class SHAPE : int32_t { BLOCK = 0, TURN_LEFT = 1, TURN_RIGHT = 2 };

    bool isRightCube = false;
    Engine::Handle<Engine::SceneObject> BLOCK, TURN_LEFT, TURN_RIGHT;
    bool isScale = true;
    float timeAnimCubePosition = 0.3f;
    float timeAnimCubeScale = 0.29f;
    float decalY = 50;
    SHAPE shape = SHAPE::BLOCK;
    Engine::Handle<MapGenerator> mapGenerator;

    Engine::SceneObject* CurrentShape() const;
    Engine::Collider* currentCollider() const;
    Engine::MeshRenderer* currentRenderer() const;

    void OnCreate() override;
    void activateElement(SHAPE s);
    void DODesactivateShapes();
    void DOAnimIn(std::function<void()> isCompleted);
    void DOAnimOut(std::function<void()> isCompleted);
    void DOAnimOut(float waitTime);
    void AddToDecal(float plus) { decalY += plus; }

    static void Bind(Engine::ClassBuilder<CubeElement>& b);
    static void RegisterNames();

private:
    void SetCollidersEnabled(bool enabled);
};

// Streams road cubes on five lanes and rails past its own position towards negative z.
class RoadCubeGen : public LevelItem {
public:
    static constexpr int BPM = 480;
    static constexpr float DESTROY_Z = -250;
    std::shared_ptr<const Engine::TemplateResource> roadCube, Rail;
    float timeGenarateBlock = 0.125f;
    float timeGenarateRail = 4.25f;
    float currentBlockTime = 0, currentRailTime = 0;
    float moveSpeed = 125.0f / 3.0f;
    std::vector<Engine::Handle<Engine::SceneObject>> listTFBlock, listTFRail;
    int firstRED = 10;
    int currentBlock = 0;

    void FixedUpdateLevel(float dt) override;
    void NewRoadCube();
    void NewRail();
    static void Bind(Engine::ClassBuilder<RoadCubeGen>& b);

private:
    Engine::SceneObject* Spawn(const Engine::TemplateResource& tmpl);
    static void Move(std::vector<Engine::Handle<Engine::SceneObject>>& list, float dz);
};

} // namespace Surf
