/*
 * Hands SignedInScreenTest the chosen back end and scenes plus the merchant-application scene
 * registration.
 */
#include "MerchantApplicationScreenTest.h"

#include "MerchantApplicationScenes.h"

MerchantApplicationScreenTest::MerchantApplicationScreenTest(BackEnd backEnd, Scenes scenes)
    : SignedInScreenTest(backEnd, scenes, registerMerchantApplicationScenes)
{
}
