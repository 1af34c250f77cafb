/*
 * Hands SignedInScreenTest registerWorkOrderScenes with its back end and scene choice.
 */
#include "WorkOrderScreenTest.h"

#include "WorkOrderScenes.h"

WorkOrderScreenTest::WorkOrderScreenTest(BackEnd backEnd, Scenes scenes)
    : SignedInScreenTest(backEnd, scenes, registerWorkOrderScenes)
{
}
