/*
 * Keeps the list of live textures and builds them on the device. Load turns a name into a data
 * path and returns the texture already listed under that path if there is one. Otherwise it either
 * lists a 1x1 stub with no device handle (delayed loading) or reads level 0 and the numbered level
 * files through LoadImages and hands them to Create. Every creator ends in CreateTexture, which
 * converts unsupported formats, rounds sides up when the device needs it, checks the size limits,
 * and then fills a stub in place or lists a new Texture. LoadDelayedData later fills each stub
 * through LoadTextureStub, Destroy unlists a dying texture, and Exit gives back the placeholder.
 */
#include "Library/Graphics/TextureManager.h"

#include "Console/OS.h"
#include "Library/Debug/Debug.h"
#include "Library/File/FileSystem.h"
#include "Library/Graphics/GraphicsManager.h"
#include "Library/Graphics/Image.h"
#include "Library/Graphics/ImageReader.h"
#include "Library/Graphics/Texture.h"
#include "Library/Main/MainCallbacks.h"
#include "Library/Math/MathUtil.h"
#include "Library/Platform/Platform.h"

namespace {

// Deletes each image and empties the vector, so the same vector can be passed to LoadImages again.
void DeleteImages(std::vector<Image*>& images) {
    for (Image* image : images) {
        delete image;
    }
    images.clear();
}

// Stands in for the placeholder file itself: a magenta and black checker
// that no real texture is mistaken for.
void MakePlaceholderImage(Image& image) {
    constexpr int SIDE = 8;
    // A 32-bit image whose four bytes per pixel run alpha, red, green, blue, the order written
    // below.
    image.Create(SIDE, SIDE, FORMAT_A8R8G8B8, false, PALETTEFORMAT_NONE);
    unsigned char* pixel = image.GetPixels();
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x, pixel += 4) {
            // Squares of 4x4 texels alternate, and an even x/4 + y/4 gives magenta; e.g. (5,2): 1
            // + 0 = 1, black; (5,6): 1 + 1 = 2, magenta.
            const bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
            pixel[0] = 0xFF;                  // alpha
            pixel[1] = magenta ? 0xFF : 0x00;  // red
            pixel[2] = 0x00;                  // green
            pixel[3] = magenta ? 0xFF : 0x00;  // blue
        }
    }
}

}  // namespace

TextureManager::~TextureManager() { Exit(); }

// Every path hands the caller one reference: Find adds one to a listed texture, a new Texture
// starts with one, and LoadMissingTexture adds one to the placeholder.
Texture* TextureManager::Load(const char* name, int mipLevels) {
    // The key is the data path, so different names that resolve to one path share a texture, and
    // the comparison ignores case.
    const String path = GetDataPath(name);
    if (Texture* found = Find(path.CStr())) {
        return found;
    }
    // With delayed loading only the existence of level 0 is checked here; the stub keeps the
    // requested level count (0 still meaning automatic) and gets its handle in LoadTextureStub.
    if (isDelayedLoadingEnabled) {
        if (FileSystem::Instance()->FileExists(path.CStr())) {
            // Listed directly rather than through CreateTexture because no device texture exists
            // yet; its 1x1 size and format are overwritten when it is filled.
            Texture* stub = new Texture(nullptr, 1, 1, FORMAT_A8R8G8B8, mipLevels, true);
            stub->SetName(path);
            textures.push_back(stub);
            return stub;
        }
        Warning("Failed to load '%s', using default texture instead!\n", name ? name : "");
        return LoadMissingTexture();
    }
    std::vector<Image*> images;
    if (LoadImages(path, mipLevels, images)) {
        // Create uploads the images into the device texture, so they are freed right after,
        // whether or not a texture came back.
        Texture* texture = Create(images);
        DeleteImages(images);
        if (texture) {
            texture->SetName(path);
            // Progress counts one per filled texture; stubs report theirs when LoadTextureStub
            // fills them.
            GetGameHooks().AddLoadingProgress(1, false);
            return texture;
        }
    }
    Warning("Failed to load '%s', using default texture instead!", name ? name : "");
    return LoadMissingTexture();
}

Texture* TextureManager::Find(const char* name) {
    const int position = FindIndex(name);
    return position >= 0 ? Get(position) : nullptr;
}

// Linear search with case-insensitive names; the first match wins, so a later entry with the same
// name is never returned.
int TextureManager::FindIndex(const char* name) const {
    const String wanted(name);
    for (size_t i = 0; i < textures.size(); ++i) {
        if (textures[i]->HasName(wanted)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Any negative or past-the-end index returns null without adding a reference.
Texture* TextureManager::Get(int index) {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    Texture* texture = textures[static_cast<size_t>(index)];
    texture->AddRef();
    return texture;
}

// The path goes through GetDataPath exactly as in Load, so the name given to Load finds the same
// texture.
bool TextureManager::ReleaseTexture(const char* path) {
    const int position = FindIndex(GetDataPath(path).CStr());
    if (position < 0) {
        return false;
    }
    // The list entry is left in place here; if this was the last reference, the texture's
    // destructor removes it through Destroy.
    textures[static_cast<size_t>(position)]->Release();
    return true;
}

bool TextureManager::LoadImages(const String& path, int mipLevels, std::vector<Image*>& images) const {
    ImageReader* reader = ImageReader::Instance();
    Image* first = reader->ReadImageDirect(path.CStr());
    if (!first) {
        return false;
    }
    // Level 0 decides the level count; with 0 requested, a 256x64 image gives 7 levels (the height
    // halves six times to reach 1), so files 1 to 6 are looked for.
    const int levels = CalcMipLevels(first->GetWidth(), first->GetHeight(), mipLevels);
    images.push_back(first);
    FileSystem* files = FileSystem::Instance();
    for (int level = 1; level < levels; ++level) {
        // The level number follows the whole path: water.wii has its level 1 in water.wii1.
        const String levelPath = String::Create("%s%d", path.CStr(), level);
        // Checking existence first ends the chain at the first missing level without a read
        // attempt.
        if (!files->FileExists(levelPath.CStr())) {
            break;
        }
        Image* image = reader->ReadImageDirect(levelPath.CStr());
        if (!image) {
            break;
        }
        images.push_back(image);
    }
    // True even when only level 0 was read; the caller then makes a texture with as many levels as
    // images.
    return true;
}

// Made once and kept with a reference of the manager's own, which Exit gives back; later calls
// only add a reference.
Texture* TextureManager::LoadMissingTexture() {
    if (missingTexture) {
        missingTexture->AddRef();
        return missingTexture;
    }
    // The heap hint covers both the file attempt and the checker fallback, and is popped before
    // any return below.
    PushHint(HEAPHINT_MEM2);
    // A converted placeholder under the project path is preferred.
    Image* image = ImageReader::Instance()->ReadImage(MISSING_TEXTURE_NAME);
    // Create does not keep the image, so it is deleted whether or not a texture was made.
    Texture* texture = image ? Create(image) : nullptr;
    delete image;
    if (!texture) {
        Error("TextureManager: the placeholder %s cannot be made into a texture; a checker stands in",
              MISSING_TEXTURE_NAME);
        // The checker lives on the stack; Fill inside Create has uploaded its pixels before it
        // goes out of scope.
        Image checker;
        MakePlaceholderImage(checker);
        texture = Create(&checker);
    }
    PopHint();
    // Null only when even the checker could not become a texture; Load then returns null to its
    // caller.
    if (!texture) {
        return nullptr;
    }
    texture->AddRef();  // the manager's own
    texture->SetName(MISSING_TEXTURE_NAME);
    missingTexture = texture;
    // The texture now holds two references: the one from construction, handed to this caller, and
    // the manager's.
    return texture;
}

// Preloading walks only stubs, queuing level 0 and then level files 1, 2, and so on until one is
// missing, whatever the stub's level count.
void TextureManager::LoadDelayedData(bool preload) {
    FileSystem* files = FileSystem::Instance();
    if (preload) {
        for (const Texture* texture : textures) {
            if (texture->GetHandle()) {
                continue;
            }
            const String& name = texture->GetName();
            files->Preload(name.CStr(), "rb");
            for (int level = 1;; ++level) {
                const String levelPath = String::Create("%s%d", name.CStr(), level);
                if (!files->FileExists(levelPath.CStr())) {
                    break;
                }
                files->Preload(levelPath.CStr(), "rb");
            }
        }
    }
    // Loading a stub fills it in place: the list keeps its length and order.
    for (size_t i = 0; i < textures.size(); ++i) {
        // A stub whose files fail keeps no handle, so a later call tries it again.
        if (!textures[i]->GetHandle()) {
            LoadTextureStub(textures[i]);
        }
    }
}

// Null or already filled textures are skipped, so a second call for the same texture does nothing.
void TextureManager::LoadTextureStub(Texture* stub) {
    if (!stub || stub->GetHandle()) {
        return;
    }
    std::vector<Image*> images;
    // The stub's mipLevels is still the count asked for at Load, with 0 meaning automatic.
    if (!LoadImages(stub->GetName(), stub->mipLevels, images)) {
        Warning("Failed to load '%s', the texture stays empty", stub->GetName().CStr());
        return;
    }
    const Image* first = images.front();
    // Passing the stub makes CreateTexture fill its fields in place instead of listing a new
    // texture; the level count is the number of images actually read.
    Texture* texture = CreateTexture(first->GetWidth(), first->GetHeight(), first->GetFormat(),
                                     static_cast<int>(images.size()), false, first->GetUseAlpha(), stub);
    if (texture) {
        for (size_t level = 0; level < images.size(); ++level) {
            texture->Fill(images[level], static_cast<int>(level), IRect(), IVector2(0, 0));
        }
    }
    DeleteImages(images);
    if (texture) {
        GetGameHooks().AddLoadingProgress(1, false);
    } else {
        Warning("Failed to load '%s', the texture stays empty", stub->GetName().CStr());
    }
}

String TextureManager::GetDataPath(const char* path) const { return ImageReader::Instance()->GetDataPath(path); }

Texture* TextureManager::Create(int width, int height, ImageFormat format, int mipLevels) {
    return CreateTexture(width, height, format, mipLevels, false, true, nullptr);
}

Texture* TextureManager::CreateRenderTarget(int width, int height, ImageFormat format) {
    return CreateTexture(width, height, format, 1, true, false, nullptr);
}

// Only level 0 is filled; with 1 requested, CalcMipLevels returns 1 without halving.
Texture* TextureManager::Create(Image* image) {
    if (!image) {
        return nullptr;
    }
    Texture* texture = CreateTexture(image->GetWidth(), image->GetHeight(), image->GetFormat(), 1, false,
                                     image->GetUseAlpha(), nullptr);
    if (texture) {
        texture->Fill(image, 0, IRect(), IVector2(0, 0));
    }
    return texture;
}

// The level count is the image count, at least 1 here, so CalcMipLevels never computes one on its
// own.
Texture* TextureManager::Create(const std::vector<Image*>& images) {
    if (images.empty() || !images.front()) {
        return nullptr;
    }
    const Image* first = images.front();
    Texture* texture = CreateTexture(first->GetWidth(), first->GetHeight(), first->GetFormat(),
                                     static_cast<int>(images.size()), false, first->GetUseAlpha(), nullptr);
    if (texture) {
        for (size_t level = 0; level < images.size(); ++level) {
            texture->Fill(images[level], static_cast<int>(level), IRect(), IVector2(0, 0));
        }
    }
    return texture;
}

Texture* TextureManager::CreateTexture(int width, int height, ImageFormat format, int mipLevels, bool renderTarget,
                                       bool useAlpha, Texture* stub) {
    // Levels are fixed from the size before any rounding; e.g. 100x60 with 0 requested halves to
    // 50x30, 25x15, 12x7, 6x3 and 3x1, giving 6 levels.
    const int levels = CalcMipLevels(width, height, mipLevels);
    // The stub takes the level count even when creation fails below.
    if (stub) {
        stub->mipLevels = levels;
    }
    if (!SupportsFormat(format)) {
        // Only I8, RGB5 and RGB5A3 have a conversion, each to A8R8G8B8; the report is printed
        // before the result is checked.
        const int converted = IsFormatConvertable(format);
        OSReport("INFO: Image format is converted from %i to %i!\n", static_cast<int>(format), converted);
        // A format with no conversion would reach the device as -1.
        if (converted < 0) {
            Error("TextureManager: no texture can be made in format %d", static_cast<int>(format));
            return nullptr;
        }
        format = static_cast<ImageFormat>(converted);
    }
    GraphicsManager* graphics = GraphicsManager::Instance();
    // Sides round up when the device has no non-power-of-two textures, or lacks non-power-of-two
    // mipmaps and more than one level is wanted; e.g. 100x60 with 6 levels becomes 128x64, and the
    // texture reports the rounded size.
    if (!graphics->Supports(GraphicsManager::CAPABILITY_NONPOW2_TEXTURES) ||
        (!graphics->Supports(GraphicsManager::CAPABILITY_NONPOW2_MIPMAPS) && levels != 1)) {
        width = Math::NextPowerOf2Value(width);
        height = Math::NextPowerOf2Value(height);
    }
    // A size the device cannot take is refused here, before anything is made:
    // a settings value can ask for any size.
    const int maxWidth = graphics->GetCapabilityInt(GraphicsManager::CAPABILITY_MAX_TEXTURE_WIDTH);
    const int maxHeight = graphics->GetCapabilityInt(GraphicsManager::CAPABILITY_MAX_TEXTURE_HEIGHT);
    // A limit reported as 0 or less counts as no limit; sides below 1 are refused as well.
    if (width < 1 || height < 1 || (maxWidth > 0 && width > maxWidth) || (maxHeight > 0 && height > maxHeight)) {
        Error("TextureManager: a texture of %d x %d texels is beyond the device's %d x %d", width, height, maxWidth,
              maxHeight);
        return nullptr;
    }
    // renderTarget reaches the device only here; nothing else in the manager tells render targets
    // apart.
    void* handle = graphics->CreateTexture(width, height, format, levels, renderTarget);
    if (!handle) {
        return nullptr;
    }
    // A stub is already listed and named, so it is completed in place and the list keeps its
    // length.
    if (stub) {
        stub->handle = handle;
        stub->width = width;
        stub->height = height;
        stub->format = format;
        stub->useAlpha = useAlpha;
        return stub;
    }
    // A new texture starts with one reference, the caller's, and is listed without a name.
    Texture* texture = new Texture(handle, width, height, format, levels, useAlpha);
    textures.push_back(texture);
    return texture;
}

// Swap and pop: the last entry takes the removed one's place, so positions from FindIndex shift
// after any texture dies.
void TextureManager::Destroy(Texture* texture) {
    const int position = FindIndex(texture);
    if (position >= 0) {
        textures[static_cast<size_t>(position)] = textures.back();
        textures.pop_back();
    }
    // A texture no longer listed, such as one left over after Exit, still has its device texture
    // freed; the handle is cleared so a second call skips the device.
    if (texture->handle && GraphicsManager::HasInstance()) {
        GraphicsManager::Instance()->DestroyTexture(texture->handle);
    }
    texture->handle = nullptr;
}

int TextureManager::FindIndex(Texture* texture) const {
    for (size_t i = 0; i < textures.size(); ++i) {
        if (textures[i] == texture) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Any nonzero request, even one larger than the size allows, is returned unchanged; e.g. 8x2 with
// 0 becomes 4x1 after one halving, giving 2 levels.
int TextureManager::CalcMipLevels(int width, int height, int requested) const {
    if (requested != 0) {
        return requested;
    }
    int levels = 1;
    while (width >= 2 && height >= 2) {
        width /= 2;
        height /= 2;
        ++levels;
    }
    return levels;
}

bool TextureManager::SupportsFormat(ImageFormat format) const {
    return GraphicsManager::Instance()->SupportsFormat(format);
}

// Returns int so that -1 can mean no conversion exists.
int TextureManager::IsFormatConvertable(ImageFormat format) const {
    switch (format) {
        case FORMAT_I8:
        case FORMAT_RGB5:
        case FORMAT_RGB5A3: return FORMAT_A8R8G8B8;
        default: return -1;
    }
}

// Exit calls this only when textures are still listed after the placeholder has been released.
void TextureManager::Dump() const {
    OSReport("TextureManager:\n");
    for (const Texture* texture : textures) {
        OSReport("Texture: %s %i\n", texture->GetName().CStr(), texture->GetReferenceCount());
    }
}

// bytes is reset first, so it holds the current total rather than adding to the caller's value;
// stubs count at their 1x1 size.
void TextureManager::GetStatistics(int& bytes) const {
    bytes = 0;
    for (const Texture* texture : textures) {
        bytes += texture->GetTotalBytes();
    }
}

// The pointer is cleared before Release, so the manager never keeps a pointer to a texture that
// this release may free.
void TextureManager::Exit() {
    if (missingTexture) {
        Texture* placeholder = missingTexture;
        missingTexture = nullptr;
        placeholder->Release();
    }
    if (!textures.empty()) {
        Dump();
    }
    // The textures still listed are forgotten, not released; when they die later, Destroy finds no
    // entry and only frees the device texture.
    textures.clear();
}
