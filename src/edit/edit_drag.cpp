/*
 * Turns a press, mouse moves and a release into one change of object positions. The pick buffer
 * cell under the press names an element, the moves update only the end point of the drag, and the
 * preview hands the difference to the next frame. The commit takes the displacement from the
 * screen positions of that frame, not from the drag, so the last move has to be drawn before the
 * release is committed. Nothing is kept here between calls: the caller holds the EditDrag and
 * passes it in.
 */
#include "edit/edit_drag.h"

#include <algorithm>
#include <initializer_list>

#include "core/kernels.h"

namespace quorlane {

namespace {

bool inView(Point16 p, int w, int h) {
    return p.x >= 0 && p.x < w && p.y >= 0 && p.y < h;
}

// Rows follow each other, w cells each: with w = 640, point (10, 2) is cell 2 * 640 + 10 = 1290.
// There is no range check, so callers test inView first.
std::int32_t cellAt(const std::int32_t* pick, Point16 p, int w) {
    return pick[static_cast<std::size_t>(p.y) * w + p.x];
}

std::optional<EditElement> elementOf(PickContents contents) {
    switch (contents) {
        case PickContents::Vertices:
            return EditElement::Vertex;
        case PickContents::Faces:
            return EditElement::Face;
        case PickContents::Edges:
            return EditElement::Edge;
        default:
            return std::nullopt;
    }
}

// The distinct vertices among vs; empty when one of them is not a vertex (any more).
EditedVertices distinctVertices(std::initializer_list<std::uint32_t> vs, std::uint32_t count) {
    EditedVertices set;
    for (const std::uint32_t v : vs) {
        // One stale index empties the whole set, so a face never moves by only some of its
        // corners. With count 10, {5, 5, 9} gives {5, 9} and {5, 9, 10} gives nothing.
        if (v >= count) return {};
        const auto end = set.index.begin() + set.count;
        if (std::find(set.index.begin(), end, v) == end) set.index[set.count++] = v;
    }
    return set;
}

// The object position whose screen position is `screen`, through the inverse of the matrix
// and the shift that drew it.
Vector3 objectPositionOf(const Vector3& screen, const Mat3& inverse, const Vector3& shift) {
    const Vector3 moved{screen.x - shift.x, screen.y - shift.y, screen.z - shift.z};
    Vector3 object;
    transformVector3Array(inverse, &moved, &object, 1);
    return object;
}

}  // namespace

EditPoints editPointsOf(Mesh& mesh) {
    return {mesh.positions.data(), mesh.screenPositions.data(),
            mesh.vertexCount,      mesh.faces.data(),
            mesh.faceCount,        mesh.edges.data(),
            mesh.edgeCount,        mesh.mergedVertexCount};
}

std::optional<EditDrag> beginEditDrag(Point16 press, const std::int32_t* pick, int w, int h,
                                      PickContents contents) {
    const std::optional<EditElement> element = elementOf(contents);
    if (!element || !inView(press, w, h)) return std::nullopt;
    const std::int32_t cell = cellAt(pick, press, w);
    // Tested before the cast below, which would turn -1 into element number 4294967295.
    if (cell == kNoMarker) return std::nullopt;
    return EditDrag{*element, static_cast<std::uint32_t>(cell), press, press};
}

void moveEditDrag(EditDrag& drag, Point16 point, Point16 low, Point16 high) {
    // max of min rather than std::clamp: a view narrower than 12 pixels has low > high.
    drag.current = {std::max(low.x, std::min(point.x, high.x)),
                    std::max(low.y, std::min(point.y, high.y))};
}

EditedVertices editedVertices(const EditDrag& drag, const EditPoints& points) {
    const std::uint32_t n = drag.number, count = points.vertexCount;
    switch (drag.element) {
        case EditElement::Vertex:
            return distinctVertices({n}, count);
        case EditElement::Face:
            // The number dates from the press, so it is checked against the present count before
            // it indexes the array.
            if (n >= points.faceCount) return {};
            return distinctVertices(
                {points.faces[n].v[0], points.faces[n].v[1], points.faces[n].v[2]}, count);
        case EditElement::Edge:
            if (n >= points.edgeCount) return {};
            return distinctVertices({points.edges[n].a, points.edges[n].b}, count);
    }
    return {};
}

EditPreview editPreview(const std::optional<EditDrag>& drag, const EditPoints& points) {
    if (!drag) return {};
    return {editedVertices(*drag, points), static_cast<float>(drag->current.x - drag->press.x),
            static_cast<float>(drag->current.y - drag->press.y)};
}

bool commitEditDrag(const EditDrag& drag, Point16 release, const std::int32_t* pick, int w, int h,
                    PickContents contents, EditPoints& points, const EditView& view) {
    // The cell is read only after the range test has passed. Any marker under the release will do:
    // its number is not compared with the drag's.
    if (contents == PickContents::Nothing || !inView(release, w, h) ||
        cellAt(pick, release, w) == kNoMarker) {
        return false;
    }
    const std::optional<Mat3> mainInverse = invertMatrix3(view.scaled);
    const std::optional<Mat3> mergedInverse =
        invertMatrix3(mergedPartMatrix(view.scaled, view.placement));
    const Vector3 mainShift{static_cast<float>(view.centreX), static_cast<float>(view.centreY),
                            0.0f};
    const Vector3 mergedShift = mergedPartShift(view.centreX, view.centreY, view.placement);
    // With 8 vertices, 3 of them merged, this is 5, and vertices 5 to 7 use the merged matrix. The
    // min keeps the unsigned difference from wrapping when the merged count is the larger.
    const std::uint32_t firstMerged =
        points.vertexCount - std::min(points.mergedVertexCount, points.vertexCount);
    const EditedVertices set = editedVertices(drag, points);
    // Every vertex needs its inverse before any of them moves: an edit is done whole or not.
    for (std::uint32_t k = 0; k < set.count; ++k) {
        // Only the matrices the set uses matter: a merged part without an inverse does not stop an
        // edit of the main part.
        if (!(set.index[k] < firstMerged ? mainInverse : mergedInverse)) return false;
    }
    for (std::uint32_t k = 0; k < set.count; ++k) {
        const std::uint32_t v = set.index[k];
        const bool merged = v >= firstMerged;
        points.positions[v] =
            objectPositionOf(points.screenPositions[v], merged ? *mergedInverse : *mainInverse,
                             merged ? mergedShift : mainShift);
    }
    return set.count != 0;
}

}  // namespace quorlane
