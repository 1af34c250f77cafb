#pragma once

// The fixture of the work-order screen tests: SignedInScreenTest with the work-order scenes. A
// test derives from it and adds its own init()/cleanup() only for what it does besides, calling
// these first.
//
//     class TestMyTask : public WorkOrderScreenTest { Q_OBJECT ... private Q_SLOTS: void cases(); };
#include "SignedInScreenTest.h"
#include "WorkOrderAnswers.h"
#include "WorkOrderTests.h"

class WorkOrderScreenTest : public SignedInScreenTest
{
    Q_OBJECT

protected:
    explicit WorkOrderScreenTest(BackEnd backEnd = BackEnd::Scripted, Scenes scenes = Scenes::Subsystem);
};
