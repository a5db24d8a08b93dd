// "object.asc": the object as shown, in the text layout the scanner reads back.
#include <cstring>
#include <new>

#include "model/file_asc.h"
#include "model/number_format.h"

namespace quorlane {

namespace {

// Builds one line in a small buffer: texts, numbers, then CRLF.
class LineWriter {
  public:
    explicit LineWriter(AscText& out) : out_(out) {}

    LineWriter& text(const char* s) {
        const std::size_t n = std::strlen(s);
        std::memcpy(end_, s, n);
        end_ += n;
        return *this;
    }
    LineWriter& count(std::uint32_t value) {
        end_ = formatUnsigned(value, end_) - 1;  // without the terminating zero
        return *this;
    }
    // A "-" takes the place of the last space written before the number.
    LineWriter& coordinate(float value) {
        end_ = formatFloat(value, end_);
        return *this;
    }
    void endLine() {
        text("\r\n");
        out_.append(line_, end_);
        end_ = line_;
    }

  private:
    AscText& out_;
    char line_[512];  // the longest line, of three float texts, is far shorter
    char* end_ = line_;
};

}  // namespace

AscText buildAsc(const Mesh& mesh) {
    AscText out;
    out.reserve(200 + std::size_t{mesh.vertexCount} * 80 + std::size_t{mesh.faceCount} * 90);
    LineWriter line(out);
    line.text("Ambient light color: Red=0.3 Green=0.3 Blue=0.3").endLine();
    line.text("Named Object: \"Object01\"").endLine();
    line.text("Tri-mesh, Vertices:  ").count(mesh.vertexCount).text(" Faces:  ");
    line.count(mesh.faceCount).text(" ").endLine();
    line.text("Vertex list: ").endLine();
    for (std::uint32_t i = 0; i < mesh.vertexCount; ++i) {
        const Vector3& p = mesh.screenPositions[i];
        line.text("Vertex  ").count(i).text(":  X:  ").coordinate(p.x);
        line.text(" Y:  ").coordinate(p.y).text(" Z:  ").coordinate(p.z).endLine();
    }
    line.text("Face list: ").endLine();
    for (std::uint32_t i = 0; i < mesh.faceCount; ++i) {
        const Face& f = mesh.faces[i];
        line.text("Face ").count(i).text(":    A: ").count(f.v[0]).text("  B:  ").count(f.v[1]);
        line.text(" C: ").count(f.v[2]).text("  AB:1 BC:1 CA:1  ").endLine();
        line.text("Material:\"r0g0b255a255\"").endLine();
    }
    return out;
}

bool writeAsc(const Mesh& mesh, const std::string& path) {
    try {
        const AscText text = buildAsc(mesh);
        return writeWholeFile(path, text.data(), text.size());
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace quorlane
