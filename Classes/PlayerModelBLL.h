#pragma once

#include "PlayerModel.h"
#include "QZModelTable.h"

extern template class QZModelTable<PlayerModel>;

// Owner of the PlayerModel table: allocates it, fills it from a file and writes it back.
// The table has exactly one record, reached through getModel(0).
class PlayerModelBLL : public QZModelTable<PlayerModel> {
public:
    PlayerModelBLL();
    ~PlayerModelBLL() override;
};
