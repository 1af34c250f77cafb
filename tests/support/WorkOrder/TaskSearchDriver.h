#pragma once

#include <QDate>
#include <QString>

class DIYSelectField;
class TaskSearchViewController;

// The work-order search driven as a user drives it, through its real widgets (for the screen
// tests and the screen gallery).
namespace TaskSearchDriver {

// The group answer has arrived: the group field reads "全部".
bool waitForGroups(TaskSearchViewController *screen, int timeoutMs = 5000);

// Opens a date field's picker, turns it to date and closes it from the dimmed backdrop.
bool chooseDate(TaskSearchViewController *screen, DIYSelectField *field, const QDate &date);

// Opens a select field's list and taps the entry title.
bool choose(TaskSearchViewController *screen, DIYSelectField *field, const QString &title);

// The dates the demo work orders were dispatched in: March 2025.
bool chooseDemoMonth(TaskSearchViewController *screen);

// Taps the box's "查询".
void search(TaskSearchViewController *screen);

} // namespace TaskSearchDriver
