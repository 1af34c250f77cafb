/*
 * Shows a plain screen before each case and destroys the window after it.
 */
#include "PlainScreenTest.h"

#include "Window.h"

#include <QTest>

void PlainScreenTest::init()
{
    m_screen = UiTest::showPlainScreen();
    QVERIFY(m_screen);
}

void PlainScreenTest::cleanup()
{
    Window::destroyInstance();
    m_screen = nullptr;
}
