#pragma once

#include "QZModelTable.h"
#include "RoleModel.h"

extern template class QZModelTable<RoleModel>;

// Owner of the RoleModel table: allocates it, fills it from a file and writes it back.
class RoleModelBLL : public QZModelTable<RoleModel> {
public:
    RoleModelBLL();
    ~RoleModelBLL() override;

    // The ranges a hero's stats are held to when a file is read; the shipped heroes sit well
    // inside them, and a hand-edited save cannot reach past them (an Attack of INT_MIN once
    // overflowed a boss's health).
    static constexpr int kMaxHp = 99;
    static constexpr int kMaxMackOverTime = 600;  // seconds
    static constexpr int kMaxAttack = 100000;

protected:
    void clampLoaded(const std::string& path) override;
};
