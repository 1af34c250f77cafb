/*
 * Drives the search screen through its own widgets: each helper taps a field, checks that the
 * popup it opened is showing, acts on that popup, then reads the field's title back to confirm the
 * choice took. chooseDate and choose return false when the popup did not show or the title did not
 * change. chooseDemoMonth chains two chooseDate calls. search only taps the box's button and
 * reports nothing.
 */
#include "TaskSearchDriver.h"

#include "DIYMessageGetBox.h"
#include "DIYSelectField.h"
#include "DIYSelectView.h"
#include "DatePicker.h"
#include "TaskSearchViewController.h"
#include "UiHelpers.h"

#include <QListView>
#include <QPushButton>
#include <QTest>

namespace TaskSearchDriver {

bool waitForGroups(TaskSearchViewController *screen, int timeoutMs)
{
    return QTest::qWaitFor([screen] { return screen->groupSelectField()->title() == QStringLiteral("全部"); },
                           timeoutMs);
}

bool chooseDate(TaskSearchViewController *screen, DIYSelectField *field, const QDate &date)
{
    UiTest::tap(field);
    // Picked by identity against the start field, so any other field, including one that is not a
    // date field, gets the end picker.
    DatePicker *picker = field == screen->startTimeSelectField() ? screen->startDatePicker() : screen->endDatePicker();
    QWidget *backdrop = screen->backgroundView();
    if (!picker || !backdrop || !picker->isVisible())
        return false;
    // Only the date is replaced; the picker's time of day is kept, and the title check below
    // compares the date alone, e.g. 2025-03-01 must read "2025/03/01".
    picker->setDate(QDateTime(date, picker->date().time()));
    // The tap lands on the dimmed backdrop at (5, 5), closing the picker as a tap outside it
    // would; the title is read only after this.
    UiTest::tapAt(backdrop, QPoint(5, 5));
    return field->title() == date.toString(QStringLiteral("yyyy/MM/dd"));
}

bool choose(TaskSearchViewController *screen, DIYSelectField *field, const QString &title)
{
    UiTest::tap(field);
    ::DIYSelectView *list = field == screen->groupSelectField() ? screen->groupSelectView()
        : field == screen->taskStatusSelectField()              ? screen->taskStatusSelectView()
                                                                : screen->perStatusSelectView();
    // The list follows the field: group field to group list, task-status field to status list, and
    // any other field to the perStatus list.
    if (!list || !list->isVisible())
        return false;
    QListView *table = list->tableView();
    for (int r = 0; r < table->model()->rowCount(); ++r) {
        const QModelIndex index = table->model()->index(r, 0);
        if (index.data().toString() == title) {
            // Scrolling first puts the row inside the viewport, so visualRect gives a point the
            // tap can reach.
            table->scrollTo(index);
            UiTest::tapAt(table->viewport(), table->visualRect(index).center());
            // The first row whose text equals title exactly is tapped; later duplicates are never
            // tried.
            return field->title() == title;
        }
    }
    // An empty model or no matching row ends here.
    return false;
}

bool chooseDemoMonth(TaskSearchViewController *screen)
{
    // The && stops early: if the start date fails, the end field is never touched.
    return chooseDate(screen, screen->startTimeSelectField(), QDate(2025, 3, 1))
        && chooseDate(screen, screen->endTimeSelectField(), QDate(2025, 3, 31));
}

void search(TaskSearchViewController *screen)
{
    // Nothing is waited for; the caller waits for the results itself.
    UiTest::tap(screen->msgBox()->button());
}

} // namespace TaskSearchDriver
