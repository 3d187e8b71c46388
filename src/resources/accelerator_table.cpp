// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/accelerator_table.h"

#include <iterator>

#include "resources/menu_table.h"

namespace {

// Pairs five letters with the toolbar's transport commands and exposes them as a half-open range;
// the end pointer lies one past the last pair.
const TAcceleratorEntry AcceleratorTable[] = {
    {'R', CM_KEYRUN},
    {'S', CM_KEYSTOP},
    {'P', CM_KEYPLAY},
    {'E', CM_KEYREWIND},
    {'D', CM_KEYFORWARD},
};

}  // namespace

const TAcceleratorEntry* AcceleratorTableBegin() { return std::begin(AcceleratorTable); }
const TAcceleratorEntry* AcceleratorTableEnd() { return std::end(AcceleratorTable); }
