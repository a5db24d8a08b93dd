// Picking and dragging a vertex, a face or an edge with the left button, and carrying the
// dragged screen points back into the object when the button is let go.
//
// The rules are pure functions of what they are given (the PickBuffer, the screen and object
// positions, S), so that the window procedure only routes events to them and tests can run
// them without a window. The same pick and commit serve any list of points with their screen
// positions: the pipe editor's control points are picked as vertices of their own arrays
// (EditPoints with no faces or edges), whatever "edit mesh." shows.
#pragma once

#include <cstdint>
#include <optional>

#include "core/point16.h"
#include "core/vector.h"
#include "edit/markers.h"
#include "model/mesh.h"
#include "render/transform.h"

namespace quorlane {

enum class EditElement : std::uint8_t { Vertex, Face, Edge };

// A picked element and the two view points of its drag.
struct EditDrag {
    EditElement element = EditElement::Vertex;
    std::uint32_t number = 0;  // its index among the vertices, faces or edges
    Point16 press, current;    // view pixels; the frame moves the element by current - press
};

// The arrays an edit reads and writes: object positions (rewritten by the commit), the screen
// positions of the last frame (displaced by the edit preview), and the faces and edges that
// name the vertices. The part added by the last merge is the last mergedVertexCount vertices,
// drawn through its placement.
struct EditPoints {
    Vector3* positions = nullptr;
    const Vector3* screenPositions = nullptr;
    std::uint32_t vertexCount = 0;
    const Face* faces = nullptr;
    std::uint32_t faceCount = 0;
    const Edge* edges = nullptr;
    std::uint32_t edgeCount = 0;
    std::uint32_t mergedVertexCount = 0;
};
EditPoints editPointsOf(Mesh& mesh);

// What a release carries back: S of the last frame, the view centre and the placement the
// merged part was drawn with.
struct EditView {
    Mat3 scaled;
    int centreX = 0, centreY = 0;
    MergePlacement placement;
};

// The press at view pixel `press` (w x h view). Picks the element whose number the PickBuffer
// holds there, of the kind the last frame's markers numbered; nothing when that cell holds
// kNoMarker, when the point is outside the view, or when no markers were drawn.
std::optional<EditDrag> beginEditDrag(Point16 press, const std::int32_t* pick, int w, int h,
                                      PickContents contents);

// A mouse move during the drag: the current position becomes `point`, each coordinate limited
// to low .. high (the drag limits (6, 6) .. (w - 6, h - 6)).
void moveEditDrag(EditDrag& drag, Point16 point, Point16 low, Point16 high);

// The distinct vertices the drag moves: the vertex, the face's corners or the edge's ends, each
// once (a face that names a vertex twice moves it once). Empty when the element no longer
// exists (a tool changed the mesh during the drag).
EditedVertices editedVertices(const EditDrag& drag, const EditPoints& points);

// What the frame displaces: the edited vertices by current - press.
EditPreview editPreview(const std::optional<EditDrag>& drag, const EditPoints& points);

// The release at view pixel `release`. When that point lies in the view, the last frame drew
// markers and its PickBuffer cell holds one, every edited vertex gets the object position whose
// screen position is its displaced one from the last frame: (sx - cx, sy - cy, sz) x S^-1 (for
// the merged part, minus its placement offsets, through S scaled by its placement). It so moves
// parallel to the screen and keeps its depth. Otherwise, or when the matrix has no inverse,
// nothing changes and the element springs back on the next frame. True when positions changed.
// The caller ends the drag in both cases. One commit is one step of the object's history.
bool commitEditDrag(const EditDrag& drag, Point16 release, const std::int32_t* pick, int w, int h,
                    PickContents contents, EditPoints& points, const EditView& view);

}  // namespace quorlane
