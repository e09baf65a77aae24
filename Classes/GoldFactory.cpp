/*
 * Turns text grids into coins in the world. createObject() rolls a formation number, and
 * createFormation() walks that grid, creating one coin for each '1' and handing it to the layer.
 */
#include "GoldFactory.h"

#include "CollisionFactory.h"
#include "GameLayer.h"
#include "engine/core/Random.h"

namespace {

const char* const kHeart[] = {"011000110", "111101111", "111111111", "111111111",
                              "011111110", "001111100", "000111000", "000010000"};
const char* const kRing[] = {"111111", "111111", "110011", "110011", "111111", "111111"};
const char* const kLetters[] = {"1100111111", "1100111111", "1100110011",
                                "1100110011", "1111110011", "1111110011"};
const char* const kVee[] = {"1100000011", "1100000011", "0110000110", "0110000110",
                            "0011001100", "0011001100", "0001111000", "0000110000"};
const char* const kZed[] = {"1111111111", "1111111111", "0000000110", "0000001100",
                            "0000011000", "0000110000", "0001100000", "0011000000",
                            "0110000000", "1111111111", "1111111111"};

// Rows and columns must match the cell strings exactly, because createFormation() indexes them
// without any other bound.
const GoldFactory::Formation kFormations[GoldFactory::kFormationCount] = {
    {8, 9, 600, kHeart}, {6, 6, 600, kRing},  {6, 10, 600, kLetters},
    {8, 10, 600, kVee},  {11, 10, 700, kZed},
};

}  // namespace

const GoldFactory::Formation& GoldFactory::getFormation(int formation) {
    // An index out of range falls back to the heart, so the reference returned is valid for any
    // number.
    if (formation < 0 || formation >= kFormationCount) formation = 0;
    return kFormations[formation];
}

void GoldFactory::createObject(GameBLL* bll, GameLayer* layer, const engine::Vec2& position) {
    // The cast cuts off the fraction: a roll of 0.5 gives 3, the vee, while 0.9 gives 5, which is
    // past the last formation.
    const int k = static_cast<int>(6.0f * engine::Random::shared().uniform());
    if (k >= kFormationCount) return;  // one roll in six drops nothing
    createFormation(k, bll, layer, position);
}

int GoldFactory::createFormation(int formation, GameBLL* bll, GameLayer* layer,
                                 const engine::Vec2& position) {
    if (formation < 0 || formation >= kFormationCount || !layer) return 0;
    const Formation& f = kFormations[formation];
    int placed = 0;
    for (int i = 0; i < f.rows; ++i) {
        for (int j = 0; j < f.columns; ++j) {
            if (f.cells[i][j] != '1') continue;
            CollisionBase* coin = CollisionFactory::createObject(CollisionBase::Gold);
            // A coin that could not be made leaves a gap and is not counted.
            if (!coin) continue;
            // Row 2, column 3 of the heart with `position.x` at 1000 lands at x 1000 + 150 = 1150
            // and y 600 - 100 = 500.
            const engine::Vec2 at(position.x + kCell * static_cast<float>(j),
                                  f.top - kCell * static_cast<float>(i));
            coin->setPosition(at);
            coin->setCollisionRect(engine::Rect(at.x, at.y, kCell, kCell));
            coin->setOwnerBLL(bll);
            layer->addTools(coin);
            ++placed;
        }
    }
    return placed;
}
