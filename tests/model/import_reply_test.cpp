// The reply of the reading process is outside data: a whole, sound reply gives its object, a
// refusal its reason, and every reply cut short, longer than its counts, with a wrong tag or
// with a corner beyond the vertices is refused. The library's read in a child process and in
// this process give the same reply.
#include "model/import_reply.h"

#include <gtest/gtest.h>

#include <cstring>

#include "model/file_import.h"
#include "support/object_files.h"

namespace quorlane {
namespace {

using namespace quorlane::testing;
using Bytes = std::vector<std::uint8_t>;

// The sink keeps a reference to the buffer, so the buffer must outlive it. Each call appends one
// chunk at the end, so the order of the sends is the order of the bytes in the reply. It reports
// success each time, so no test here covers a sender whose sink fails.
ReplySink appendTo(Bytes& bytes) {
    return [&bytes](const void* at, std::size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(at);
        bytes.insert(bytes.end(), p, p + size);
        return true;
    };
}

// Four vertices make 3 the highest index a face may name, and the second face uses it, so the
// sound reply already touches the limit.
const std::vector<Vector3> kPositions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
const std::vector<Face> kFaces = {{{0, 1, 2}}, {{0, 2, 3}}};

// A reply of the positions and faces whose head says `vertices` and `faces`.
Bytes objectReply(std::uint32_t vertices, std::uint32_t faces,
                  const std::vector<Face>& corners = kFaces) {
    Bytes bytes;
    const ReplySink send = appendTo(bytes);
    // The head carries the claimed counts, while the two sends below go by the real lengths of the
    // arrays. A test can so make them disagree: objectReply(5, 2) claims five vertices and sends
    // four.
    sendObjectHead(send, vertices, faces);
    send(kPositions.data(), kPositions.size() * sizeof(Vector3));
    send(corners.data(), corners.size() * sizeof(Face));
    return bytes;
}

Bytes refusal(std::string_view why) {
    Bytes bytes;
    sendRefusal(appendTo(bytes), why);
    return bytes;
}

TEST(ImportReply, AWholeReplyGivesItsObject) {
    std::string why;
    const std::optional<ImportReply> reply = ImportReply::open(objectReply(4, 2), why);
    ASSERT_TRUE(reply.has_value()) << why;
    EXPECT_EQ(reply->counts(), (MeshCounts{4, 2}));
    std::vector<Vector3> positions(4);
    std::vector<Face> faces(2);
    // Room for one vertex too few, or in the next line one face too few, makes the copy fail. The
    // last call has exactly the room the counts ask for.
    EXPECT_FALSE(reply->copyTo(positions.data(), 3, faces.data(), 2));
    EXPECT_FALSE(reply->copyTo(positions.data(), 4, faces.data(), 1));
    ASSERT_TRUE(reply->copyTo(positions.data(), 4, faces.data(), 2));
    // The last vertex and the last corner of the last face are checked because a wrong offset
    // between positions and faces would show there.
    EXPECT_EQ(positions[3].z, 1.0f);
    EXPECT_EQ(positions[1].x, 1.0f);
    EXPECT_EQ(faces[1].v[2], 3u);
}

TEST(ImportReply, ARefusalGivesItsReasonAndAnUnsoundReplyIsRefused) {
    // Each damaged reply starts from the sound one of four vertices and two faces and is changed
    // in one respect, so a failure points at a single check.
    Bytes cut = objectReply(4, 2);
    cut.pop_back();
    Bytes longer = objectReply(4, 2);
    longer.push_back(0);
    Bytes tag = objectReply(4, 2);
    tag[0] ^= 1;
    const Bytes whole = objectReply(4, 2);
    const Bytes headOnly(whole.begin(), whole.begin() + 12);
    Bytes refusalCut = refusal("no faces");
    refusalCut.pop_back();
    // In the corner cases index 4 is the first one out of range for four vertices. The counts of
    // 0xFFFFFFFF would overflow a total size worked out in 32 bits.
    const struct {
        const char* name;
        Bytes bytes;
        const char* why;  // a part of the reason
    } cases[] = {
        {"refusal", refusal("the file has no faces"), "the file has no faces"},
        {"empty refusal", refusal(""), "cannot read"},
        {"nothing", {}, "not a whole object"},
        {"three bytes", {0x51, 0x6f, 0x62}, "not a whole object"},
        {"head only", headOnly, "not a whole object"},
        {"one byte short", cut, "not a whole object"},
        {"one byte more", longer, "not a whole object"},
        {"wrong tag", tag, "not a whole object"},
        {"more vertices than sent", objectReply(5, 2), "not a whole object"},
        {"counts beyond any reply", objectReply(0xFFFFFFFFu, 0xFFFFFFFFu), "not a whole object"},
        {"refusal cut short", refusalCut, "not a whole object"},
        {"corner beyond the vertices", objectReply(4, 2, {{{0, 1, 2}}, {{0, 4, 3}}}),
         "names a vertex"},
        {"corner beyond 32 bits", objectReply(4, 2, {{{0, 1, 2}}, {{0xFFFFFFFFu, 1, 3}}}),
         "names a vertex"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        // A proper refusal and a damaged reply both give no object, so only the reason tells them
        // apart. An empty refusal must still leave a reason for the user.
        EXPECT_FALSE(ImportReply::open(c.bytes, why).has_value());
        // The reason is searched for a part of its text, so its other words may change without
        // breaking the test.
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
}

// The reply of the child is the reply made here, byte for byte in what it gives.
TEST(ImportReply, TheChildAndThisProcessGiveTheSameObject) {
    const struct {
        ObjectKind kind;
        std::string bytes;
    } files[] = {{ObjectKind::Obj, cubeObj()},
                 {ObjectKind::Ply, cubePly(true)},
                 {ObjectKind::Stl, stlBinary()},
                 {ObjectKind::Glb, glb(2)}};
    for (const auto& f : files) {
        SCOPED_TRACE(std::string(extensionOf(f.kind)));
        ObjectFileImage image;
        // The image needs its room before the copy; a failed allocation ends the test here instead
        // of writing through a bad pointer.
        ASSERT_TRUE(image.bytes.allocate(f.bytes.size()));
        std::memcpy(image.bytes.data(), f.bytes.data(), f.bytes.size());
        image.kind = f.kind;
        std::string whyChild, whyHere;
        const std::optional<ImportReply> child = importObject(image, whyChild);
        const std::optional<ImportReply> here = importObjectHere(image, whyHere);
        ASSERT_TRUE(child.has_value()) << whyChild;
        ASSERT_TRUE(here.has_value()) << whyHere;
        // The buffers of both replies are sized from the child's counts, so the counts must agree
        // before anything is copied.
        ASSERT_EQ(child->counts(), here->counts());
        const MeshCounts n = child->counts();
        std::vector<Vector3> p1(n.vertices), p2(n.vertices);
        std::vector<Face> f1(n.faces), f2(n.faces);
        ASSERT_TRUE(child->copyTo(p1.data(), p1.size(), f1.data(), f1.size()));
        ASSERT_TRUE(here->copyTo(p2.data(), p2.size(), f2.data(), f2.size()));
        // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 would count as
        // different, and equal NaN bits as the same.
        EXPECT_EQ(std::memcmp(p1.data(), p2.data(), p1.size() * sizeof(Vector3)), 0);
        EXPECT_EQ(std::memcmp(f1.data(), f2.data(), f1.size() * sizeof(Face)), 0);
    }
}

}  // namespace
}  // namespace quorlane
