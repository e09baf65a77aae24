#pragma once

#include <cstddef>
#include <cstdint>

// The player: balances and the chosen hero. Byte for byte a record of the file "11PlayerModel.qzm":
// little-endian 32-bit integers and NUL-ended UTF-8 in fixed arrays (read texts with
// QZRecordText). "Unused" ranges are not read and survive every load and save.
struct PlayerModel {
    static constexpr const char* kFileName = "11PlayerModel";
    static constexpr int kCount = 1;

    unsigned char Unused0[136];   //   0: Not read
    std::int32_t Diamond;         // 136: Gems owned
    std::int32_t Gold;            // 140: Gold owned
    unsigned char Unused144[12];  // 144: Not read
    std::int32_t CurrRoleID;      // 156: RoleID of the hero chosen for the next battle
};

static_assert(sizeof(PlayerModel) == 160, "PlayerModel record size");
static_assert(offsetof(PlayerModel, Unused0) == 0, "PlayerModel::Unused0 offset");
static_assert(offsetof(PlayerModel, Diamond) == 136, "PlayerModel::Diamond offset");
static_assert(offsetof(PlayerModel, Gold) == 140, "PlayerModel::Gold offset");
static_assert(offsetof(PlayerModel, Unused144) == 144, "PlayerModel::Unused144 offset");
static_assert(offsetof(PlayerModel, CurrRoleID) == 156, "PlayerModel::CurrRoleID offset");
