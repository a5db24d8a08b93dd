// The raw texture conversion: refuses short input, never reads past it, keeps the texture.
#include <cstdint>
#include <vector>

#include "fuzz_checks.h"
#include "model/raw_texture.h"

using namespace quorlane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint32_t> texture(512 * 512, 0xDEADBEEF);
    const bool loaded = convertRawTexture({data, size}, texture.data());
    fuzz::require(loaded == (size >= kRawTextureBytes));
    if (!loaded) {
        for (std::uint32_t t : texture) fuzz::require(t == 0xDEADBEEF);
    } else {
        fuzz::require(texture[0] == (data[0] | data[1] << 8u | std::uint32_t{data[2]} << 16));
    }
    return 0;
}
