#pragma once

#include <vector>

#include "GoldModelBLL.h"

// The gold packs sold for gems in the store.
class GoldBLL {
public:
    static GoldBLL* getInstance();
    // Drops the instance without saving; the next getInstance() reads the file again.
    static void destoryInstance();

    // Appends all records, in table order, without clearing `out`.
    void getAllGold(std::vector<GoldModel*>& out);
    bool saveData();

    GoldModelBLL& modelBLL() { return models_; }

private:
    GoldBLL();
    ~GoldBLL();
    static GoldBLL* instance_;
    GoldModelBLL models_;
};
