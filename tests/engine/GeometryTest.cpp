// Rules of shape the battle and the store lists rely on.
#include <gtest/gtest.h>

#include "engine/math/Geometry.h"
#include "engine/testing/Harness.h"
#include "engine/ui/ScrollView.h"

using namespace engine;

// A coin that only touches the hero's box is collected: a shared edge or corner counts.
TEST(Geometry, RectanglesThatShareAnEdgeOrACornerIntersect) {
    const Rect hero(100, 100, 50, 80);
    const struct {
        Rect other;
        bool hits;
        const char* what;
    } cases[] = {
        {Rect(150, 120, 20, 20), true, "touching the right edge"},
        {Rect(80, 100, 20, 20), true, "touching the left edge"},
        {Rect(110, 180, 10, 10), true, "touching the top edge"},
        {Rect(110, 90, 10, 10), true, "touching the bottom edge"},
        {Rect(150, 180, 5, 5), true, "touching the top-right corner"},
        {Rect(120, 120, 5, 5), true, "inside"},
        {Rect(0, 0, 1000, 1000), true, "around it"},
        {Rect(150.01f, 120, 20, 20), false, "just right of it"},
        {Rect(110, 180.01f, 10, 10), false, "just above it"},
        {Rect(60, 100, 39.99f, 10), false, "just left of it"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hero.intersectsRect(c.other), c.hits) << c.what;
        EXPECT_EQ(c.other.intersectsRect(hero), c.hits) << c.what << " (the other way round)";
    }
}

// A store list with two rows must still fill its window, top row at the top, and not scroll.
TEST(Geometry, ScrollViewInnerContainerIsNeverShorterThanTheView) {
    Harness harness;
    auto* list = ui::ScrollView::create();
    list->setContentSize(Size(400, 600));
    list->setInnerContainerSize(Size(100, 200));
    EXPECT_EQ(list->getInnerContainerSize(), Size(400, 600));
    EXPECT_EQ(list->getInnerContainer()->getPosition(), Vec2(0, 0));
    EXPECT_EQ(list->getMaxScrollOffset(), 0);
    list->jumpToBottom();
    EXPECT_EQ(list->getScrollOffset(), 0);

    // Taller content, then a view grown past it: the container grows with the view.
    list->setInnerContainerSize(Size(400, 1000));
    EXPECT_EQ(list->getMaxScrollOffset(), 400);
    list->setContentSize(Size(400, 1200));
    EXPECT_EQ(list->getInnerContainerSize(), Size(400, 1200));
    EXPECT_EQ(list->getInnerContainer()->getPositionY(), 0);
    EXPECT_EQ(list->getMaxScrollOffset(), 0);
    // Shrinking the view again keeps the container, which is now the taller one.
    list->setContentSize(Size(400, 300));
    EXPECT_EQ(list->getInnerContainerSize(), Size(400, 1200));
    EXPECT_EQ(list->getInnerContainer()->getPositionY(), 300 - 1200);
}
