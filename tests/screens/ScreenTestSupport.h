#pragma once

// A launched game on a fresh data directory, driven frame by frame from the logo on, with
// helpers to find the screen that is running and to tap widgets by name.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AppDelegate.h"
#include "engine/math/Geometry.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Widget.h"
#include "tests/GameTestSupport.h"
#include "tests/data/DataTestEnv.h"

class ScreenTest : public GameTest {
protected:
    void SetUp() override;

    // Starts the application as a player would: the logo first. Runs the launch frame.
    void launch();
    // Makes `scene` the running scene at once (a screen tested on its own).
    void show(engine::Scene* scene);

    // Taps the centre of the first visible widget named `name` below `root` (the running
    // scene by default); fails the test when there is none.
    bool press(const std::string& name, engine::Node* root = nullptr);

    static engine::Scene* scene() { return engine::Director::shared().runningScene(); }
    // The first node of type T in the running scene, depth first.
    template <typename T>
    static T* find(engine::Node* root = nullptr) {
        return findIn<T>(root ? root : scene());
    }
    template <typename T>
    static T* findIn(engine::Node* node) {
        if (!node) return nullptr;
        if (auto* t = dynamic_cast<T*>(node)) return t;
        for (engine::Node* c : node->getChildren())
            if (T* t = findIn<T>(c)) return t;
        return nullptr;
    }
    static engine::ui::Widget* widget(const std::string& name, engine::Node* root = nullptr);

    int savedRole() const;
    void setSavedPlayer(int gold, int diamond, int role = -1);
    std::size_t clicks() const;
};
