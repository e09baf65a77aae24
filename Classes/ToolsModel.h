#pragma once

#include <cstddef>
#include <cstdint>

// One upgrade. Its position in the table decides what it upgrades: 0 transformation
// time, 1 maximum lives, 2 attack, 3 starting lives, 4 kill attack. Byte for byte a record of the
// file "10ToolsModel.qzm": little-endian 32-bit integers and NUL-ended UTF-8 in fixed arrays (read
// texts with QZRecordText). "Unused" ranges are not read and survive every load and save.
struct ToolsModel {
    static constexpr const char* kFileName = "10ToolsModel";
    static constexpr int kCount = 5;

    unsigned char Unused0[4];    //   0: Not read
    char Name[16];               //   4: Name shown in the store
    char HeadPath[64];           //  20: Picture shown in the store
    std::int32_t Price;          //  84: Base price in gold
    std::int32_t PriceRote;      //  88: Price growth per level, percent
    unsigned char Unused92[16];  //  92: Not read
    std::int32_t AddValue;       // 108: Effect: percent (0, 2, 4) or lives (1, 3)
    std::int32_t AddStep;        // 112: Added to AddValue by each level bought
    std::int32_t Level;          // 116: Levels bought so far
    std::int32_t MaxLevel;       // 120: No more levels can be bought at this one
    char Desc[64];               // 124: Description shown in the store
};

static_assert(sizeof(ToolsModel) == 188, "ToolsModel record size");
static_assert(offsetof(ToolsModel, Unused0) == 0, "ToolsModel::Unused0 offset");
static_assert(offsetof(ToolsModel, Name) == 4, "ToolsModel::Name offset");
static_assert(offsetof(ToolsModel, HeadPath) == 20, "ToolsModel::HeadPath offset");
static_assert(offsetof(ToolsModel, Price) == 84, "ToolsModel::Price offset");
static_assert(offsetof(ToolsModel, PriceRote) == 88, "ToolsModel::PriceRote offset");
static_assert(offsetof(ToolsModel, Unused92) == 92, "ToolsModel::Unused92 offset");
static_assert(offsetof(ToolsModel, AddValue) == 108, "ToolsModel::AddValue offset");
static_assert(offsetof(ToolsModel, AddStep) == 112, "ToolsModel::AddStep offset");
static_assert(offsetof(ToolsModel, Level) == 116, "ToolsModel::Level offset");
static_assert(offsetof(ToolsModel, MaxLevel) == 120, "ToolsModel::MaxLevel offset");
static_assert(offsetof(ToolsModel, Desc) == 124, "ToolsModel::Desc offset");
