#pragma once

#include "RemoteCall.h"
#include "RowTable.h"
#include "ViewController.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

class AnswerEnvelope;
class MyTaskListModel;
class ProgressHud;
class QListView;
class QScrollArea;
class SegmentedControl;

// My work orders: the work orders the signed-in user holds, one state at a time (to do, in
// progress, done, all), in a wide table. A row opens its detail; the map shows the to-do ones.
class MyTaskViewController : public ViewController
{
    Q_OBJECT

public:
    explicit MyTaskViewController(QWidget *parent = nullptr);

    QScrollArea *headScrollView() const { return m_headScrollView; }
    QScrollArea *listScrollView() const { return m_listScrollView; }
    QListView *tableView() const { return m_tableView; }
    SegmentedControl *segmented() const { return m_segmented; }

    // The last answer's rows by state, as the list model sorted them.
    QVariantList allTaskArr() const;
    QVariantList waitTaskArr() const;
    QVariantList doingTaskArr() const;
    QVariantList doneTaskArr() const;
    // The rows on screen.
    QVariantList tableListArr() const;
    QVariantMap selectTaskDic() const { return m_selectTaskDic; }

    // The state a segment asks for (0 to do, 1 in progress, 2 done, 3 all; any other index all).
    static int stateForSegment(int index);

    // Takes a list answer as if it had just arrived for the latest query (status 1 assumed).
    void taskListReceived(const AnswerEnvelope &answer);

public Q_SLOTS:
    // Asks for my work orders in state (a TaskStateCode).
    void getMyTask(int state);
    void controlPressed(QObject *sender);
    void taskMapViewController(QObject *sender = nullptr);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void prepareForSegue(StoryboardSegue &segue, QObject *sender) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildLayout();
    void layoutViews();
    // quiet: a success shows no text (the list asked again because of an action elsewhere).
    void getMyTask(int state, bool quiet);
    void rowTapped(int row);
    void listAnswered(const RemoteCall::Result &result);

    QScrollArea *m_headScrollView = nullptr;
    QWidget *m_headContent = nullptr;
    SegmentedControl *m_segmented = nullptr;
    QWidget *m_line = nullptr;
    QScrollArea *m_listScrollView = nullptr;
    RowTable *m_tableView = nullptr;
    QWidget *m_tableHeader = nullptr;
    // Only the answer to the latest query is shown: an older one that arrives late must not put
    // the rows of another state under the segment now selected. It sorts the rows by state off
    // the GUI thread and shows the selected segment's.
    MyTaskListModel *m_model = nullptr;
    QPointer<ProgressHud> m_waitHud;
    // Shown before: a later appearance comes back from a screen above.
    bool m_appeared = false;

    QVariantMap m_selectTaskDic;
};
