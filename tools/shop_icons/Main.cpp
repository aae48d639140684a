// shop-icons: draws the shop's pictures from the catalogue: one icon per item, made from the item's own
// model where it has one (a skin is the whole figure, an outfit is worn by the first skin, a heel is its
// segment), a skateboard in the item's colours where it has none, and one icon per category from its start
// item. The pictures are committed; `ninja shop_icons` makes them again.
//
//   SDL_VIDEODRIVER=offscreen build/tools/shop_icons/shop-icons --content-dir content [--size 256]
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/render/Bounds.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/scene/SceneCamera.h"
#include "engine/scene/SceneRendering.h"
#include "game/GameTypes.h"
#include "game/ShopCatalogue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace Engine;

// Reads the shop catalogue, builds a small scene for each picture, renders it off screen and saves
// the result as a PNG. `main` sets up a hidden window, a runtime and a render system, then hands
// `IconMaker::Make` a builder function for each icon and banner. The builder fills an empty root
// object and may name the part to frame; `Draw` fits a camera to that part, renders and reads the
// pixels back. A shared pointer to the current render target links `main`, the render system and
// the maker, so changing it switches all three from icon size to banner size.
std::string ReadFile(const std::filesystem::path& path) {
    // A file that cannot be opened gives an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Searches depth first: each child is tested, then everything below it, before its next sibling.
// The first match wins, `t` itself is not tested, and null means that no such name exists.
Transform* FindDeep(Transform& t, std::string_view name) {
    for (int i = 0; i < t.GetChildCount(); ++i) {
        Transform* c = t.GetChild(i);
        if (c->GetSceneObject().GetName() == name) return c;
        if (Transform* f = FindDeep(*c, name)) return f;
    }
    return nullptr;
}

// Colours of a model-less skateboard: deck and wheels, by a word of the item's look.
struct BoardLook {
    // Looked for anywhere inside the item's name, with case mattering.
    const char* word;
    Color deck, stripe, wheels;
};
// The first entry also serves as the look of a board whose name holds none of these words, so its
// place matters.
constexpr BoardLook BOARDS[] = {
    {"candy", {1, 0.55f, 0.78f}, {1, 1, 1}, {0.55f, 0.9f, 1}},
    {"chrome", {0.78f, 0.8f, 0.86f}, {0.45f, 0.48f, 0.55f}, {0.25f, 0.25f, 0.3f}},
    {"galaxy", {0.33f, 0.2f, 0.62f}, {0.95f, 0.7f, 1}, {0.15f, 0.1f, 0.3f}},
    {"gold", {1, 0.8f, 0.25f}, {1, 0.95f, 0.6f}, {0.6f, 0.4f, 0.1f}},
    {"ice", {0.7f, 0.92f, 1}, {1, 1, 1}, {0.35f, 0.6f, 0.9f}},
    {"lava", {0.95f, 0.3f, 0.1f}, {1, 0.75f, 0.2f}, {0.25f, 0.1f, 0.08f}},
    {"pixel", {0.3f, 0.85f, 0.45f}, {0.1f, 0.35f, 0.9f}, {0.1f, 0.1f, 0.1f}},
    {"thunder", {0.2f, 0.22f, 0.35f}, {1, 0.9f, 0.2f}, {1, 0.9f, 0.2f}},
    {"watermelon", {0.35f, 0.75f, 0.3f}, {1, 0.35f, 0.45f}, {0.1f, 0.1f, 0.1f}},
    {"wooden", {0.72f, 0.5f, 0.3f}, {0.5f, 0.32f, 0.18f}, {0.95f, 0.9f, 0.8f}},
};

// Keeps references only: the runtime, the renderer and the caller's target pointer must outlive
// it. `focusMeshes` and `keepTop` are settings for one picture that `Draw` resets as it uses them,
// while `backdrop` stays until it is changed.
class IconMaker {
public:
    IconMaker(Runtime& rt, Renderer& renderer, RenderTarget*& target)
        : rt(rt), renderer(renderer), target(target) {}

    // Draws what `build` puts in a fresh scene and writes it to `path`; false when nothing was drawn.
    template <class F> bool Make(const std::string& path, F&& build) {
        Scene* scene = rt.CreateScene("Icon");
        rt.SetActiveScene(scene);
        SceneObject* root = rt.CreateObject("Subject");
        // The builder returns the part to frame, or null to frame everything under the root.
        Transform* focus = build(*root);
        if (!focus) focus = &root->GetTransform();
        bool ok = Draw(*root, *focus, path);
        // Runs whether or not the drawing worked. The camera and the light are children of the
        // root as well, so they go with it and cannot show up in the next picture.
        rt.DestroyImmediate(root);
        rt.UnloadSceneAsync(scene);
        rt.Frame(0);
        return ok;
    }

    // Puts an instance of the template under `parent`. Returns null when the template cannot be
    // loaded, which callers have to test for.
    SceneObject* Model(const std::string& path, Transform& parent) {
        auto tmpl = rt.GetResources().LoadTemplate(path);
        return tmpl ? rt.Instantiate(*tmpl, &parent) : nullptr;
    }

    // An outfit worn by the first skin: its parts move to the body's bones; the outfit is the focus.
    Transform* Dressed(const std::string& outfit, SceneObject& root) {
        SceneObject* body = Model("Heel/Models/Skins/Skin01", root.GetTransform());
        SceneObject* o = body ? Model(outfit, body->GetTransform()) : nullptr;
        // Null makes `Make` fall back to the root: if the body loaded but the outfit did not, the
        // picture shows the bare body.
        if (!o) return nullptr;
        // Framed on the outfit's own pieces, taken before they move onto the body.
        o->GetComponentsInChildren<MeshRenderer>(focusMeshes);
        for (const char* part : {"ChestPart", "HipsPart"}) {
            Transform* p = o->GetTransform().Find(part);
            // The first letter picks the bone: "ChestPart" goes to "Chest" and "HipsPart" to
            // "Hips". A part or bone that is not found is left where it is.
            Transform* bone = FindDeep(body->GetTransform(), part[0] == 'C' ? "Chest" : "Hips");
            if (p && bone) p->SetParent(bone, false);
        }
        return &o->GetTransform();
    }

    void Board(const std::string& name, SceneObject& root) {
        // Starts from the first look and lets each match replace it, so when a name holds several
        // of the words the last in the table wins.
        BoardLook look = BOARDS[0];
        for (const BoardLook& b : BOARDS)
            if (name.find(b.word) != std::string::npos) look = b;
        // One white material serves all the parts; each renderer brings its own colour.
        auto material = rt.GetResources().Load<MaterialAsset>("Materials/Heel/Paint/White");
        // Boxes use `size` and pass 0 for radius and height, while cylinders do the reverse and
        // pass an empty size.
        auto part = [&](Vector3 at, MeshShape shape, Vector3 size, float radius, float height, Color c,
                        Vector3 euler = {}) {
            SceneObject* o = rt.CreateObject("Part", &root.GetTransform());
            o->GetTransform().SetLocalPosition(at);
            o->GetTransform().SetLocalEulerAngles(euler);
            auto* r = o->AddComponent<MeshRenderer>();
            r->shape = shape, r->size = size, r->radius = radius, r->height = height, r->segments = 20;
            r->cornerRadius = 0.05f, r->material = material, r->hasColor = true, r->color = c;
        };
        // The board lies along z. With sizes taken as full edges, the deck's top is at 0.12 + 0.02
        // = 0.14 and the stripe spans 0.139 to 0.151, so it overlaps the deck slightly and leaves
        // no gap.
        part({0, 0.12f, 0}, MeshShape::ROUNDED_BOX, {0.28f, 0.04f, 0.9f}, 0, 0, look.deck);
        part({0, 0.145f, 0}, MeshShape::ROUNDED_BOX, {0.1f, 0.012f, 0.7f}, 0, 0, look.stripe);
        // Four wheels, one near each corner. The turn of 90 degrees about z lays an upright
        // cylinder on its side, across the board.
        for (float z : {-0.3f, 0.3f})
            for (float x : {-0.13f, 0.13f})
                part({x, 0.05f, z}, MeshShape::CYLINDER, {}, 0.05f, 0.05f, look.wheels, {0, 0, 90});
    }

public:
    // Meshes to frame instead of the focus's (set by a builder).
    std::vector<MeshRenderer*> focusMeshes;
    // Share of the framed height kept from the top (a skin shows her head and body, not her feet).
    float keepTop = 1;
    // Behind the subject: see-through for icons, a colour for banners.
    Color backdrop{1, 1, 1, 0};

    // Heel segments stacked under each of the model's heel mounts, the model raised by the stack.
    void OnHeels(SceneObject& model, const std::string& heel, int count, float segment = 0.25f) {
        // A model without one of the mounts is simply left without a shoe and heel on that side.
        for (const char* mountName : {"LeftHeelMount", "RightHeelMount"}) {
            Transform* mount = FindDeep(model.GetTransform(), mountName);
            if (!mount) continue;
            Model("Heel/Models/Shoes/Shoe01", *mount);
            // Segments hang downwards from the mount: with four of 0.25 they sit at 0, -0.25, -0.5
            // and -0.75.
            for (int k = 0; k < count; ++k)
                if (SceneObject* h = Model(heel, *mount))
                    h->GetTransform().SetLocalPosition({0, -segment * float(k), 0});
        }
        // Raised by the full stack, 4 * 0.25 = 1 in that case, so the added heels do not push the
        // figure's base below its former level.
        Vector3 p = model.GetTransform().GetLocalPosition();
        model.GetTransform().SetLocalPosition({p.x, p.y + segment * float(count), p.z});
    }
    // A rounded cube of a colour.
    void Cube(SceneObject& root, Vector3 at, float size, Color c) {
        SceneObject* o = rt.CreateObject("Cube", &root.GetTransform());
        o->GetTransform().SetLocalPosition(at);
        auto* r = o->AddComponent<MeshRenderer>();
        // The rounding grows with the cube: an edge of 0.5 gets a corner radius of 0.075.
        r->shape = MeshShape::ROUNDED_BOX, r->size = Vector3::One() * size, r->cornerRadius = size * 0.15f;
        r->material = rt.GetResources().Load<MaterialAsset>("Materials/Heel/Paint/White");
        r->hasColor = true, r->color = c;
    }

private:
    // A three-quarter view from the front, orthographic, framing the focus's meshes with a margin.
    bool Draw(SceneObject& root, Transform& focus, const std::string& path) {
        // Taken over and cleared at once, so that one picture's choice does not reach the next.
        // The pointers are not owned and would dangle once `Make` destroys the root.
        std::vector<MeshRenderer*> meshes = focusMeshes;
        focusMeshes.clear();
        // The choice goes from the builder's list to the focus's meshes and then to the whole
        // root. With no mesh at all nothing is drawn and the caller gets false.
        if (meshes.empty()) focus.GetSceneObject().GetComponentsInChildren<MeshRenderer>(meshes);
        if (meshes.empty()) root.GetComponentsInChildren<MeshRenderer>(meshes);
        if (meshes.empty()) return false;
        // Grows from the first mesh's box and not from an empty one, which would pull the origin
        // into the frame.
        Bounds b = meshes[0]->GetBounds();
        for (MeshRenderer* m : meshes) {
            Bounds mb = m->GetBounds();
            b.Encapsulate(mb.Min());
            b.Encapsulate(mb.Max());
        }
        if (keepTop < 1) {
            Vector3 max = b.Max(), min = b.Min();
            // Moves only the lower edge up. For a figure from 0 to 1.8 and a share of 0.62, the
            // new lower edge is 1.8 - 1.116 = 0.684. The share then returns to 1, so it holds for
            // one picture.
            min.y = max.y - (max.y - min.y) * keepTop;
            b = Bounds::FromMinMax(min, max);
            keepTop = 1;
        }
        SceneObject* cam = rt.CreateObject("Camera", &root.GetTransform());
        Vector3 dir = Vector3(0.45f, 0.3f, 1.0f).Normalized();
        float reach = b.extents.Magnitude();
        // `reach` is half the box's diagonal, so the camera stands outside the box at any size.
        // With a reach of 1 it is 6 away, the box lies between 5 and 7, and the far plane at 20
        // leaves room behind it.
        cam->GetTransform().SetPosition(b.center + dir * (reach * 4 + 2));
        cam->GetTransform().LookAt(b.center);
        auto* camera = cam->AddComponent<SceneCamera>();
        camera->orthographic = true;
        camera->clearColor = backdrop;
        camera->nearClip = 0.01f;
        camera->farClip = reach * 10 + 10;
        // Half height that holds the box's projection.
        float half = 0;
        // Taken from the current target, so icons and banners are both fitted to their own shape.
        float aspect = float(target->Width()) / float(target->Height());
        // The three low bits of `i` choose the sign on each axis and so visit all eight corners: 5
        // gives +x, -y, +z.
        for (int i = 0; i < 8; ++i) {
            Vector3 corner =
                b.center + Vector3(i & 1 ? b.extents.x : -b.extents.x, i & 2 ? b.extents.y : -b.extents.y,
                                   i & 4 ? b.extents.z : -b.extents.z);
            Vector3 local = cam->GetTransform().InverseTransformPoint(corner);
            // The half width of the view is its half height times the aspect, so x is divided by
            // the aspect before comparing. In a 16:9 banner a corner at x 1.6 and y 0.8 needs 0.9
            // for its width, and that wins over 0.8.
            half = std::max({half, std::abs(local.x) / aspect, std::abs(local.y)});
        }
        // The factor adds the margin: a needed half height of 0.9 becomes 1.08.
        camera->orthographicSize = half * 1.2f;
        SceneObject* sun = rt.CreateObject("Sun", &root.GetTransform());
        sun->GetTransform().SetEulerAngles({40, 200, 0});
        auto* light = sun->AddComponent<SceneLight>();
        light->intensity = 0.9f;
        light->ambientSky = Color(0.82f, 0.8f, 0.88f);
        light->ambientGround = Color(0.6f, 0.55f, 0.58f);
        // The order matters: the scene runs one frame of zero time, is rendered into the current
        // target, and only then are the pixels read back from it.
        rt.Frame(0);
        if (auto* rs = rt.GetSystem<RenderSystem>()) rs->Render();
        Image image = renderer.ReadPixels(target->Frame());
        // The folder is made first so that a fresh content tree works too. A PNG that cannot be
        // saved also counts as a failure.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        if (!image.SavePng(path)) return false;
        std::printf("%s\n", path.c_str());
        return true;
    }

    Runtime& rt;
    Renderer& renderer;
    RenderTarget*& target; // the picture being drawn (icons and banners differ in size)
};

} // namespace

int main(int argc, char** argv) {
    // The last argument of 0 keeps a value the caller has already set. This has to come before the
    // window is created.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string content = "content";
    int size = 256;
    // Arguments are read in pairs of flag and value. Unknown pairs are skipped, and so is a last
    // flag without a value.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--content-dir")
            content = argv[i + 1];
        else if (a == "--size")
            size = std::atoi(argv[i + 1]);
    }
    WindowSettings settings;
    settings.width = size, settings.height = size, settings.hidden = true, settings.vsync = false;
    // The window supplies the OpenGL context, so it comes before the render target and the
    // renderer. Being declared first, it is also destroyed after them.
    auto window = Window::Create(settings);
    if (!window) {
        std::fprintf(stderr, "shop-icons: no OpenGL 3.3 context\n");
        return 1;
    }
    auto target = RenderTarget::Create(size, size);
    auto renderer = Renderer::Create();
    if (!target || !renderer) return 1;
    // Kept because `renderer` is empty after it is moved into the render system below, while the
    // maker still needs access to it.
    Renderer* gfx = renderer.get();
    RuntimeConfig config;
    config.contentDir = content;
    config.headless = false;
    {
        // The inner block ends the runtime before the target and the window are destroyed.
        Runtime rt(config);
        rt.SetScreenSize({float(size), float(size)});
        RegisterGameTypes(rt.GetRegistry());
        auto* rs = rt.AddSystem(std::make_unique<RenderSystem>());
        // The render system's callback captures this variable by reference and the maker holds a
        // reference to it too, so assigning it redirects both drawing and reading back.
        RenderTarget* current = target.get();
        rs->AttachRenderer(std::move(renderer), [&current] { return current->Frame(); });
        namespace fs = std::filesystem;
        GeneralGame::ShopCatalogue catalogue;
        catalogue.Build(ReadFile(fs::path(content) / "Data/shop_categories.txt"),
                        ReadFile(fs::path(content) / "Data/shop_items.txt"));
        IconMaker maker(rt, *gfx, current);
        int failures = 0;
        // Draws one item into `path`. It is shared by the item icons and the category icons, which
        // differ only in where the picture goes. A failure is reported and counted, and the
        // remaining pictures are still made.
        auto iconFor = [&](const GeneralGame::ShopItemData& item, const std::string& path) {
            const std::string& category = item.category->name;
            bool ok = maker.Make(path, [&](SceneObject& root) -> Transform* {
                if (category == "outfit") return maker.Dressed(item.assetPath, root);
                // Skateboards are built from plain shapes, and so is any other item, outfits
                // aside, whose template does not load. The null returned here frames the whole
                // board.
                if (category == "skate" || !rt.GetResources().LoadTemplate(item.assetPath)) {
                    maker.Board(item.name, root);
                    return nullptr;
                }
                if (category == "skin") maker.keepTop = 0.62f;
                SceneObject* m = maker.Model(item.assetPath, root.GetTransform());
                return m ? &m->GetTransform() : nullptr;
            });
            if (!ok) {
                std::fprintf(stderr, "shop-icons: nothing drawn for %s\n", item.name.c_str());
                ++failures;
            }
        };
        // Items without an icon path are passed over.
        for (const GeneralGame::ShopItemData* item : catalogue.Items())
            if (!item->iconPath.empty())
                iconFor(*item, (fs::path(content) / (item->iconPath + ".png")).string());
        for (const GeneralGame::ShopCategoryData* category : catalogue.Categories()) {
            // A category shows its start item, drawn again into the category's own file; without
            // such an item it gets no icon.
            const GeneralGame::ShopItemData* start = catalogue.FindStartShopItem(category->name);
            if (start && !category->iconPath.empty())
                iconFor(*start, (fs::path(content) / (category->iconPath + ".png")).string());
        }
        // Mode banners: the runner on her heels, the surfer on her cubes.
        auto bannerTarget = RenderTarget::Create(size * 2, size * 9 / 8);
        // Banners are twice as wide as an icon and 9/8 as high, which is 16:9: a size of 256 gives
        // 512 by 288.
        if (bannerTarget) {
            current = bannerTarget.get();
            maker.backdrop = Color(1, 0.72f, 0.85f, 1);
            bool heels =
                maker.Make((fs::path(content) / "UI/Banners/heels.png").string(), [&](SceneObject& root) {
                    SceneObject* her = maker.Model("Heel/Models/Skins/Skin02", root.GetTransform());
                    if (her) maker.OnHeels(*her, "Heel/Models/Heels/Heel02", 4);
                    for (float x : {-1.3f, 1.3f})
                        for (float y : {0.6f, 1.6f})
                            if (SceneObject* g = maker.Model("Heel/Models/Props/Gem", root.GetTransform()))
                                g->GetTransform().SetLocalPosition({x, y, 0});
                    // No focus is named, so the gems at both sides are framed together with the
                    // figure.
                    return nullptr;
                });
            maker.backdrop = Color(0.55f, 0.84f, 1, 1);
            bool surf =
                maker.Make((fs::path(content) / "UI/Banners/surf.png").string(), [&](SceneObject& root) {
                    const Color colours[] = {{1, 0.35f, 0.45f},
                                             {1, 0.6f, 0.2f},
                                             {1, 0.85f, 0.25f},
                                             {0.3f, 0.85f, 0.45f},
                                             {0.35f, 0.6f, 1}};
                    // Centres run from 0.25 to 2.25 in steps of one edge, so the five cubes touch
                    // and the tower's top is at 2.5, the height at which the figure is placed
                    // below.
                    for (int i = 0; i < 5; ++i)
                        maker.Cube(root, {0, 0.25f + 0.5f * float(i), 0}, 0.5f, colours[i]);
                    // The remainder picks the side, -1.6 or 1.6, and the quotient the row, 0.2 or
                    // 1.1 high. For `i` = 3 that is x 1.6 and y 1.1 in `colours[1]`; the index
                    // runs from 4 down to 1 and stays inside the table.
                    for (int i = 0; i < 4; ++i)
                        maker.Cube(root, {-1.6f + (i % 2) * 3.2f, 0.2f + 0.9f * float(i / 2), 0.3f}, 0.4f,
                                   colours[4 - i]);
                    if (SceneObject* her = maker.Model("Heel/Models/Skins/Skin04", root.GetTransform()))
                        her->GetTransform().SetLocalPosition({0, 2.5f, 0});
                    return nullptr;
                });
            if (!heels || !surf) ++failures;
            // Points back to the icon target because the banner target is destroyed before the
            // runtime, whose callback still reads this pointer.
            current = target.get();
        }
        // Done while the window's OpenGL context still exists.
        rs->ReleaseGpu();
        return failures == 0 ? 0 : 1;
    }
}
