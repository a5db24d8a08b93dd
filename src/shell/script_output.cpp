/*
 * Formats the state of the program as text for scripts. Apart from writeMeshDump(), the functions
 * shared with other code return one line without its line break, built from key words and numbers
 * in a fixed order. The dump writes many lines straight to a stream. Zoom and coordinates go
 * through shortestText(), while times get three decimals.
 */
#include "shell/script_output.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "render/shading_modes.h"
#include "shell/script_parser.h"

namespace quorlane::script {

namespace {

std::string quoted(std::string_view text) {
    std::string result = "\"";
    result += text;
    result += '"';
    return result;
}

std::string milliseconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

}  // namespace

std::string shortestText(float value) {
    char text[32];
    // Without a precision, to_chars gives the fewest digits that read back as the same float: 0.1f
    // becomes "0.1" and 1.0f becomes "1". It writes no terminating zero, so the string is built up
    // to result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string statsLine(const Mesh& mesh) {
    return "stats edges=" + std::to_string(mesh.edgeCount) +
           " faces=" + std::to_string(mesh.faceCount) +
           " vertices=" + std::to_string(mesh.vertexCount);
}

std::string modeLine(int mode) {
    return "mode " + std::to_string(mode) + " " + quoted(trimTrailingSpaces(shadingModeName(mode)));
}

std::string settingLine(const ButtonTable& table, ButtonId id) {
    const PanelButton& button = table.button(id);
    // Measured up to the terminating zero; the trimming then drops the spaces that pad the
    // caption.
    const std::string_view caption(button.caption, std::strlen(button.caption));
    return "setting " + quoted(trimTrailingSpaces(caption)) + " = " +
           std::to_string(button.current) + " " + quoted(trimTrailingSpaces(table.currentText(id)));
}

std::string viewLine(const Workbench& bench) {
    const ViewGeometry& v = bench.view;
    return "view screen=" + std::to_string(v.screenWidth) + "x" + std::to_string(v.screenHeight) +
           " w=" + std::to_string(v.w) + " h=" + std::to_string(v.h) +
           " zoom=" + shortestText(bench.zoomScale) + " angles=" + std::to_string(bench.angles.y) +
           "," + std::to_string(bench.angles.x) + "," + std::to_string(bench.angles.z);
}

namespace {

const char* contentsName(PickContents contents) {
    switch (contents) {
        case PickContents::Vertices:
            return "vertices";
        case PickContents::Faces:
            return "faces";
        case PickContents::Edges:
            return "edges";
        // Contents other than the three named ones are reported as "nothing".
        default:
            return "nothing";
    }
}

const char* elementName(EditElement element) {
    switch (element) {
        case EditElement::Face:
            return "face";
        case EditElement::Edge:
            return "edge";
        default:
            return "vertex";
    }
}

std::string pointText(Point16 p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

}  // namespace

std::string pickLine(PickContents contents, const std::optional<EditDrag>& drag) {
    std::string line = std::string("pick markers=") + contentsName(contents);
    // Without a drag the line ends here, as in "pick markers=vertices none". With one it continues
    // like "vertex 5 press=10,20 current=12,20".
    if (!drag) return line + " none";
    return line + " " + elementName(drag->element) + " " + std::to_string(drag->number) +
           " press=" + pointText(drag->press) + " current=" + pointText(drag->current);
}

std::string placementLine(const MergePlacement& placement, PlacementHandle held) {
    // A held handle is printed as its enum number, so renumbering the enumerators changes the
    // output.
    const std::string handle =
        held == PlacementHandle::None ? "none" : std::to_string(static_cast<int>(held));
    // The labels x1, y1, y2 and y3 stand for ox, oy, oz and scale, in this order.
    return "placement x1=" + std::to_string(placement.ox) + " y1=" + std::to_string(placement.oy) +
           " y2=" + std::to_string(placement.oz) + " y3=" + std::to_string(placement.scale) +
           " handle=" + handle;
}

std::string pixelLine(int x, int y, std::uint32_t value) {
    char text[64];
    // Eight hex digits with leading zeros, so 0xFF00 prints as 0x0000FF00. The cast gives %X the
    // unsigned int it expects.
    std::snprintf(text, sizeof text, "pixel %d %d 0x%08X", x, y, static_cast<unsigned>(value));
    return text;
}

// Takes a copy because it sorts. At least one time is required: front(), back() and the median all
// read an element.
std::string measureLine(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    const std::size_t n = ms.size();
    // For 30, 10, 20, 40 the sorted middle pair is 20 and 30, so the median is 25. An odd count
    // takes the middle element itself.
    const double median = n % 2 == 1 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    return "measure frames=" + std::to_string(n) + " median_ms=" + milliseconds(median) +
           " min_ms=" + milliseconds(ms.front()) + " max_ms=" + milliseconds(ms.back());
}

void writeMeshDump(std::ostream& out, const Mesh& mesh) {
    out << "vertices " << mesh.vertexCount << " faces " << mesh.faceCount << " edges "
        << mesh.edgeCount << " merged " << mesh.mergedVertexCount << '\n';
    // The loops go by the mesh's counts, not by the size of the arrays, which may have more room
    // than is used, as after buildPipeObject().
    for (std::uint32_t i = 0; i < mesh.vertexCount; ++i) {
        const Vector3& p = mesh.positions[i];
        out << "v " << shortestText(p.x) << ' ' << shortestText(p.y) << ' ' << shortestText(p.z)
            << '\n';
    }
    for (std::uint32_t i = 0; i < mesh.faceCount; ++i) {
        const Face& f = mesh.faces[i];
        // Vertex numbers are written as stored, with no offset added, and refer to the "v" lines
        // counted from 0.
        out << "f " << f.v[0] << ' ' << f.v[1] << ' ' << f.v[2] << '\n';
    }
    for (std::uint32_t i = 0; i < mesh.edgeCount; ++i) {
        out << "e " << mesh.edges[i].a << ' ' << mesh.edges[i].b << '\n';
    }
}

}  // namespace quorlane::script
