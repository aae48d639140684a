// Texture resource and its uploads.
#include "engine/render/Texture.h"

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"
#include "engine/render/GpuResources.h"

namespace Engine {

namespace RenderDetail {
TextureGpu::~TextureGpu() {
    // A texture name means something only in the context that made it. Once that context is gone
    // the number may belong to another texture in a newer context, so it is left alone.
    if (Gl::IsAlive(context)) Gl::DeleteTextures(1, &id);
}
} // namespace RenderDetail

Texture::Texture(Image image_, std::string name_) : name(std::move(name_)), image(std::move(image_)) {
    // The pixel buffer must hold four bytes per pixel, so a 2x2 image needs exactly 16. Widening
    // to size_t before multiplying keeps large sizes from overflowing int.
    if (image.Empty() || image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
        Log::Error("Texture '", name, "' has no valid pixels; using the magenta fallback");
        image = Image(2, 2, 255, 0, 255, 255);
        fallback = true;
    }
}

// Defined here because the header only forward-declares TextureGpu, and the unique_ptr needs the
// full type to delete it.
Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, const uint8_t* rgba, std::string name) {
    Image image;
    // Sizes of zero or less, or a null pointer, leave the image empty, and the constructor then
    // logs it and switches to magenta.
    if (width > 0 && height > 0 && rgba) {
        image.width = width;
        image.height = height;
        image.pixels.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
    }
    return std::make_shared<Texture>(std::move(image), std::move(name));
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    Image image;
    std::string error;
    if (!Image::Load(path, image, &error)) {
        Log::Error(error, "; using the magenta fallback");
        // Fallback() makes a new object on each call, so giving this one the requested path
        // renames no other texture.
        auto out = Fallback();
        out->name = path;
        return out;
    }
    return std::make_shared<Texture>(std::move(image), path);
}

std::shared_ptr<Texture> Texture::Fallback() {
    auto out = std::make_shared<Texture>(Image(2, 2, 255, 0, 255, 255), "fallback");
    // The constructor got valid pixels and left the flag false, so it is set by hand.
    out->fallback = true;
    out->filter = TextureFilter::NEAREST;
    return out;
}

std::shared_ptr<Texture> Texture::White() {
    return std::make_shared<Texture>(Image(1, 1, 255, 255, 255, 255), "white");
}

void Texture::SetPixels(Image newImage) {
    if (newImage.Empty()) {
        Log::Error("Texture '", name, "': empty pixels ignored");
        return;
    }
    image = std::move(newImage);
    fallback = false;
    // GpuId compares this number with the one it last uploaded, so raising it is what makes the
    // new pixels reach the GPU.
    ++version;
}

uint32_t Texture::GpuId() const {
    using namespace RenderDetail;
    // After a context change the old record is dropped first. Its destructor sees the dead context
    // and deletes nothing, and a new name is then made in the current one.
    if (gpu && !Gl::IsAlive(gpu->context)) gpu.reset();
    if (!gpu) {
        gpu = std::make_unique<TextureGpu>();
        gpu->context = Gl::ContextGeneration();
        Gl::GenTextures(1, &gpu->id);
    }
    if (gpu->uploadedVersion != version) {
        Gl::BindTexture(GL_TEXTURE_2D, gpu->id);
        // Rows are packed without padding, whatever alignment an earlier upload left set.
        Gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // GL's first row is the bottom one; uvs (0, 0) at the bottom-left follow from uploading rows flipped.
        Image flipped = image;
        flipped.FlipVertically();
        Gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       flipped.pixels.data());
        bool nearest = filter == TextureFilter::NEAREST;
        GLint wrapMode = wrap == TextureWrap::REPEAT ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode);
        Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode);
        Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
        // The minifying filter is set in both branches because GL's default expects mipmaps, and a
        // texture without them would count as incomplete. NEAREST textures get no mipmaps even
        // when the flag is on.
        if (mipmaps && !nearest) {
            Gl::GenerateMipmap(GL_TEXTURE_2D);
            Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        } else {
            Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
        }
        gpu->uploadedVersion = version;
    }
    return gpu->id;
}

} // namespace Engine
