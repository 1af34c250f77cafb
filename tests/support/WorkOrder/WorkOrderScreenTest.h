#pragma once

// The fixture of the work-order screen tests. Each case gets a fresh in-process back end, the
// scenes and zhangwei signed in; after it the alerts still open are dismissed, the window goes
// with its screens (and what they left to delete), and the back end stops. A test derives from
// it and adds its own init()/cleanup() only for what it does besides, calling these first.
//
//     class TestMyTask : public WorkOrderScreenTest { Q_OBJECT ... private Q_SLOTS: void cases(); };
#include "TestBackend.h"
#include "WorkOrderAnswers.h"
#include "WorkOrderTests.h"

#include <QObject>

#include <memory>

class WorkOrderScreenTest : public QObject
{
    Q_OBJECT

public:
    // Scripted: the back end answers what the case scripts and nothing else. Demo: the demo data
    // answers behind the scripts, for flows over several screens.
    enum class BackEnd { Scripted, Demo };
    // WorkOrder: the work-order scenes with sign-in stubs in place of the shell's. WholeApp: the
    // shell's scenes too, for flows that begin on the home screen.
    enum class Scenes { WorkOrder, WholeApp };

protected:
    explicit WorkOrderScreenTest(BackEnd backEnd = BackEnd::Scripted, Scenes scenes = Scenes::WorkOrder);

    std::unique_ptr<TestBackend> m_backend;

protected Q_SLOTS:
    void init();
    void cleanup();

private:
    BackEnd m_backEnd;
    Scenes m_scenes;
};
