#pragma once

#include <cstddef>
#include <cstdint>

// One gem record. The game reads none of its bytes; the table is kept and seeded like the others.
// Byte for byte a record of the file "12DiamondModel.qzm": little-endian 32-bit integers and
// NUL-ended UTF-8 in fixed arrays (read texts with QZRecordText). "Unused" ranges are not read and
// survive every load and save.
struct DiamondModel {
    static constexpr const char* kFileName = "12DiamondModel";
    static constexpr int kCount = 3;

    unsigned char Unused0[172];  //   0: No byte of a gem record is read
};

static_assert(sizeof(DiamondModel) == 172, "DiamondModel record size");
static_assert(offsetof(DiamondModel, Unused0) == 0, "DiamondModel::Unused0 offset");
