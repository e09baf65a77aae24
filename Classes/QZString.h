#pragma once

#include <string>

#include "engine/core/Object.h"

// A string boxed in a reference-counted object, for values that are retained and shared.
class QZString : public engine::Object {
public:
    static QZString* create(const std::string& text) {
        return engine::autoreleased(new QZString(text));
    }
    const std::string& getString() const { return text_; }

private:
    explicit QZString(std::string text) : text_(std::move(text)) {}
    std::string text_;
};
