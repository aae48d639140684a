// art-preview: opens a content scene with the game's types registered, runs a few frames and writes a PNG.
// Used to look at models, materials and animation poses without booting the game.
//
//   SDL_VIDEODRIVER=offscreen build/tools/preview/art-preview --frames 20 --screenshot out.png ArtPreview
#include "engine/anim/Animator.h"
#include "engine/app/Application.h"
#include "engine/app/WindowDisplay.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneRendering.h"
#include "game/GameTypes.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Holds the animator below it in one pose: sets the parameters, lets the transitions run, jumps to `time`
// seconds into the state reached and freezes there. Preview scenes only.
class PreviewPose : public Engine::Component {
public:
    int moveType = 0;
    int jumpType = 0;
    bool isJumping = false;
    bool isSwinging = false;
    std::string trigger; // fired once before the transitions run
    std::string state;   // played directly when set, instead of going through the transitions
    float time = 0;

    void Update() override {
        if (done) return;
        auto* animator = GetComponentInChildren<Engine::Animator>();
        if (!animator) return;
        if (++frames < 2) return; // let the animator take up its controller and default state first
        animator->SetInteger("MoveType", moveType);
        animator->SetInteger("JumpType", jumpType);
        animator->SetBool("IsJumping", isJumping);
        animator->SetBool("IsSwinging", isSwinging);
        if (!trigger.empty()) animator->SetTrigger(trigger);
        if (!state.empty()) animator->Play(state);
        // Each update runs at most one transition; a few zero-time updates reach chained states.
        float keepSpeed = animator->speed;
        animator->speed = 0;
        for (int i = 0; i < 4; ++i)
            animator->Update();
        animator->Advance(time);
        animator->Update();
        animator->speed = 0;
        (void)keepSpeed;
        done = true;
    }

    static void Bind(Engine::ClassBuilder<PreviewPose>& b) {
        b.Field("moveType", &PreviewPose::moveType).Field("jumpType", &PreviewPose::jumpType);
        b.Field("isJumping", &PreviewPose::isJumping).Field("isSwinging", &PreviewPose::isSwinging);
        b.Field("trigger", &PreviewPose::trigger).Field("state", &PreviewPose::state);
        b.Field("time", &PreviewPose::time);
    }

private:
    int frames = 0;
    bool done = false;
};

// Dresses the model below it the way the runner does: the outfit's "ChestPart" and "HipsPart" go under the
// matching bones, a shoe under each heel mount, and `heelCount` heel segments stacked below each mount; the
// model is raised by the stack's height. Preview scenes only.
class PreviewDress : public Engine::Component {
public:
    std::string outfit;
    std::string shoe;
    std::string heel;
    int heelCount = 0;
    float segmentHeight = 0.25f;

    void OnStart() override {
        Engine::Runtime* rt = Engine::Runtime::Current();
        if (!rt || GetTransform().GetChildCount() == 0) return;
        Engine::Transform* model = GetTransform().GetChild(0);
        auto& res = rt->GetResources();
        if (!outfit.empty()) {
            if (auto tmpl = res.LoadTemplate(outfit)) {
                Engine::SceneObject* o = rt->Instantiate(*tmpl, model);
                for (const char* part : {"ChestPart", "HipsPart"}) {
                    Engine::Transform* p = o ? o->GetTransform().Find(part) : nullptr;
                    Engine::Transform* bone = FindDeep(*model, part[0] == 'C' ? "Chest" : "Hips");
                    if (p && bone) p->SetParent(bone, false);
                }
            }
        }
        for (const char* mountName : {"LeftHeelMount", "RightHeelMount"}) {
            Engine::Transform* mount = FindDeep(*model, mountName);
            if (!mount) continue;
            if (!shoe.empty())
                if (auto tmpl = res.LoadTemplate(shoe)) rt->Instantiate(*tmpl, mount);
            if (!heel.empty())
                if (auto tmpl = res.LoadTemplate(heel))
                    for (int k = 0; k < heelCount; ++k)
                        if (Engine::SceneObject* s = rt->Instantiate(*tmpl, mount))
                            s->GetTransform().SetLocalPosition({0, -segmentHeight * float(k), 0});
        }
        Engine::Vector3 p = model->GetLocalPosition();
        model->SetLocalPosition({p.x, p.y + segmentHeight * float(heelCount), p.z});
    }

    static void Bind(Engine::ClassBuilder<PreviewDress>& b) {
        b.Field("outfit", &PreviewDress::outfit).Field("shoe", &PreviewDress::shoe);
        b.Field("heel", &PreviewDress::heel).Field("heelCount", &PreviewDress::heelCount);
        b.Field("segmentHeight", &PreviewDress::segmentHeight);
    }

private:
    static Engine::Transform* FindDeep(Engine::Transform& t, std::string_view name) {
        for (int i = 0; i < t.GetChildCount(); ++i) {
            Engine::Transform* c = t.GetChild(i);
            if (c->GetSceneObject().GetName() == name) return c;
            if (Engine::Transform* f = FindDeep(*c, name)) return f;
        }
        return nullptr;
    }
};

} // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine::LaunchOptions options;
    std::string error;
    bool parsed = Engine::LaunchOptions::Parse(argc, argv, options, error, {}, "SCENE");
    if (parsed && options.help) {
        std::fputs(Engine::LaunchOptions::Usage("art-preview", {}, "SCENE").c_str(), stdout);
        return 0;
    }
    if (!parsed || options.positional.size() != 1) {
        std::fprintf(stderr, "art-preview: %s\n%s", !parsed ? error.c_str() : "give exactly one scene",
                     Engine::LaunchOptions::Usage("art-preview", {}, "SCENE").c_str());
        return 2;
    }
    if (!options.frames) options.frames = 10;
    if (options.contentDir.empty()) options.contentDir = Engine::Application::DefaultContentDir(argv[0]);
    Engine::Application app(options);
    Engine::Runtime& runtime = app.GetRuntime();
    RegisterGameTypes(runtime.GetRegistry());
    runtime.GetRegistry().RegisterComponent<PreviewPose>("Preview.PreviewPose");
    runtime.GetRegistry().RegisterComponent<PreviewDress>("Preview.PreviewDress");
    runtime.AddSystem(std::make_unique<Engine::RenderSystem>());
    auto display = Engine::WindowDisplay::Create(runtime, true);
    if (!display) {
        Engine::Log::Error("No window could be opened for the preview");
        return 1;
    }
    app.SetDisplay(std::move(display));
    return app.Run(options.positional.front());
}
