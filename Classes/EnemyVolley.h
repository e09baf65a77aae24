#pragma once

#include "BulletBase.h"
#include "engine/math/Geometry.h"

// The boss's volleys as data. A volley is one or more rows of Enemy.cpp's volley table,
// fired in table order; each row is one shape with its fields named, so a pattern reads
// and changes without counting arguments:
//
//   VolleyPart(Volley::Power3, VolleyShape::Grid).grid(3, 1).from(980, 800).rowsApart(300)
//       .travel(-600, 0).delays(3, 0).turning(BulletSpin::Spinning, 360).powered()
//
// Every field has the common recipe's value until a row sets it.
enum class Volley {
    AimedTriple,  // three aimed shots, 0.4 s apart
    AimedSingle,  // one aimed shot at once
    Fan,          // three from the boss: up, level, down
    Wall,         // four rows of five from the right, left
    ScreenRain,   // eight rows from the right edge, falling then rising
    Power1,       // the special volleys, one per boss (bosses 7 and 9 repeat 6 and 8)
    Power2,
    Power3,
    Power4,
    Power5,
    Power6,
    Power8,
    Power10,
    Power11,
};

enum class VolleyShape {
    Shot,    // one aimed shot at the hero, now
    Series,  // `count` aimed shots, one every `interval` s (the first after one interval)
    Fan,     // three bullets from the boss aimed 300 ahead at 200 up, level and 200 down
    Grid,    // `rows` x `columns`: row i starts at (x, top - rowStep i) and flies `travel`;
             // bullet j of row i waits rowDelay i + columnDelay j
    Rain,    // eight rows from (680, 960 - 150 i); the top four fall 500 over 400 left, the
             // bottom four rise, `risingDelay` s later; four bullets a row, 0.5 s apart
};

struct VolleyPart {
    Volley volley;
    VolleyShape shape;

    int count = 1;  // Series
    float interval = 0;

    int rows = 1;  // Grid
    int columns = 1;
    float x = 0;
    float top = 800;
    float rowStep = 0;
    engine::Vec2 flight;  // Grid: the line each bullet aims along from its start
    float rowDelay = 0;
    float columnDelay = 0;

    float risingDelay = 0;  // Rain

    // Every bullet: BulletFlight's names and defaults.
    float factor = 2;
    float flyTime = 1.5f;
    float holdTime = 2;
    BulletSpin spin = BulletSpin::Aimed;
    float spinDegrees = 0;
    bool power = false;        // hit by its picture's box instead of 5 x 5
    bool bossPicture = false;  // the boss record's bullet picture instead of the default

    constexpr VolleyPart(Volley v, VolleyShape s) : volley(v), shape(s) {}

    constexpr VolleyPart& shots(int n, float every) {
        count = n;
        interval = every;
        return *this;
    }
    constexpr VolleyPart& grid(int r, int c) {
        rows = r;
        columns = c;
        return *this;
    }
    constexpr VolleyPart& from(float left, float topY) {
        x = left;
        top = topY;
        return *this;
    }
    constexpr VolleyPart& rowsApart(float step) {
        rowStep = step;
        return *this;
    }
    constexpr VolleyPart& travel(float dx, float dy) {
        flight = engine::Vec2(dx, dy);
        return *this;
    }
    constexpr VolleyPart& delays(float perRow, float perColumn) {
        rowDelay = perRow;
        columnDelay = perColumn;
        return *this;
    }
    constexpr VolleyPart& risingAfter(float seconds) {
        risingDelay = seconds;
        return *this;
    }
    constexpr VolleyPart& reach(float f) {
        factor = f;
        return *this;
    }
    constexpr VolleyPart& fly(float seconds) {
        flyTime = seconds;
        return *this;
    }
    constexpr VolleyPart& hold(float seconds) {
        holdTime = seconds;
        return *this;
    }
    constexpr VolleyPart& turning(BulletSpin s, float degreesPer04s = 0) {
        spin = s;
        spinDegrees = degreesPer04s;
        return *this;
    }
    constexpr VolleyPart& powered() {
        power = true;
        return *this;
    }
    constexpr VolleyPart& withBossPicture() {
        bossPicture = true;
        return *this;
    }
};
