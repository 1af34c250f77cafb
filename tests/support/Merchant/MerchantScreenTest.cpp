/*
 * Binds SignedInScreenTest to the merchant subsystem by passing registerScenes, which registers
 * the work-order scenes before the merchant ones.
 */
#include "MerchantScreenTest.h"

#include "MerchantScenes.h"
#include "WorkOrderScenes.h"

void MerchantScreenTest::registerScenes()
{
    registerWorkOrderScenes();
    registerMerchantScenes();
}

MerchantScreenTest::MerchantScreenTest(BackEnd backEnd, Scenes scenes)
    : SignedInScreenTest(backEnd, scenes, &MerchantScreenTest::registerScenes)
{
}
