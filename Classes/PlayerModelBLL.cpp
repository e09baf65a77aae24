/*
 * Holds the single explicit instantiation that the header's extern template declaration relies on.
 */
#include "PlayerModelBLL.h"

template class QZModelTable<PlayerModel>;

PlayerModelBLL::PlayerModelBLL() = default;
PlayerModelBLL::~PlayerModelBLL() = default;
