#pragma once

// Former name of the row look, until the work-order screens use RowLook by name.
#include "RowLook.h"

namespace TaskRowLook = RowLook;
