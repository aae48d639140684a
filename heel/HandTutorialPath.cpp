/*
 * Plays a looping hand animation as a small state machine. SetState does a state's entry work and
 * notes where the next fade starts, ends and leads; Update then advances the timer or the path and
 * requests the following state. The cycle runs FADE_IN, PLAYING, FADE_OUT, WAIT and back to
 * FADE_IN until HIDE is set. One ticker serves both the fades and the wait. Path points, base
 * scale and colour are captured once in OnCreate, before the first pass needs them.
 */
#include "heel/HandTutorialPath.h"

#include "engine/core/Time.h"
#include "engine/scene/SceneRendering.h"

#include <algorithm>

// Falls back to this component's own transform when the display object is gone.
Engine::Transform& HandTutorialPath::Hand() {
    Engine::SceneObject* d = displayTransform.Get();
    return d ? d->GetTransform() : GetTransform();
}

void HandTutorialPath::OnCreate() {
    if (!displayTransform) displayTransform = &GetSceneObject();
    // Colour and scale are read before the first fade, since ApplyFade overwrites both on the live
    // object.
    if (Engine::MeshRenderer* r = handDisplay.Get()) displayColor = r->GetMaterial().MainColor();
    baseLocalScale = Hand().GetLocalScale();
    SetState(STATE::HIDE);
    points.clear();
    // The children's positions are local to pointsRoot, yet the hand takes them as its own local
    // position, so the two must share a frame. They are copied here; moving a child later does not
    // change the path.
    if (Engine::SceneObject* root = pointsRoot.Get())
        for (auto& child : root->GetChildren()) points.push_back(child->GetTransform().GetLocalPosition());
    pointCount = int(points.size());
}

void HandTutorialPath::SetState(STATE s) {
    if (s == state) return;
    if (s == STATE::SHOW) s = STATE::FADE_IN;  // every showing starts a new pass
    // A SHOW during FADE_IN now equals the current state and is dropped, so the fade is not
    // restarted; during PLAYING it starts the pass over.
    if (s == state) return;
    state = s;
    switch (s) {
    case STATE::HIDE:
        if (Engine::SceneObject* d = displayTransform.Get()) d->SetActive(false);
        break;
    case STATE::FADE_IN:
        // Without points the hand is not activated, so a hidden one stays hidden.
        if (points.empty()) break;
        Hand().SetLocalPosition(points[0]);
        if (Engine::SceneObject* d = displayTransform.Get(); d && !d->GetActiveSelf()) d->SetActive(true);
        if (Engine::MeshRenderer* r = handDisplay.Get()) r->GetMaterial().SetMainColor(displayColor.WithAlpha(0));
        ticker = 0;
        nextState = STATE::PLAYING;
        startScale = scale;
        nextScale = 1;
        startAlpha = 0;
        nextAlpha = 1;
        break;
    case STATE::FADE_OUT:
        ticker = 0;
        nextState = STATE::WAIT;
        startAlpha = 1;
        nextAlpha = 0;
        startScale = 1;
        nextScale = scale;
        break;
    case STATE::PLAYING:
        currentIndex = 0;
        speed = baseSpeed;
        deltaTicker = segmentTicker = delta = oldDelta = 0;
        // With fewer than two points there is no segment to glide along, and the hand goes
        // straight on to fading out.
        if (!NextSegment()) SetState(STATE::FADE_OUT);
        break;
    case STATE::WAIT: ticker = 0; break;
    default: break;
    }
}

bool HandTutorialPath::NextSegment() {
    if (pointCount < 2) return false;
    // Three points give segments 0-1 and 1-2; the third call runs past the end and returns false.
    currentIndex += 1;
    if (currentIndex >= pointCount) return false;
    startPos = points[size_t(currentIndex - 1)];
    nextPos = points[size_t(currentIndex)];
    float length = Engine::Vector3::Distance(startPos, nextPos);
    // Dividing by the length makes long segments take longer; a zero length skips the division.
    speed = length > 0 ? baseSpeed / length : baseSpeed;
    return true;
}

Engine::Vector3 HandTutorialPath::NextPosition(float dt, Engine::Vector3 current) {
    if (points.empty()) return current;
    if (points.size() == 1) return points[0];
    if (deltaTicker >= 1) return current;
    deltaTicker += speed * dt;
    delta = deltaTicker;
    // Progress is scaled by the point count: a segment of length 2 at baseSpeed 1 has speed 0.5,
    // and with 4 points segmentTicker gains 2 per second, so the segment takes half a second.
    segmentTicker += (delta - oldDelta) * float(pointCount);
    oldDelta = delta;
    if (segmentTicker < 0) segmentTicker = 0;
    // The overrun carries into the next segment, so a long frame may pass several points. Past the
    // last one the unmoved position is returned.
    while (segmentTicker >= 1) {
        if (!NextSegment()) return current;
        segmentTicker -= 1;
    }
    if (deltaTicker >= 1) deltaTicker -= 1;
    float t = segmentTicker;
    return {Ease(startPos.x, nextPos.x, t), Ease(startPos.y, nextPos.y, t), Ease(startPos.z, nextPos.z, t)};
}

// Takes k from 0 to 1. With scale 2, a fade-in halfway through (k 0.5) eases 2 towards 1 and gives
// 1.25 times the base scale.
void HandTutorialPath::ApplyFade(float k) {
    if (Engine::MeshRenderer* r = handDisplay.Get())
        r->GetMaterial().SetMainColor(displayColor.WithAlpha(Ease(startAlpha, nextAlpha, k)));
    Hand().SetLocalScale(baseLocalScale * Ease(startScale, nextScale, k));
}

void HandTutorialPath::Update() {
    float dt = Engine::Time::DeltaTime();
    switch (state) {
    case STATE::FADE_IN:
    case STATE::FADE_OUT: {
        if (ticker >= FADE_TIMER) break;
        bool done = ticker + dt >= FADE_TIMER;
        // Clamping makes the last step land on k = 1, so alpha and scale end exactly on their
        // targets: 0.2 + 0.1 counts as 0.25.
        float t = std::min(ticker + dt, FADE_TIMER);
        ticker = t;
        ApplyFade(t / FADE_TIMER);
        if (done) SetState(nextState);
        break;
    }
    case STATE::WAIT:
        if (ticker <= waitTime) {
            ticker += dt;
            if (ticker > waitTime) SetState(STATE::FADE_IN);
        }
        break;
    case STATE::PLAYING: {
        Engine::Vector3 current = Hand().GetLocalPosition();
        Engine::Vector3 next = NextPosition(dt, current);
        // An unmoved hand is how NextPosition reports the end of the path.
        if (next == current) SetState(STATE::FADE_OUT);
        else Hand().SetLocalPosition(next);
        break;
    }
    default: break;
    }
}

void HandTutorialPath::Bind(Engine::ClassBuilder<HandTutorialPath>& b) {
    b.Field("displayTransform", &HandTutorialPath::displayTransform).Field("handDisplay", &HandTutorialPath::handDisplay);
    b.Field("pointsRoot", &HandTutorialPath::pointsRoot).Field("waitTime", &HandTutorialPath::waitTime);
    b.Field("baseSpeed", &HandTutorialPath::baseSpeed).Field("scale", &HandTutorialPath::scale);
    b.Method("TriggerTutorial", &HandTutorialPath::TriggerTutorial).Method("Dismiss", &HandTutorialPath::Dismiss);
}

void HandTutorialPath::RegisterNames() {
    Engine::RegisterEnumNames<STATE>({{"NONE", STATE::NONE},
                                      {"HIDE", STATE::HIDE},
                                      {"SHOW", STATE::SHOW},
                                      {"FADE_IN", STATE::FADE_IN},
                                      {"FADE_OUT", STATE::FADE_OUT},
                                      {"PLAYING", STATE::PLAYING},
                                      {"WAIT", STATE::WAIT}});
}
