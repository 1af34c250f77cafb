#pragma once

#include "CoreTestMain.h"

#include <QApplication>

// A test of screens: a widget application, its sizes in points at 96 dots per inch.
#define FIELDPAD_TEST_MAIN(TestObject)                                                                                 \
    FIELDPAD_TEST_MAIN_ON(QApplication, TestObject, app.setAttribute(Qt::AA_Use96Dpi, true);)
