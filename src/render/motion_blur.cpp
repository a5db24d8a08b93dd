#include "render/motion_blur.h"

#include <emmintrin.h>

#include <cstring>

namespace quorlane {

namespace {

void clearRow(std::uint32_t* image, int width, int row) {
    std::memset(image + static_cast<std::ptrdiff_t>(row) * width, 0,
                static_cast<std::size_t>(width) * 4);
}

}  // namespace

void motionBlurPass(std::uint32_t* image, int width, int height) {
    if (height < 1) return;
    clearRow(image, width, 0);
    const __m128i one = _mm_set1_epi8(1);
    const std::ptrdiff_t w = width;
    // The groups of rows 1 .. height - 4 follow each other in memory, so one linear walk
    // visits them in order; each group reads the one just written before it.
    const std::ptrdiff_t rowGroups = w / 4;
    const std::ptrdiff_t groups = height > 4 ? (height - 4) * rowGroups : 0;
    __m128i* group = reinterpret_cast<__m128i*>(image + w);
    for (__m128i* const end = group + groups; group < end; ++group) {
        const __m128i vertical = _mm_avg_epu8(group[rowGroups], group[-rowGroups]);
        const __m128i horizontal = _mm_avg_epu8(group[-1], group[1]);
        group[0] = _mm_subs_epu8(_mm_avg_epu8(vertical, horizontal), one);
    }
    if (height >= 3) clearRow(image, width, height - 3);
}

}  // namespace quorlane
