#include "ToolsBLL.h"

#include <cstdint>
#include <limits>

ToolsBLL* ToolsBLL::instance_ = nullptr;

ToolsBLL::ToolsBLL() {
    models_.loadWithSeed();
}
ToolsBLL::~ToolsBLL() = default;

ToolsBLL* ToolsBLL::getInstance() {
    if (!instance_) instance_ = new ToolsBLL();
    return instance_;
}

void ToolsBLL::destoryInstance() {
    delete instance_;
    instance_ = nullptr;
}

void ToolsBLL::getAllTools(std::vector<ToolsModel*>& out) {
    for (int i = 0; i < models_.getModelSize(); ++i) out.push_back(models_.getModel(i));
}

void ToolsBLL::setUpTools(int index) {
    ToolsModel* m = models_.getModel(index);  // asserts outside the table
    if (!m) return;
    m->Level += 1;
    m->AddValue += m->AddStep;
    saveData();
}

int ToolsBLL::getToolsPrice(int index) {
    const ToolsModel* m = models_.getModel(index);
    if (!m) return 0;
    if (m->Level <= 0) return m->Price;
    const std::int64_t q = m->PriceRote / 100;
    const std::int64_t price = std::int64_t(m->Price) + std::int64_t(m->Price) * q * m->Level;
    // Absurd hand-edited values must not overflow into a negative (free) price.
    if (price > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (price < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(price);
}

const ToolsModel* ToolsBLL::effectRecord(int index) {
    const ToolsModel* m = models_.getModel(index);
    ENGINE_ASSERT(m != nullptr, "model is not null");
    return m;
}

float ToolsBLL::getAddKillTime() {
    const ToolsModel* m = effectRecord(kKillTime);
    return m ? static_cast<float>(m->AddValue / 100.0) : 0.0f;
}

int ToolsBLL::getAddHpMax() {
    const ToolsModel* m = effectRecord(kHpMax);
    return m ? m->AddValue : 0;
}

float ToolsBLL::getAddAttack() {
    const ToolsModel* m = effectRecord(kAttack);
    return m ? static_cast<float>(m->AddValue / 100.0) : 0.0f;
}

int ToolsBLL::getAddHpInit() {
    const ToolsModel* m = effectRecord(kHpInit);
    return m ? m->AddValue : 0;
}

float ToolsBLL::getAddKillAttack() {
    const ToolsModel* m = effectRecord(kKillAttack);
    return m ? static_cast<float>(m->AddValue / 100.0) : 0.0f;
}

bool ToolsBLL::saveData() {
    return models_.saveData();
}
