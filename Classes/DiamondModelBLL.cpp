/*
 * Instantiates the table template for the gem record in this source file.
 */
#include "DiamondModelBLL.h"

template class QZModelTable<DiamondModel>;

DiamondModelBLL::DiamondModelBLL() = default;
DiamondModelBLL::~DiamondModelBLL() = default;
