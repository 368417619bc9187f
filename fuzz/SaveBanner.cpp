// The save banner: a banner file in the internal memory checked against the
// prepared one and loaded whole.

#include <vector>

#include "Library/File/wii/NandFileSystem.h"
#include "fuzz/support/FuzzHost.h"
#include "fuzz/support/FuzzTarget.h"

FUZZ_TARGET(SaveBanner) {
    FuzzHost host;
    host.WriteNand("banner.bin", data, size);
    NandFileSystem* nand = NandFileSystem::Instance();
    nand->Init();
    nand->InitBanner(NandFileSystem::BANNER_FLAG_ANIM_LOOP, "Sea Vet", "Rescue station");
    const std::vector<unsigned char> texture(192 * 64 * 2, 0x80);
    nand->SetBannerTexture(texture.data());
    nand->HasBanner();
    nand->CheckBanner();
    std::vector<unsigned char> buffer(static_cast<size_t>(NandFileSystem::GetBannerSize(0)));
    nand->LoadBanner(buffer.data(), static_cast<unsigned int>(buffer.size()));
}
