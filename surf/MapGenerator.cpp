/*
 * Builds the road from pooled platform cubes while the level runs. PoolManager makes copies ahead
 * and hands out hidden ones. MapGenerator's routine walks a grid in legs along Z and X by turns,
 * takes a cube per step, adds its top to roadPath and, when the current distance is used up, lays
 * the next row of planeParams on it; after the last row comes the finish, which ends the loop.
 * CubeElement shows one of three shapes and keeps its colliders off while it moves. RoadCubeGen
 * works apart from these, spawning on timers and moving its copies itself.
 */
#include "surf/MapGenerator.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/physics/scene/Collider.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneCamera.h"
#include "engine/scene/SceneRendering.h"
#include "engine/tween/Tweens.h"
#include "surf/SurfBotTrack.h"

#include <algorithm>
#include <cmath>

namespace Surf {

using Engine::Vector3;

namespace {
Engine::Transform* FindChild(Engine::SceneObject& o, const char* name) {
    return o.GetTransform().Find(name);
}
// Shows a child at a scale, or hides it (a hidden part takes no contacts).
void ShowChild(Engine::SceneObject& o, const char* name, Vector3 scale) {
    // A template without a child of this name is left as it is.
    if (Engine::Transform* c = FindChild(o, name)) {
        c->SetLocalScale(scale);
        c->GetSceneObject().SetActive(scale.x != 0 || scale.y != 0 || scale.z != 0);
    }
}
} // namespace

// ---- Pools ----

void PoolManager::ObjectPool::Bind(Engine::ClassBuilder<ObjectPool>& b) {
    b.Field("parent", &ObjectPool::parent).Field("amount", &ObjectPool::amount);
    // listObject is not bound, because GenerateObjectPool fills it at run time.
    b.Field("objectTemplate", &ObjectPool::objectTemplate).Field("nameObject", &ObjectPool::nameObject);
}

void PoolManager::RegisterNames() {
    Engine::RegisterEnumNames<NameObject>({{"stack", NameObject::stack},
                                           {"platform", NameObject::platform},
                                           {"cloud", NameObject::cloud},
                                           {"gap", NameObject::gap},
                                           {"coin", NameObject::coin}});
}

// The pools have to be filled before the generator asks for its first cube; until then
// InstantiateCube gets null, which ends the generation.
void PoolManager::OnStart() {
    instance = this;
    GenerateObjectPool();
}

void PoolManager::OnDestroy() {
    // The check keeps an old manager that goes away late from clearing the instance a newer one
    // has set.
    if (instance.Get() == this) instance.Reset();
}

void PoolManager::GenerateObjectPool() {
    Engine::Runtime* rt = Engine::Runtime::Current();
    for (ObjectPool& pool : ObjectPools) {
        // This empties the list of handles but does not destroy copies made earlier.
        pool.listObject.clear();
        if (!pool.objectTemplate) continue;
        Engine::Transform* parent = pool.parent.Get() ? &pool.parent->GetTransform() : &GetTransform();
        for (int i = 0; i < pool.amount; ++i) {
            Engine::SceneObject* copy = rt->Instantiate(*pool.objectTemplate, parent);
            if (!copy) break;
            // Hidden means free: GetObject looks for copies that are not active.
            copy->SetActive(false);
            pool.listObject.push_back(copy);
        }
    }
}

// Hands out the first free copy, already switched on, or null when the pool is missing or used up;
// it does not grow the pool. There is no call to give a copy back: hiding it, or something above
// it, is enough, since activity is tested through the hierarchy. A copy that was destroyed leaves
// a dead handle, which is skipped.
Engine::SceneObject* PoolManager::GetObject(NameObject name) {
    ObjectPool* pool = nullptr;
    // The loop does not stop at a match, so of two pools with the same name the later one serves.
    for (ObjectPool& p : ObjectPools)
        if (p.nameObject == name) pool = &p;
    if (!pool) return nullptr;
    for (auto& h : pool->listObject)
        if (Engine::SceneObject* o = h.Get(); o && !o->IsActiveInHierarchy()) {
            o->SetActive(true);
            return o;
        }
    return nullptr;
}

// Frees a pool by hiding the direct children of its parent, not the objects in listObject. Copies
// that were moved under another parent stay as they are, and a pool with no parent set is passed
// over.
void PoolManager::RefreshItem(NameObject name) {
    for (ObjectPool& p : ObjectPools) {
        if (p.nameObject != name || !p.parent.Get()) continue;
        Engine::Transform& t = p.parent->GetTransform();
        for (int i = 0; i < t.GetChildCount(); ++i)
            t.GetChild(i)->GetSceneObject().SetActive(false);
    }
}

void PoolManager::Bind(Engine::ClassBuilder<PoolManager>& b) {
    b.Base<LevelItem>().Field("ObjectPools", &PoolManager::ObjectPools);
}

// ---- The generator ----

void MapGenerator::PlaneParam::Bind(Engine::ClassBuilder<PlaneParam>& b) {
    b.Field("Land0", &PlaneParam::Land0)
        .Field("Land1", &PlaneParam::Land1)
        .Field("Land2", &PlaneParam::Land2);
    b.Field("Distance", &PlaneParam::Distance);
}

void MapGenerator::RegisterNames() {
    Engine::RegisterEnumNames<PlaneType>({{"NONE", PlaneType::NONE},
                                          {"PASSERBY", PlaneType::PASSERBY},
                                          {"COIN", PlaneType::COIN},
                                          {"RAIL", PlaneType::RAIL},
                                          {"STACK", PlaneType::STACK},
                                          {"WALL", PlaneType::WALL},
                                          {"OBSTACLE", PlaneType::OBSTACLE},
                                          {"BOOST", PlaneType::BOOST},
                                          {"GAP", PlaneType::GAP},
                                          {"FLYGAP", PlaneType::FLYGAP}});
}

void MapGenerator::OnCreate() {
    LevelItem::OnCreate();
    if (!shapeColors.empty()) {
        // The index relies on Range leaving out its upper bound for whole numbers.
        Engine::Color c = shapeColors[size_t(Engine::Random::Range(0, int(shapeColors.size())))];
        if (platformMaterial) platformMaterial->GetMaterial()->SetColor("_Color", c);
        // The platform takes the new colour at once, while the fog blends to it over a second from
        // the colour it has now. The start is captured by value because the tween itself keeps
        // changing the fog.
        Engine::Color from = Engine::RenderSettings::GetFogColor();
        Engine::Tweens::To([from] { return from; },
                           [](Engine::Color v) { Engine::RenderSettings::SetFogColor(v); }, c, 1.0f, this);
    }
    m_point = 0;
}

// Waits five seconds, blends platform and fog to a random colour in one second, then calls itself
// again, so a new blend ends about every six seconds. An empty colour list ends the chain.
void MapGenerator::DOChangeColor() {
    if (shapeColors.empty()) return;
    Engine::Color c = shapeColors[size_t(Engine::Random::Range(0, int(shapeColors.size())))];
    if (platformMaterial) {
        // The lambdas hold a shared pointer, so the material lives at least as long as its tween.
        std::shared_ptr<Engine::Material> mat = platformMaterial->GetMaterial();
        Engine::Tweens::To([mat] { return mat->GetColor("_Color"); },
                           [mat](Engine::Color v) { mat->SetColor("_Color", v); }, c, 1.0f, this)
            .SetDelay(5);
    }
    // The fog's blend carries the repeat: both start and end together.
    Engine::Tweens::To([] { return Engine::RenderSettings::GetFogColor(); },
                       [](Engine::Color v) { Engine::RenderSettings::SetFogColor(v); }, c, 1.0f, this)
        .SetDelay(5)
        .OnComplete([this] { DOChangeColor(); });
}

// Stops the running tweens first, the colour repeat among them, so nothing else is animating when
// the camera shake begins. The shake swings the view size to nine tenths and back, then the view
// closes in.
void MapGenerator::DOGameOver() {
    Engine::Tweens::KillAll();
    Engine::SceneCamera* cam = Engine::Runtime::Current()->FindObjectOfType<Engine::SceneCamera>();
    if (!cam) return;
    // A handle, as the camera may be gone by the time the shake ends.
    Engine::Handle<Engine::SceneCamera> camera = cam;
    Engine::Tweens::OrthographicSize(*cam, cam->orthographicSize * 0.9f, 0.1f)
        .SetDelay(0.1f)
        .SetLoops(5, Engine::LoopType::YOYO)
        .OnComplete([camera] {
            // Reads the size at that moment, not the one before the shake: 4.5 would shrink to
            // 0.045.
            if (Engine::SceneCamera* c = camera.Get())
                Engine::Tweens::OrthographicSize(*c, c->orthographicSize * 0.01f, 1.0f);
        });
}

void MapGenerator::OnStart() {
    // The first row's Distance is the stretch of road before the first row is laid.
    platformRange = planeParams.empty() ? 0 : planeParams[0].Distance;
    if (isAutoGenerate) {
        if (Engine::PathCurve* path = roadPath.Get()) {
            // The authored points are dropped because InstantiateCube adds one for each cube it
            // lays.
            path->points.clear();
            path->MarkChanged();
        }
        StartRoutine(CreateWorld());
        return;
    }
    // Authored checkpoints: each child's shape is named by its last active child.
    Engine::Transform& t = GetTransform();
    for (int i = 0; i < t.GetChildCount(); ++i) {
        Engine::SceneObject& child = t.GetChild(i)->GetSceneObject();
        std::string name;
        for (int k = child.GetTransform().GetChildCount() - 1; k >= 0; --k)
            if (Engine::SceneObject& c = child.GetTransform().GetChild(k)->GetSceneObject();
                c.GetActiveSelf()) {
                name = c.GetName();
                break;
            }
        Engine::Log::Info("[Surf] checkpoint shape '", name, "'");
        // A name that fits none of the three leaves the cube's shapes as they were authored.
        if (CubeElement* cube = child.GetComponent<CubeElement>()) {
            if (name == "BLOCK") cube->activateElement(CubeElement::SHAPE::BLOCK);
            if (name == "TurnLeft") cube->activateElement(CubeElement::SHAPE::TURN_LEFT);
            if (name == "TurnRight") cube->activateElement(CubeElement::SHAPE::TURN_RIGHT);
        }
    }
}

// Counts the active cubes in the whole scene, whichever way they came there. Cubes that a gap or
// the finish has replaced are hidden and do not count.
int MapGenerator::GetNumberOfCubeInTheScene() const {
    int n = 0;
    for (CubeElement* c : Engine::Runtime::Current()->FindObjectsOfType<CubeElement>())
        if (c->IsActiveAndEnabled()) ++n;
    return n;
}

// Shows the plain block and moves the cube's last child out into the world, keeping its pose. Each
// call takes one more child off, so two calls on one cube remove two.
void MapGenerator::ShowBlockAndDetachLast(CubeElement& cube) {
    cube.activateElement(CubeElement::SHAPE::BLOCK);
    Engine::Transform& t = cube.GetTransform();
    if (t.GetChildCount() > 0) t.GetChild(t.GetChildCount() - 1)->SetParent(nullptr, true);
}

// Runs as a routine over many frames, pausing mapLoadSpeed seconds after each cube. It ends when
// the finish is laid, when no cube can be had, or when a pair of legs ends with the scene already
// at its maximum. Position is kept in the members x and z, which point at the next free cell.
Engine::Routine MapGenerator::CreateWorld() {
    int s = int(scaleValue);
    if (s < 1) s = 1; // a grid step of zero would lay every cube on the same spot for ever
    bool firstActivation = true;
    co_await Engine::WaitForSeconds{mapLoadSpeed};
    while (GetNumberOfCubeInTheScene() < maxNumOfCubeInLine && !isFinishZone) {
        for (int leg = 0; leg < 2 && !isFinishZone; ++leg) {
            bool alongZ = leg == 0;
            // The last index of this leg, fixed at its start and included. With a step of 1, minZ
            // 5 and z at 0 the leg lays 0 to 5, six cubes, and leaves z at 6; the X leg then
            // starts in that cell, which makes its first cube the corner.
            int stop = alongZ ? minZ + s * z : minX + s * x;
            bool firstPiece = true;
            while ((alongZ ? z : x) <= stop && !isFinishZone) {
                // This test only pauses the routine, where the outer one ends it. With a maximum
                // of 50 it waits while 51 cubes are active and goes on once one is out of use.
                while (GetNumberOfCubeInTheScene() > maxNumOfCubeInLine)
                    co_await Engine::NextFrame{};
                CubeElement* cube = InstantiateCube(x, z);
                if (!cube) {
                    // An exhausted pool ends the generation; what was laid stays rideable.
                    poolExhausted = true;
                    Engine::Log::Error(
                        "[Surf] map generator: the platform pool is used up; generation stops");
                    co_return;
                }
                cube->decalY += lastPosCubeElement.y;
                cube->isRightCube = alongZ;
                if (alongZ)
                    z += s;
                else
                    x += s;
                // The very first cube takes this branch and leaves firstPiece set, so the corner
                // branch runs on the second cube of the first leg.
                if (firstActivation) {
                    ShowBlockAndDetachLast(*cube);
                    firstActivation = false;
                } else if (firstPiece) {
                    const char* turnName = alongZ ? "TurnLeft" : "TurnRight";
                    cube->activateElement(alongZ ? CubeElement::SHAPE::TURN_LEFT
                                                 : CubeElement::SHAPE::TURN_RIGHT);
                    Engine::Transform& ct = cube->GetTransform();
                    // A corner cube keeps its last child only if that child is the turn itself.
                    if (ct.GetChildCount() > 1) {
                        Engine::Transform* last = ct.GetChild(ct.GetChildCount() - 1);
                        if (last->GetSceneObject().GetName() != turnName)
                            last->GetSceneObject().SetActive(false);
                    }
                    firstPiece = false;
                    // Flipped after InstantiateCube has run for this cube, so a row that falls on
                    // a corner is still laid across the previous leg.
                    isZ = !isZ;
                } else {
                    ShowBlockAndDetachLast(*cube);
                }
                // Turns the early corner back into a plain block. Counting from 0 in steps of 1,
                // the second cube was made a corner above, but z is 2 by now and the test holds;
                // the third cube brings z to 3 and is left alone.
                if (alongZ && x < 3 && z < 3) ShowBlockAndDetachLast(*cube);
                co_await Engine::WaitForSeconds{mapLoadSpeed};
            }
        }
        co_await Engine::NextFrame{};
    }
}

// Takes a cube from the pool, places it, extends the road path and, when a row is due, fills it.
// Returns null when there is no pool manager, no free platform or no CubeElement on it;
// CreateWorld treats all three alike and stops.
CubeElement* MapGenerator::InstantiateCube(int cx, int cz) {
    PoolManager* pools = PoolManager::instance.Get();
    Engine::SceneObject* platform = pools ? pools->GetObject(PoolManager::NameObject::platform) : nullptr;
    if (!platform) return nullptr;
    CubeElement* cube = platform->GetComponent<CubeElement>();
    if (!cube) {
        Engine::Log::Error("[Surf] map generator: the platform pool's objects have no Surf.CubeElement");
        // Hides the copy again so that it counts as free.
        platform->SetActive(false);
        return nullptr;
    }
    // Pooled cubes come round again, and one that already has a level must not be added a second
    // time.
    if (Level* l = GetLevel(); l && !cube->GetLevel()) l->AddItem(cube);
    Engine::Transform& pt = platform->GetTransform();
    // cx and cz already advance by the whole step, so the spacing is scaleValue times that step:
    // with 2 the indices 0, 2, 4 give 0, 4, 8.
    pt.SetLocalPosition(Vector3(scaleValue * float(cx), lastPosCubeElement.y, scaleValue * float(cz)));
    ++placedCubes;
    if (Engine::PathCurve* path = roadPath.Get()) {
        // The road's top centre; the pile rides on it.
        path->points.push_back(pt.GetPosition() + Vector3(0, 1, 0) * GetTransform().GetLossyScale().y);
        path->MarkChanged();
    }
    // Each cube uses up half of platformScale. With a Distance of 10 and a scale of 4 the rest
    // goes 8, 6, 4, 2, 0, and the fifth cube gets the row. What falls below zero is not carried
    // into the next row.
    platformRange -= platformScale * 0.5f;
    if (platformRange > 0) {
        // The entry animation drops the cube in from above onto where it now belongs.
        cube->DOAnimIn(nullptr);
        return cube;
    }
    currentSet += 1;
    float gscale = GetTransform().GetLocalScale().y;
    if (gscale == 0) gscale = 1;
    // Divided by the generator's scale to give local units: -6 at a scale of 2 becomes -3.
    float offset = float(Engine::Random::Range(-9, 9)) / gscale;
    Vector3 p = pt.GetLocalPosition();
    // Becomes a position local to the platform: one up, zero along the road, and across it the
    // value that PlaceLane sets for its lane.
    posSpawnStack = Vector3(p.x, 1, p.z);
    if (isZ) {
        if (isRandom) posSpawnStack.x = offset;
        posSpawnStack.z = 0;
    } else {
        if (isRandom) posSpawnStack.z = offset;
        posSpawnStack.x = 0;
    }
    if (currentSet < int(planeParams.size())) {
        const PlaneParam& row = planeParams[size_t(currentSet)];
        platformRange = row.Distance;
        PlaneType lanes[3] = {row.Land0, row.Land1, row.Land2};
        WriteBotLine(lanes);
        for (int i = 0; i < 3; ++i)
            PlaceLane(lanes[i], LANE_OFFSETS[i], offset, *platform);
    } else {
        // Stops both loops of CreateWorld once this cube is done, even when no finish template is
        // set.
        isFinishZone = true;
        PlaceFinish(*platform);
    }
    // After the row: what leaves the cube for the world (a gap, the finish zone) stays where the road is.
    cube->DOAnimIn(nullptr);
    return cube;
}

// Records which lane the bots should take at this row, as two points of distance and sideways
// offset. Random maps are left out, because there the lane offsets do not say where things end up.
void MapGenerator::WriteBotLine(const PlaneType (&lanes)[3]) {
    BotTrack* track = botTrack.Get();
    Engine::PathCurve* path = roadPath.Get();
    if (!track || !path || isRandom) return;
    // A lower rank is better. The kinds that are not listed, such as walls, rails and plain gaps,
    // share the worst one.
    auto rank = [](PlaneType t) {
        switch (t) {
        case PlaneType::STACK:
            return 0;
        case PlaneType::COIN:
            return 1;
        case PlaneType::BOOST:
            return 1;
        case PlaneType::NONE:
            return 2;
        case PlaneType::FLYGAP:
            return 2;
        default:
            return 9;
        }
    };
    // Starting in the middle and replacing on a strictly better rank makes ties go to the middle,
    // then to lane 0. STACK, COIN, STACK picks lane 0; three walls keep the middle.
    int best = 1;
    for (int i : {1, 0, 2})
        if (rank(lanes[i]) < rank(lanes[best])) best = i;
    // The lane's offset across the platform, in the world, seen from the rider: along its right.
    float d = path->GetLength();
    float gscale = GetTransform().GetLossyScale().y;
    float o = LANE_OFFSETS[best] * laneWidth * gscale;
    Vector3 across = isZ ? Vector3(o, 0, 0) : Vector3(0, 0, o);
    Vector3 right = path->GetRotationAtDistance(d) * Level::PathRoll() * Vector3::Right();
    // Projecting on the rider's right gives the offset the sign the rider sees, whichever axis
    // this leg follows.
    float side = Vector3::Dot(GetTransform().GetRotation() * across, right);
    // Two points with the same offset hold the lane from 4 before the row to 1 past it: at 20 they
    // lie at 16 and 21. Near the start the first is kept from going below 0.
    track->points.push_back({std::max(0.0f, d - 4.0f), side});
    track->points.push_back({d + 1.0f, side});
}

// Makes one lane's object under the platform and adds its level items to the level. A gap takes
// the platform's place; the other kinds sit on top of it. A kind whose template is unset leaves
// its lane empty.
void MapGenerator::PlaceLane(PlaneType type, float laneOffset, float offset, Engine::SceneObject& platform) {
    if (type == PlaneType::NONE) return;
    Engine::Runtime* rt = Engine::Runtime::Current();
    float gscale = GetTransform().GetLocalScale().y;
    if (gscale == 0) gscale = 1;
    float o = laneOffset * laneWidth;
    // Sets the coordinate across the road, which is x on a Z leg and z on an X leg.
    auto onLane = [&](float value) {
        if (isZ)
            posSpawnStack.x = value;
        else
            posSpawnStack.z = value;
    };
    const Engine::TemplateResource* tmpl = nullptr;
    switch (type) {
    case PlaneType::COIN:
        tmpl = coin.get();
        break;
    case PlaneType::OBSTACLE:
        tmpl = obstacle.get();
        break;
    case PlaneType::BOOST:
        tmpl = boost.get();
        break;
    // Two kinds to one template here and for the stack below; of the four, the later code tells
    // only STACK and WALL apart.
    case PlaneType::PASSERBY:
    case PlaneType::RAIL:
        tmpl = rail.get();
        break;
    case PlaneType::STACK:
    case PlaneType::WALL:
        tmpl = stack.get();
        break;
    case PlaneType::GAP:
        tmpl = gap.get();
        break;
    case PlaneType::FLYGAP:
        tmpl = flyGap.get();
        break;
    case PlaneType::NONE:
        break;
    }
    if (!tmpl) return;
    Engine::SceneObject* copy = rt->Instantiate(*tmpl, &platform.GetTransform());
    if (!copy) return;
    Engine::Transform& ct = copy->GetTransform();
    if (type == PlaneType::GAP || type == PlaneType::FLYGAP) {
        // The second child supplies the authored height and depth, so the gap's parts change only
        // their place across the road.
        Engine::Transform* second = ct.GetChildCount() > 1 ? ct.GetChild(1) : nullptr;
        if (second) {
            posSpawnStack.y = second->GetLocalPosition().y;
            posSpawnStack.z = second->GetLocalPosition().z;
        }
        // Across is x on both kinds of leg here, unlike onLane, because on an X leg the whole gap
        // is turned by 90 degrees.
        posSpawnStack.x = isRandom ? Engine::Random::Range(-0.3f, 0.3f) * laneWidth : o;
        if (!isZ) ct.SetLocalRotation(Engine::Quaternion::Euler(0, 90, 0));
        for (int i = 0; i < 2 && i < ct.GetChildCount(); ++i)
            ct.GetChild(i)->SetLocalPosition(posSpawnStack);
        // Centres the gap on the cube while it is still the cube's child; the change of parent
        // below then keeps that world position.
        ct.SetLocalPosition(Vector3::Zero());
        // The gap replaces the road cube; it stays in the world when the cube goes out of use.
        ct.SetParent(&GetTransform(), true);
        platform.SetActive(false);
    } else {
        // Cancels the generator's scale: at 2 the copy gets 0.5. Coins, obstacles and boosts keep
        // their template's own scale as a factor, and the rest start from one.
        if (type == PlaneType::COIN || type == PlaneType::OBSTACLE || type == PlaneType::BOOST)
            ct.SetLocalScale(ct.GetLocalScale() / gscale);
        else
            ct.SetLocalScale(Vector3::One() / gscale);
        // Stack and wall come from the same template, so the object's name and the coloured child
        // on show are what tell them apart.
        if (type == PlaneType::STACK) {
            copy->SetName("RED");
            ShowChild(*copy, "CubeBlue", Vector3::Zero());
            ShowChild(*copy, "CubeRed", Vector3::One());
        } else if (type == PlaneType::WALL) {
            copy->SetName("BLUE");
            ShowChild(*copy, "CubeRed", Vector3::Zero());
            ShowChild(*copy, "CubeBlue", Vector3(4, 3.9f, 4));
            int k = Engine::Random::Range(1, 3);
            PoolManager* pools = PoolManager::instance.Get();
            for (int j = 0; j < k && pools; ++j) {
                Engine::SceneObject* extra = pools->GetObject(PoolManager::NameObject::stack);
                // With the stack pool used up the wall simply stays lower.
                if (!extra) break;
                Engine::Transform& et = extra->GetTransform();
                et.SetParent(&ct, false);
                // A pooled cube may still carry the pose of an earlier use, so scale, position and
                // rotation are all set anew.
                et.SetLocalScale(Vector3::One());
                // The wall's own cube is the bottom layer, so the extras begin one step up: a
                // wallStep of 4 puts them at 4 and 8.
                et.SetLocalPosition(Vector3(0, wallStep * float(j) + wallStep, 0));
                et.SetLocalRotation(Engine::Quaternion::Identity());
                ShowChild(*extra, "CubeRed", Vector3::Zero());
                ShowChild(*extra, "CubeBlue", Vector3(4, 3.9f, 4));
            }
        }
        onLane(o);
        if (!isZ) ct.SetLocalRotation(Engine::Quaternion::Euler(0, 90, 0));
        // Overrides the lane's place on the same axis with the offset rolled once for the row.
        if (isRandom) onLane(offset);
        ct.SetLocalPosition(posSpawnStack);
    }
    // Comes last so that level items on a wall's extra cubes, which hang under the copy by now,
    // are added too.
    if (Level* l = GetLevel())
        for (LevelItem* item : copy->GetComponentsInChildren<LevelItem>())
            l->AddItem(item);
}

// Puts the finish where the platform is and hides the platform. The zone starts as the platform's
// child to take over its place and heading, then moves out into the world, where it no longer
// depends on the cube.
void MapGenerator::PlaceFinish(Engine::SceneObject& platform) {
    if (!finishZone) return;
    Engine::Runtime* rt = Engine::Runtime::Current();
    Engine::SceneObject* zone = rt->Instantiate(*finishZone, &platform.GetTransform());
    if (!zone) return;
    Engine::Transform& zt = zone->GetTransform();
    if (!isZ) zt.SetLocalRotation(Engine::Quaternion::Euler(0, 90, 0));
    zt.SetLocalPosition(Vector3::Zero());
    zt.SetParent(nullptr, true);
    // Set after leaving the parent, when local scale is world scale, so the zone gets the
    // generator's size.
    zt.SetLocalScale(Vector3::One() * GetTransform().GetLocalScale().y);
    platform.SetActive(false);
    if (Level* l = GetLevel()) {
        for (LevelItem* item : zone->GetComponentsInChildren<LevelItem>())
            l->AddItem(item);
        // A finish zone that brings its own podium path is where the level rides after the line.
        if (Engine::PathCurve* finish = zone->GetComponentInChildren<Engine::PathCurve>())
            l->finishPath = finish;
    }
}

void MapGenerator::Bind(Engine::ClassBuilder<MapGenerator>& b) {
    b.Base<LevelItem>();
    b.Field("isAutoGenerate", &MapGenerator::isAutoGenerate).Field("stack", &MapGenerator::stack);
    b.Field("rail", &MapGenerator::rail)
        .Field("obstacle", &MapGenerator::obstacle)
        .Field("gap", &MapGenerator::gap);
    b.Field("finishZone", &MapGenerator::finishZone).Field("coin", &MapGenerator::coin);
    b.Field("boost", &MapGenerator::boost).Field("flyGap", &MapGenerator::flyGap);
    b.Field("isRandom", &MapGenerator::isRandom).Field("planeParams", &MapGenerator::planeParams);
    b.Field("minX", &MapGenerator::minX).Field("minZ", &MapGenerator::minZ);
    b.Field("maxNumOfCubeInLine", &MapGenerator::maxNumOfCubeInLine)
        .Field("platformScale", &MapGenerator::platformScale);
    b.Field("mapLoadSpeed", &MapGenerator::mapLoadSpeed).Field("shapeColors", &MapGenerator::shapeColors);
    b.Field("platformMaterial", &MapGenerator::platformMaterial)
        .Field("scaleValue", &MapGenerator::scaleValue);
    b.Field("isZ", &MapGenerator::isZ).Field("laneWidth", &MapGenerator::laneWidth);
    b.Field("wallStep", &MapGenerator::wallStep).Field("roadPath", &MapGenerator::roadPath);
    b.Field("botTrack", &MapGenerator::botTrack);
}

// ---- Platform cubes ----

void CubeElement::RegisterNames() {
    Engine::RegisterEnumNames<SHAPE>(
        {{"BLOCK", SHAPE::BLOCK}, {"TURN_LEFT", SHAPE::TURN_LEFT}, {"TURN_RIGHT", SHAPE::TURN_RIGHT}});
}

// Tests block, then left turn, and falls back to the right turn without checking that it is
// active. The result can therefore be a hidden shape, or null when TURN_RIGHT is unset.
Engine::SceneObject* CubeElement::CurrentShape() const {
    if (BLOCK.Get() && BLOCK->IsActiveInHierarchy()) return BLOCK.Get();
    if (TURN_LEFT.Get() && TURN_LEFT->IsActiveInHierarchy()) return TURN_LEFT.Get();
    return TURN_RIGHT.Get();
}

Engine::Collider* CubeElement::currentCollider() const {
    Engine::SceneObject* s = CurrentShape();
    return s ? s->GetComponentInChildren<Engine::Collider>(true) : nullptr;
}

Engine::MeshRenderer* CubeElement::currentRenderer() const {
    Engine::SceneObject* s = CurrentShape();
    return s ? s->GetComponentInChildren<Engine::MeshRenderer>(true) : nullptr;
}

// Covers all three shapes, hidden ones included, so a shape chosen while the cube is still moving
// has its colliders in the same state.
void CubeElement::SetCollidersEnabled(bool enabled) {
    for (auto* s : {BLOCK.Get(), TURN_LEFT.Get(), TURN_RIGHT.Get()})
        if (s)
            for (Engine::Collider* c : s->GetComponentsInChildren<Engine::Collider>(true))
                c->SetEnabled(enabled);
}

// In a generated map the cube starts with no shape on show; CreateWorld picks one through
// activateElement after placing it. Colliders stay off until DOAnimIn has finished its move.
void CubeElement::OnCreate() {
    LevelItem::OnCreate();
    mapGenerator = Engine::Runtime::Current()->FindObjectOfType<MapGenerator>();
    if (MapGenerator* g = mapGenerator.Get(); g && g->isAutoGenerate) DODesactivateShapes();
    SetCollidersEnabled(false);
}

void CubeElement::activateElement(SHAPE s) {
    shape = s;
    // Hiding all three first means that at most one shape is on show afterwards, whatever was
    // active before.
    DODesactivateShapes();
    Engine::SceneObject* shown = s == SHAPE::BLOCK       ? BLOCK.Get()
                                 : s == SHAPE::TURN_LEFT ? TURN_LEFT.Get()
                                                         : TURN_RIGHT.Get();
    if (shown) shown->SetActive(true);
}

void CubeElement::DODesactivateShapes() {
    for (auto* s : {BLOCK.Get(), TURN_LEFT.Get(), TURN_RIGHT.Get()})
        if (s) s->SetActive(false);
}

// Drops the cube from decalY above onto the place it has when this is called, so its final
// position must be set first. With isScale on, isCompleted runs at the end of the scaling and
// again at the end of the move, and has to bear both calls.
void CubeElement::DOAnimIn(std::function<void()> isCompleted) {
    SetCollidersEnabled(false);
    Engine::Transform& t = GetTransform();
    if (isScale) {
        t.SetLocalScale(Vector3::Zero());
        Engine::Tweens::Scale(t, Vector3::One(), timeAnimCubeScale).OnComplete([isCompleted] {
            if (isCompleted) isCompleted();
        });
    }
    // The landing point is read before the lift: resting at 0 with decalY 10, the cube jumps to 10
    // and moves back to 0.
    Vector3 p = t.GetPosition();
    t.SetPosition(p + Vector3(0, decalY, 0));
    Engine::Handle<CubeElement> self = this;
    Engine::Tweens::Move(t, p, timeAnimCubePosition).OnComplete([self, isCompleted] {
        // Contacts begin only once the cube has landed. The handle covers a cube that is gone
        // before then.
        if (CubeElement* c = self.Get()) c->SetCollidersEnabled(true);
        if (isCompleted) isCompleted();
    });
}

// Takes the colliders off at once and sinks the cube by decalY. As in DOAnimIn, isScale makes
// isCompleted run once per tween.
void CubeElement::DOAnimOut(std::function<void()> isCompleted) {
    SetCollidersEnabled(false);
    Engine::Transform& t = GetTransform();
    if (isScale)
        Engine::Tweens::Scale(t, Vector3::Zero(), timeAnimCubeScale).OnComplete([isCompleted] {
            if (isCompleted) isCompleted();
        });
    Engine::Tweens::Move(t, t.GetPosition() - Vector3(0, decalY, 0), timeAnimCubePosition)
        .OnComplete([isCompleted] {
            if (isCompleted) isCompleted();
        });
}

// Waits, plays the exit and then destroys the object instead of hiding it, so a platform from the
// pool is not free for reuse afterwards. The wait is set to real time.
void CubeElement::DOAnimOut(float waitTime) {
    Engine::Handle<CubeElement> self = this;
    Engine::Tweens::DelayedCall(
        waitTime,
        [self] {
            CubeElement* c = self.Get();
            if (!c) return;
            // The exit may call back twice; after the first call has destroyed the object, the
            // handle lets the second do nothing.
            Engine::Handle<Engine::SceneObject> obj = &c->GetSceneObject();
            c->DOAnimOut([obj] {
                if (Engine::SceneObject* o = obj.Get()) Engine::Runtime::Current()->Destroy(o);
            });
        },
        this)
        .SetRealtime(true);
}

void CubeElement::Bind(Engine::ClassBuilder<CubeElement>& b) {
    b.Base<LevelItem>();
    b.Field("isRightCube", &CubeElement::isRightCube).Field("BLOCK", &CubeElement::BLOCK);
    b.Field("TURN_LEFT", &CubeElement::TURN_LEFT).Field("TURN_RIGHT", &CubeElement::TURN_RIGHT);
    b.Field("isScale", &CubeElement::isScale)
        .Field("timeAnimCubePosition", &CubeElement::timeAnimCubePosition);
    b.Field("timeAnimCubeScale", &CubeElement::timeAnimCubeScale).Field("decalY", &CubeElement::decalY);
    b.Field("shape", &CubeElement::shape);
}

// ---- Conveyor ----

Engine::SceneObject* RoadCubeGen::Spawn(const Engine::TemplateResource& tmpl) {
    int lane = Engine::Random::Range(-2, 3);
    Engine::Transform& t = GetTransform();
    Engine::SceneObject* copy =
        Engine::Runtime::Current()->Instantiate(tmpl, t.GetPosition(), t.GetRotation(), &t);
    // Lanes lie 5 units apart on the generator's own x axis, so lane -2 is at -10 and lane 1 at 5.
    if (copy) copy->GetTransform().SetLocalPosition(Vector3(5.0f * float(lane), 0, 0));
    return copy;
}

void RoadCubeGen::NewRoadCube() {
    if (!roadCube) return;
    Engine::SceneObject* copy = Spawn(*roadCube);
    if (!copy) return;
    int roll = Engine::Random::Range(0, 100);
    // Blocks are RED as long as currentBlock is below firstRED; after that a roll of 61 or more
    // gives RED and the rest give BLUE.
    if (roll > 60 || currentBlock < firstRED) {
        copy->SetName("RED");
        ShowChild(*copy, "CubeBlue", Vector3::Zero());
    } else {
        copy->SetName("BLUE");
        ShowChild(*copy, "CubeRed", Vector3::Zero());
    }
    // Reached only when a copy was made, so a failed spawn does not use up one of the first RED
    // blocks.
    ++currentBlock;
    listTFBlock.push_back(copy);
}

void RoadCubeGen::NewRail() {
    if (!Rail) return;
    if (Engine::SceneObject* copy = Spawn(*Rail)) {
        copy->SetName("RAIL");
        listTFRail.push_back(copy);
    }
}

// Shifts the listed objects along world z and destroys those that pass DESTROY_Z. Entries whose
// object is already gone stay in the list and are skipped.
void RoadCubeGen::Move(std::vector<Engine::Handle<Engine::SceneObject>>& list, float dz) {
    for (size_t i = 0; i < list.size();) {
        Engine::SceneObject* o = list[i].Get();
        if (!o) {
            ++i;
            continue;
        }
        Engine::Transform& t = o->GetTransform();
        Vector3 p = t.GetPosition() + Vector3(0, 0, dz);
        t.SetPosition(p);
        if (p.z < DESTROY_Z) {
            list.erase(list.begin() + long(i));
            Engine::Runtime::Current()->Destroy(o);
            // The index stays put, because erasing moved the next entry into this slot.
            continue;
        }
        ++i;
    }
}

void RoadCubeGen::FixedUpdateLevel(float dt) {
    currentBlockTime += dt;
    currentRailTime += dt;
    // The timer restarts from zero and drops the excess: with an interval of 1 and steps of 0.4 a
    // block comes every 1.2 seconds.
    if (currentBlockTime > timeGenarateBlock) {
        currentBlockTime = 0;
        NewRoadCube();
    }
    if (currentRailTime > timeGenarateRail) {
        currentRailTime = 0;
        NewRail();
    }
    // Moving comes after spawning, so a new object already takes its first step here. The minus
    // sign sends a positive moveSpeed towards DESTROY_Z.
    Move(listTFBlock, -moveSpeed * dt);
    Move(listTFRail, -moveSpeed * dt);
}

void RoadCubeGen::Bind(Engine::ClassBuilder<RoadCubeGen>& b) {
    b.Base<LevelItem>().Field("roadCube", &RoadCubeGen::roadCube).Field("Rail", &RoadCubeGen::Rail);
    b.Field("timeGenarateBlock", &RoadCubeGen::timeGenarateBlock)
        .Field("timeGenarateRail", &RoadCubeGen::timeGenarateRail);
    b.Field("moveSpeed", &RoadCubeGen::moveSpeed).Field("firstRED", &RoadCubeGen::firstRED);
}

} // namespace Surf
