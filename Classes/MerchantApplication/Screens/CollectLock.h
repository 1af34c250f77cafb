#pragma once

#include <QWidget>

#include <functional>

// A section of the collection form shown read-only once the back end has the application: its
// text controls take no typing, its choice fields open no list, and a tap on any of them calls
// refused (the form says why) instead.
namespace CollectLock {

void showReadOnly(QWidget *section, std::function<void()> refused);

} // namespace CollectLock
