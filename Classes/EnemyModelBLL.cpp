/*
 * Holds the one compiled copy of the boss table's template code, limits the health in its records
 * and dumps them to the debug log. The limiting edits the records in place, so a dump made
 * afterwards shows the corrected health, not the file's.
 */
#include "EnemyModelBLL.h"

#include <algorithm>

#include "QZRecordText.h"

// Pairs with the extern template declaration in the header, which stops other sources from
// instantiating the class themselves; without this line their calls would not link.
template class QZModelTable<EnemyModel>;

EnemyModelBLL::EnemyModelBLL() = default;
EnemyModelBLL::~EnemyModelBLL() = default;

// Only Hp is checked: 0 or -5 becomes 1, 960 stays, 20000000 becomes 10000000. The path serves
// only the log message.
void EnemyModelBLL::clampLoaded(const std::string& path) {
    int changed = 0;
    for (int i = 0; i < kCount; ++i) {
        std::int32_t& hp = data()[i].Hp;
        const std::int32_t held = std::clamp<std::int32_t>(hp, 1, kMaxHp);
        // Compare before the write below, or no change would ever be counted; the bool adds 0 or
        // 1.
        changed += held != hp;
        hp = held;
    }
    if (changed > 0)
        engine::log("Records: %s had %d boss health values out of range; held to their limits",
                    path.c_str(), changed);
}

void EnemyModelBLL::printData() const {
    for (int i = 0; i < getModelSize(); ++i) {
        const EnemyModel& m = *getModel(i);
        engine::log(engine::LogLevel::Debug, "model[%d]", i);
        engine::log(engine::LogLevel::Debug, "BossID[%d]", m.BossID);
        // The temporary behind c_str() lives until the log call ends, so the pointer must not be
        // kept for later.
        engine::log(engine::LogLevel::Debug, "Name[%s]", QZRecordText(m.Name).c_str());
        engine::log(engine::LogLevel::Debug, "HeadPath[%s]", QZRecordText(m.HeadPath).c_str());
        engine::log(engine::LogLevel::Debug, "BulletPath[%s]", QZRecordText(m.BulletPath).c_str());
        engine::log(engine::LogLevel::Debug, "LowAttackRote[%d]", m.LowAttackRote);
        engine::log(engine::LogLevel::Debug, "MiddleAttackRote[%d]", m.MiddleAttackRote);
        engine::log(engine::LogLevel::Debug, "HighAttackRote[%d]", m.HighAttackRote);
        engine::log(engine::LogLevel::Debug, "GugePath[%s]", QZRecordText(m.GugePath).c_str());
        engine::log(engine::LogLevel::Debug, "AnimateName[%s]",
                    QZRecordText(m.AnimateName).c_str());
        engine::log(engine::LogLevel::Debug, "ActionWait[%s]", QZRecordText(m.ActionWait).c_str());
        engine::log(engine::LogLevel::Debug, "ActionSurprise[%s]",
                    QZRecordText(m.ActionSurprise).c_str());
        engine::log(engine::LogLevel::Debug, "ActionBeingAttack[%s]",
                    QZRecordText(m.ActionBeingAttack).c_str());
        engine::log(engine::LogLevel::Debug, "Time[%d]", m.Time);
        engine::log(engine::LogLevel::Debug, "Hp[%d]", m.Hp);
        engine::log(engine::LogLevel::Debug, "HpRote[%d]", m.HpRote);
        engine::log(engine::LogLevel::Debug, "AddDiamond[%d]", m.AddDiamond);
        engine::log(engine::LogLevel::Debug, "AddGold[%d]", m.AddGold);
        engine::log(engine::LogLevel::Debug, "ScoreStar[%d]", m.ScoreStar);
        engine::log(engine::LogLevel::Debug, "CurrScore[%d]", m.CurrScore);
        engine::log(engine::LogLevel::Debug, "IsUnLock[%d]", m.IsUnLock);
        engine::log(engine::LogLevel::Debug, "Desc[%s]", QZRecordText(m.Desc).c_str());
    }
}
