#pragma once

// The fixture of the tests of what comes up over screens (alerts, sheets): each case begins with
// a PlainScreen shown as the window's root, and the window goes after it. A test derives from it
// and adds its own init()/cleanup() only for what it does besides, calling these.
#include "UiHelpers.h"

#include <QObject>

class PlainScreenTest : public QObject
{
    Q_OBJECT

protected:
    UiTest::PlainScreen *m_screen = nullptr;

protected Q_SLOTS:
    void init();
    void cleanup();
};
