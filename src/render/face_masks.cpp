#include "render/face_masks.h"

#include "meshops/normals.h"

namespace quorlane {

namespace {

constexpr std::size_t paddedCount(std::uint32_t faceCount) {
    return (static_cast<std::size_t>(faceCount) + 7) & ~std::size_t{7};
}

}  // namespace

bool reserveFaceMasks(Buffer<std::uint8_t>& masks, std::uint32_t faceCount) {
    const std::size_t needed = paddedCount(faceCount);
    return masks.size() >= needed || masks.allocate(needed);
}

void computeFaceMasks(const Mesh& mesh, const ScreenPoint* points, bool cull,
                      const RenderBand* bands, int bandCount, bool quadrants,
                      std::uint8_t* masks, int share) {
    const ShareRange faces = shareRange(mesh.faceCount, share);
    const Face* face = mesh.faces.data();
    const Vector3* normals = mesh.viewFaceNormals.data();
    for (std::uint32_t f = faces.first; f < faces.end; ++f) {
        std::uint8_t mask = 0;
        if (passesCulling(cull, normals[f])) {
            for (int k = 0; k < bandCount; ++k) {
                const bool touches = quadrants ? touchesQuadrant(points, face[f], bands[k])
                                               : touchesBand(points, face[f], bands[k]);
                mask |= static_cast<std::uint8_t>(touches) << k;
            }
        }
        masks[f] = mask;
    }
    if (share == kValueShares - 1) {
        for (std::size_t f = mesh.faceCount; f < paddedCount(mesh.faceCount); ++f) masks[f] = 0;
    }
}

}  // namespace quorlane
