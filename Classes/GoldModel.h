#pragma once

#include <cstddef>
#include <cstdint>

// One gold pack sold for gems. Byte for byte a record of the file "9GoldModel.qzm":
// little-endian 32-bit integers and NUL-ended UTF-8 in fixed arrays (read texts with
// QZRecordText). "Unused" ranges are not read and survive every load and save.
struct GoldModel {
    static constexpr const char* kFileName = "9GoldModel";
    static constexpr int kCount = 3;

    unsigned char Unused0[4];  //   0: Not read
    char HeadPath[64];         //   4: Picture of the pack
    std::int32_t Gold;         //  68: Gold received
    std::int32_t Price;        //  72: Price in gems
    char ButtonPath[64];       //  76: Picture of the buy button
};

static_assert(sizeof(GoldModel) == 140, "GoldModel record size");
static_assert(offsetof(GoldModel, Unused0) == 0, "GoldModel::Unused0 offset");
static_assert(offsetof(GoldModel, HeadPath) == 4, "GoldModel::HeadPath offset");
static_assert(offsetof(GoldModel, Gold) == 68, "GoldModel::Gold offset");
static_assert(offsetof(GoldModel, Price) == 72, "GoldModel::Price offset");
static_assert(offsetof(GoldModel, ButtonPath) == 76, "GoldModel::ButtonPath offset");
