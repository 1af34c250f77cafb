// The headers nearly every test program of screens includes, precompiled once for all of them (see
// tests/CMakeLists.txt). Qt and the standard library only: a project header here would hide a
// missing include in a test.
#pragma once

#include "CoreTestPch.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>
