#pragma once

// Former name of the row table, until the work-order screens use RowTable by name.
#include "RowTable.h"

using TaskTableView = RowTable;
