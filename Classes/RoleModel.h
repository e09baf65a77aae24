#pragma once

#include <cstddef>
#include <cstdint>

// One hero. Byte for byte a record of the file "9RoleModel.qzm":
// little-endian 32-bit integers and NUL-ended UTF-8 in fixed arrays (read texts with
// QZRecordText). "Unused" ranges are not read and survive every load and save.
struct RoleModel {
    static constexpr const char* kFileName = "9RoleModel";
    static constexpr int kCount = 15;

    std::int32_t RoleID;        //   0: Hero id; 12 and 14 have their own sounds
    unsigned char Unused4[16];  //   4: Not read; the seed keeps the name here
    char HeadPath[64];          //  20: Head picture in the store and gallery rows
    char LabelPath[100];        //  84: Name picture shown beside the head
    char GugePath[32];          // 184: Armature file
    char AnimateName[32];       // 216: Armature name in that file
    char ActionFly[32];         // 248: Fly movement, also played first
    char ActionMake[32];        // 280: Transformation movement
    char ActionKill[32];        // 312: Kill movement
    std::int32_t Hp;            // 344: Starting and maximum lives
    std::int32_t MackOverTime;  // 348: Transformation time in seconds
    std::int32_t Attack;        // 352: Damage of the power-pickup attacks
    std::int32_t AttackKill;    // 356: Damage of one kill hit
    char Desc[128];             // 360: Description shown in the gallery
    std::int32_t Price;         // 488: Price in gold
    std::int32_t IsBuy;         // 492: 1: owned
    std::int32_t IsKillLoop;    // 496: 0: explosions, back to make at the end
};

static_assert(sizeof(RoleModel) == 500, "RoleModel record size");
static_assert(offsetof(RoleModel, RoleID) == 0, "RoleModel::RoleID offset");
static_assert(offsetof(RoleModel, Unused4) == 4, "RoleModel::Unused4 offset");
static_assert(offsetof(RoleModel, HeadPath) == 20, "RoleModel::HeadPath offset");
static_assert(offsetof(RoleModel, LabelPath) == 84, "RoleModel::LabelPath offset");
static_assert(offsetof(RoleModel, GugePath) == 184, "RoleModel::GugePath offset");
static_assert(offsetof(RoleModel, AnimateName) == 216, "RoleModel::AnimateName offset");
static_assert(offsetof(RoleModel, ActionFly) == 248, "RoleModel::ActionFly offset");
static_assert(offsetof(RoleModel, ActionMake) == 280, "RoleModel::ActionMake offset");
static_assert(offsetof(RoleModel, ActionKill) == 312, "RoleModel::ActionKill offset");
static_assert(offsetof(RoleModel, Hp) == 344, "RoleModel::Hp offset");
static_assert(offsetof(RoleModel, MackOverTime) == 348, "RoleModel::MackOverTime offset");
static_assert(offsetof(RoleModel, Attack) == 352, "RoleModel::Attack offset");
static_assert(offsetof(RoleModel, AttackKill) == 356, "RoleModel::AttackKill offset");
static_assert(offsetof(RoleModel, Desc) == 360, "RoleModel::Desc offset");
static_assert(offsetof(RoleModel, Price) == 488, "RoleModel::Price offset");
static_assert(offsetof(RoleModel, IsBuy) == 492, "RoleModel::IsBuy offset");
static_assert(offsetof(RoleModel, IsKillLoop) == 496, "RoleModel::IsKillLoop offset");
