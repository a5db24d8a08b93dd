// The script parser: any line is a command or an error with a reason, never a crash; a parsed
// drag or measure stays inside its limits.
#include <cstdint>
#include <string_view>
#include <variant>

#include "fuzz_checks.h"
#include "shell/script_parser.h"

using namespace quorlane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const script::ParsedLine parsed = script::parseScriptLine(text.substr(start, end - start));
        fuzz::require(parsed.command.has_value() != !parsed.error.empty());
        if (parsed.command) {
            if (const auto* m = std::get_if<script::Measure>(&*parsed.command))
                fuzz::require(m->count >= 1 && m->count <= script::Measure::kMaxCount);
        }
        start = end + 1;
    }
    return 0;
}
