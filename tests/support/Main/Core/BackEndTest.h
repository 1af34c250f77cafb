#pragma once

// The fixture of the tests that ask the back end without any screen (a request, a list model, a
// job): the program keeps one in-process back end (with the demo data behind the scripts where
// asked); each case begins with the chosen user signed in (or as the case leaves it) and the back
// end's scripts and requests forgotten. A test derives from it and adds its own
// initTestCase()/init() only for what it does besides, calling these first.
#include "TestBackend.h"
#include "TestUsers.h"

#include <QObject>

#include <optional>

class BackEndTest : public QObject
{
    Q_OBJECT

public:
    enum class BackEnd { Scripted, Demo };

protected:
    // user: signed in afresh before each case; none: the sign-in is left to the case.
    explicit BackEndTest(BackEnd backEnd, std::optional<TestUsers::DemoUser> user = std::nullopt);

    TestBackend m_backend;

protected Q_SLOTS:
    void initTestCase();
    void init();

private:
    BackEnd m_backEnd;
    std::optional<TestUsers::DemoUser> m_user;
};
