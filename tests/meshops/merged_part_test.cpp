/*
 * Checks how many merged vertices still count after a renumbering, given the old index of each new
 * vertex, by running one table of small hand-made renumberings.
 */
#include "meshops/merged_part.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorlane {
namespace {

struct MergedCase {
    const char* name;
    std::vector<std::uint32_t> sources;  // old index of each new vertex
    std::uint32_t oldVertices, oldMerged, expected;
};

// With 5 old vertices, 2 of them merged, the merged ones are old indices 3 and 4. In {0, 4, 1, 2}
// vertex 4 survives but no longer stands at the end, so the count is 0, not 1.
TEST(MergedVertexCount, CountsTheMergedSurvivorsWhileTheyEndTheNumbering) {
    const MergedCase cases[] = {
        {"no merged part", {0, 1, 2}, 5, 0, 0},
        {"all kept", {0, 1, 2, 3, 4}, 5, 2, 2},
        {"one merged vertex dropped", {0, 1, 2, 4}, 5, 2, 1},
        {"a main vertex dropped", {0, 2, 3, 4}, 5, 2, 2},
        {"every merged vertex dropped", {0, 1, 2}, 5, 2, 0},
        {"merged vertex moved among the others", {0, 4, 1, 2}, 5, 2, 0},
        {"count beyond the vertices", {0, 1}, 2, 9, 2},
        {"nothing left", {}, 5, 2, 0},
    };
    for (const MergedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mergedVertexCountAfterRenumbering(c.sources.data(),
                                                    static_cast<std::uint32_t>(c.sources.size()),
                                                    c.oldVertices, c.oldMerged),
                  c.expected);
    }
}

}  // namespace
}  // namespace quorlane
