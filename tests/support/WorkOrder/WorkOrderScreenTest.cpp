#include "WorkOrderScreenTest.h"

#include "AlertView.h"
#include "TestUsers.h"
#include "UiHelpers.h"
#include "Window.h"
#include "WorkOrderScenes.h"

#include <QCoreApplication>
#include <QTest>

WorkOrderScreenTest::WorkOrderScreenTest(BackEnd backEnd, Scenes scenes)
    : m_backEnd(backEnd)
    , m_scenes(scenes)
{
}

void WorkOrderScreenTest::init()
{
    m_backend = std::make_unique<TestBackend>();
    QVERIFY(m_backend->start());
    if (m_backEnd == BackEnd::Demo)
        m_backend->loadDemoData();
    if (m_scenes == Scenes::WorkOrder) {
        WorkOrderTests::registerScenes();
    } else {
        UiTest::resetScreens();
        registerWorkOrderScenes();
    }
    QVERIFY(TestUsers::signIn(TestUsers::ZhangWei, m_backend.get()));
}

void WorkOrderScreenTest::cleanup()
{
    // An alert left open would otherwise answer into the next case's screens.
    for (AlertView *alert : AlertView::openAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
    Window::destroyInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_backend.reset();
}
