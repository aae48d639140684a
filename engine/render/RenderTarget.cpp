// Offscreen framebuffers.
#include "engine/render/RenderTarget.h"

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"

namespace Engine {

// Builds an offscreen framebuffer with a colour texture and a combined depth and stencil
// renderbuffer, and frees them with the object. Create() needs a current GL context and returns
// null for a bad size or an incomplete framebuffer. The object owns each GL name as soon as it is
// generated, so the failure return cleans up through the destructor. Framebuffer 0 is left bound
// afterwards, whatever was bound before.
std::unique_ptr<RenderTarget> RenderTarget::Create(int width, int height) {
    if (width <= 0 || height <= 0) {
        Log::Error("Render target of ", width, "x", height, " pixels is not possible");
        return nullptr;
    }
    std::unique_ptr<RenderTarget> t(new RenderTarget());
    t->width = width;
    t->height = height;
    t->context = Gl::ContextGeneration();
    Gl::GenFramebuffers(1, &t->framebuffer);
    Gl::BindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
    Gl::GenTextures(1, &t->colorTexture);
    Gl::BindTexture(GL_TEXTURE_2D, t->colorTexture);
    Gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and only level 0 exists here.
    Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    Gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->colorTexture, 0);
    Gl::GenRenderbuffers(1, &t->depthBuffer);
    Gl::BindRenderbuffer(GL_RENDERBUFFER, t->depthBuffer);
    Gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    Gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t->depthBuffer);
    // Queried before unbinding, because it reports on the framebuffer currently bound.
    GLenum status = Gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
    Gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::Error("Render target of ", width, "x", height, " is incomplete (status 0x", std::hex, status,
                   ")");
        return nullptr;
    }
    return t;
}

RenderTarget::~RenderTarget() {
    // Names from a dead context may belong to other objects in the new one, so they must not be
    // deleted there.
    if (!Gl::IsAlive(context)) return;
    Gl::DeleteFramebuffers(1, &framebuffer);
    Gl::DeleteTextures(1, &colorTexture);
    Gl::DeleteRenderbuffers(1, &depthBuffer);
}

} // namespace Engine
