#pragma once

// The fixture of the merchant-application screen tests: SignedInScreenTest with the
// merchant-application scenes. A test derives from it and adds its own init()/cleanup() only for
// what it does besides, calling these first.
#include "MerchantApplicationAnswers.h"
#include "SignedInScreenTest.h"

class MerchantApplicationScreenTest : public SignedInScreenTest
{
    Q_OBJECT

protected:
    explicit MerchantApplicationScreenTest(BackEnd backEnd = BackEnd::Scripted, Scenes scenes = Scenes::Subsystem);
};
