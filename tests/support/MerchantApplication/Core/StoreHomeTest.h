#pragma once

// The fixture of the tests of what the app keeps in files: each case begins with a new, empty
// home (Documents, user defaults) of its own, which goes after it. A test derives from it and adds
// its own init()/cleanup() only for what it does besides, calling these.
#include <QObject>
#include <QTemporaryDir>

#include <memory>

class StoreHomeTest : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<QTemporaryDir> m_home;

protected Q_SLOTS:
    void init();
    void cleanup();
};
