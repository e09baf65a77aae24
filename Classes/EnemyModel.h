#pragma once

#include <cstddef>
#include <cstdint>

// One boss. Byte for byte a record of the file "10EnemyModel.qzm":
// little-endian 32-bit integers and NUL-ended UTF-8 in fixed arrays (read texts with
// QZRecordText). "Unused" ranges are not read and survive every load and save.
struct EnemyModel {
    static constexpr const char* kFileName = "10EnemyModel";
    static constexpr int kCount = 11;

    std::int32_t BossID;            //   0: 1-11; selects the special volley
    char Name[32];                  //   4: Boss name (not read by the game)
    char HeadPath[32];              //  36: Head picture in the gallery's boss list
    char BulletPath[32];            //  68: Bullet picture of the special patterns
    std::int32_t LowAttackRote;     // 100: Pause after the heavy volleys, 1/10 s
    std::int32_t MiddleAttackRote;  // 104: Pause after launch / launch4, 1/10 s
    std::int32_t HighAttackRote;    // 108: Pause after launch3, 1/10 s
    char GugePath[64];              // 112: Armature file
    char AnimateName[32];           // 176: Armature name in that file
    char ActionWait[32];            // 208: Idle movement
    char ActionSurprise[32];        // 240: Fear movement
    char ActionBeingAttack[32];     // 272: Hit movement
    std::int32_t Time;              // 304: Not read by the game
    std::int32_t Hp;                // 308: Maximum and starting hit points
    std::int32_t HpRote;            // 312: Not read by the game
    std::int32_t AddDiamond;        // 316: Not read by the game
    std::int32_t AddGold;           // 320: Not read by the game
    std::int32_t ScoreStar;         // 324: Not read by the game
    std::int32_t CurrScore;         // 328: Not read by the game
    std::int32_t IsUnLock;          // 332: 1: listed in the gallery
    char Desc[128];                 // 336: Description shown in the gallery
};

static_assert(sizeof(EnemyModel) == 464, "EnemyModel record size");
static_assert(offsetof(EnemyModel, BossID) == 0, "EnemyModel::BossID offset");
static_assert(offsetof(EnemyModel, Name) == 4, "EnemyModel::Name offset");
static_assert(offsetof(EnemyModel, HeadPath) == 36, "EnemyModel::HeadPath offset");
static_assert(offsetof(EnemyModel, BulletPath) == 68, "EnemyModel::BulletPath offset");
static_assert(offsetof(EnemyModel, LowAttackRote) == 100, "EnemyModel::LowAttackRote offset");
static_assert(offsetof(EnemyModel, MiddleAttackRote) == 104, "EnemyModel::MiddleAttackRote offset");
static_assert(offsetof(EnemyModel, HighAttackRote) == 108, "EnemyModel::HighAttackRote offset");
static_assert(offsetof(EnemyModel, GugePath) == 112, "EnemyModel::GugePath offset");
static_assert(offsetof(EnemyModel, AnimateName) == 176, "EnemyModel::AnimateName offset");
static_assert(offsetof(EnemyModel, ActionWait) == 208, "EnemyModel::ActionWait offset");
static_assert(offsetof(EnemyModel, ActionSurprise) == 240, "EnemyModel::ActionSurprise offset");
static_assert(offsetof(EnemyModel, ActionBeingAttack) == 272,
              "EnemyModel::ActionBeingAttack offset");
static_assert(offsetof(EnemyModel, Time) == 304, "EnemyModel::Time offset");
static_assert(offsetof(EnemyModel, Hp) == 308, "EnemyModel::Hp offset");
static_assert(offsetof(EnemyModel, HpRote) == 312, "EnemyModel::HpRote offset");
static_assert(offsetof(EnemyModel, AddDiamond) == 316, "EnemyModel::AddDiamond offset");
static_assert(offsetof(EnemyModel, AddGold) == 320, "EnemyModel::AddGold offset");
static_assert(offsetof(EnemyModel, ScoreStar) == 324, "EnemyModel::ScoreStar offset");
static_assert(offsetof(EnemyModel, CurrScore) == 328, "EnemyModel::CurrScore offset");
static_assert(offsetof(EnemyModel, IsUnLock) == 332, "EnemyModel::IsUnLock offset");
static_assert(offsetof(EnemyModel, Desc) == 336, "EnemyModel::Desc offset");
