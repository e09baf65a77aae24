#pragma once

#include <vector>

#include "DiamondModelBLL.h"

// The gem table. Nothing in the game reads a gem record; the file is only seeded.
class DiamondBLL {
public:
    static DiamondBLL* getInstance();
    // Drops the instance without saving; the next getInstance() reads the file again.
    static void destoryInstance();

    // Appends all records, in table order, without clearing `out`.
    void getAllDiamond(std::vector<DiamondModel*>& out);
    bool saveData();

    DiamondModelBLL& modelBLL() { return models_; }

private:
    DiamondBLL();
    ~DiamondBLL();
    static DiamondBLL* instance_;
    DiamondModelBLL models_;
};
