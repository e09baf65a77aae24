// The automation script parser: any text either parses or names its bad line, and every
// parsed event written back out by the recorder's formatter parses to the same event.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    runner::Script script;
    std::string error;
    if (!runner::parseScript(text, script, error)) {
        if (error.rfind("line ", 0) != 0) __builtin_trap();  // errors name their line
        return 0;
    }
    std::string again;
    for (const runner::ScriptEvent& e : script.events) again += runner::formatEvent(e) + "\n";
    runner::Script back;
    if (!runner::parseScript(again, back, error)) __builtin_trap();
    if (back.events.size() != script.events.size()) __builtin_trap();
    for (std::size_t i = 0; i < back.events.size(); ++i) {
        const runner::ScriptEvent &a = script.events[i], &b = back.events[i];
        if (a.frame != b.frame || a.kind != b.kind || a.hasPoint != b.hasPoint || a.x != b.x ||
            a.y != b.y || a.finger != b.finger || a.name != b.name || a.hasTag != b.hasTag ||
            a.tag != b.tag)
            __builtin_trap();
    }
    return 0;
}
