#include "EnemyModelBLL.h"

#include <algorithm>

#include "QZRecordText.h"

template class QZModelTable<EnemyModel>;

EnemyModelBLL::EnemyModelBLL() = default;
EnemyModelBLL::~EnemyModelBLL() = default;

void EnemyModelBLL::clampLoaded(const std::string& path) {
    int changed = 0;
    for (int i = 0; i < kCount; ++i) {
        std::int32_t& hp = data()[i].Hp;
        const std::int32_t held = std::clamp<std::int32_t>(hp, 1, kMaxHp);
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
        engine::log("model[%d]", i);
        engine::log("BossID[%d]", m.BossID);
        engine::log("Name[%s]", QZRecordText(m.Name).c_str());
        engine::log("HeadPath[%s]", QZRecordText(m.HeadPath).c_str());
        engine::log("BulletPath[%s]", QZRecordText(m.BulletPath).c_str());
        engine::log("LowAttackRote[%d]", m.LowAttackRote);
        engine::log("MiddleAttackRote[%d]", m.MiddleAttackRote);
        engine::log("HighAttackRote[%d]", m.HighAttackRote);
        engine::log("GugePath[%s]", QZRecordText(m.GugePath).c_str());
        engine::log("AnimateName[%s]", QZRecordText(m.AnimateName).c_str());
        engine::log("ActionWait[%s]", QZRecordText(m.ActionWait).c_str());
        engine::log("ActionSurprise[%s]", QZRecordText(m.ActionSurprise).c_str());
        engine::log("ActionBeingAttack[%s]", QZRecordText(m.ActionBeingAttack).c_str());
        engine::log("Time[%d]", m.Time);
        engine::log("Hp[%d]", m.Hp);
        engine::log("HpRote[%d]", m.HpRote);
        engine::log("AddDiamond[%d]", m.AddDiamond);
        engine::log("AddGold[%d]", m.AddGold);
        engine::log("ScoreStar[%d]", m.ScoreStar);
        engine::log("CurrScore[%d]", m.CurrScore);
        engine::log("IsUnLock[%d]", m.IsUnLock);
        engine::log("Desc[%s]", QZRecordText(m.Desc).c_str());
    }
}
