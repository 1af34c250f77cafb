#pragma once

// The fixture of the merchant and terminal-management screen tests: SignedInScreenTest with the
// merchant scenes and the work orders' (the temporary work order is opened from a merchant). A
// test derives from it and adds its own init()/cleanup() only for what it does besides, calling
// these first.
#include "MerchantAnswers.h"
#include "SignedInScreenTest.h"

class MerchantScreenTest : public SignedInScreenTest
{
    Q_OBJECT

public:
    // The scenes the merchant screens reach: their own and the work orders'.
    static void registerScenes();

protected:
    explicit MerchantScreenTest(BackEnd backEnd = BackEnd::Scripted, Scenes scenes = Scenes::Subsystem);
};
