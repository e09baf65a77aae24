#pragma once

#include "engine/math/Geometry.h"

class GameBLL;
class GameLayer;

// Lays out the coin formation a defeated boss drops.
class GoldFactory {
public:
    static constexpr int kFormationCount = 5;
    static constexpr float kCell = 50.0f;

    // Rolls one of five formations, or none one time in six. Column 0 sits at the x of
    // `position`; its y is not used, each formation has its own top line.
    static void createObject(GameBLL* bll, GameLayer* layer, const engine::Vec2& position);
    // Lays out formation `formation` (0 to 4); returns the number of coins placed.
    static int createFormation(int formation, GameBLL* bll, GameLayer* layer,
                               const engine::Vec2& position);

    // The grid of a formation, rows from the top, '1' = a coin; and its top line.
    struct Formation {
        int rows;
        int columns;
        float top;
        const char* const* cells;
    };
    static const Formation& getFormation(int formation);
};
