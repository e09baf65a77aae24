#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

// Builds a widget tree from a layout file (format in docs/formats.md). A missing or
// malformed file gives one log line naming the file and the first fault, and no tree.
class LayoutReader {
public:
    // The root widget, autoreleased, or null.
    static Widget* load(const std::string& path);
    // The same from text already read; `name` labels the log line.
    static Widget* loadFromString(const std::string& json, const std::string& name);
};

}  // namespace engine::ui
