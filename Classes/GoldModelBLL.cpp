/*
 * Holds the single explicit instantiation that the header's extern template declaration relies on.
 */
#include "GoldModelBLL.h"

template class QZModelTable<GoldModel>;

GoldModelBLL::GoldModelBLL() = default;
GoldModelBLL::~GoldModelBLL() = default;
