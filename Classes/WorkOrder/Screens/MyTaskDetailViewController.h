#pragma once

#include "RemoteCall.h"
#include "ViewController.h"

#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

class AnswerEnvelope;
class DIYTextField;
class ProgressHud;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class TaskChangeHistoryView;
namespace TaskHandOverBox {
class Layer;
}

// One work order the signed-in user holds: its 22 fields, the history of its forwards and what
// its state allows: a to-do work order is executed (after a confirmation), forwarded to a
// colleague with a reason or returned with a reason; one in progress or returned is continued.
// The contact numbers can be dialled.
class MyTaskDetailViewController : public ViewController
{
    Q_OBJECT

public:
    explicit MyTaskDetailViewController(QWidget *parent = nullptr);

    // The opener's list row; the screen keeps its own copy, whose "taskState" the state refresh
    // may rewrite. Set before the screen is shown.
    void setTaskInfoDic(const QVariantMap &taskInfo) { m_taskInfoDic = taskInfo; }
    QVariantMap taskInfoDic() const { return m_taskInfoDic; }
    // Opened from the returned work orders; passed on to the perform screen.
    void setIsBackTask(bool isBackTask) { m_isBackTask = isBackTask; }
    bool isBackTask() const { return m_isBackTask; }

    QVariantMap taskDetailDict() const { return m_taskDetailDict; }
    QVariantList changeReasonArr() const { return m_changeReasonArr; }
    QScrollArea *backScrollView() const { return m_backScrollView; }
    QPushButton *continueBtn() const { return m_continueBtn; }
    // The value view of a field row (0 to 21); its tag is 100 + row.
    QPlainTextEdit *valueView(int row) const { return m_valueViews.value(row); }
    TaskChangeHistoryView *historyView() const;
    QWidget *backgroundView() const;
    QWidget *box() const;

    static constexpr int FieldCount = 22;

public Q_SLOTS:
    void getTaskDetail();
    // The state refresh: asks my work orders in state and takes this work order's state from it.
    void getMyTask(int state);
    void execute();
    void continueBtnTapped(QObject *sender = nullptr);
    void transpond();
    void search();
    void transpondCommit();
    void back();
    void backCommit();
    void removeBackView();
    void tellbtnACall();
    void tellbtnBCall();
    void tellbtnCCall();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    void prepareForSegue(StoryboardSegue &segue, QObject *sender) override;

private:
    struct Units
    {
        int w; // the view's width
        int h; // the layout's height (see TabletLayout)
        int s; // the field area's width
        double u;
        double r;
    };
    Units units() const;
    void bulidView();
    void layoutFields();
    void layoutButtons();
    void fillFields(const QVariantMap &record);
    void showHistory();
    QRect boxFrame() const;
    TaskHandOverBox::Layer *openLayer();
    void colleagueChosen(int row);
    void openReasonBox(const QString &title, const QString &textViewName, void (MyTaskDetailViewController::*commit)());
    void sendHandOver(const QString &path, const QString &overlayText);
    void call(const QString &key);

    QVariantMap m_taskInfoDic;
    bool m_isBackTask = false;
    QVariantMap m_taskDetailDict;
    QVariantList m_changeReasonArr;
    QVariantList m_transpondNameArr;
    int m_selectRow = -1;
    bool m_isNeedGetState = false;
    // A forward or return is out: a second one is not sent until its answer is in.
    OneAtATime m_handOver;
    // Execute, forward and return, or continue, sit in a row under the fields.
    bool m_hasButtonRow = false;

    QScrollArea *m_backScrollView = nullptr;
    QWidget *m_fieldsContent = nullptr;
    QList<QWidget *> m_labels;
    QList<QPlainTextEdit *> m_valueViews;
    QList<QPushButton *> m_callButtons;
    QPushButton *m_continueBtn = nullptr;
    QPushButton *m_executeBtn = nullptr;
    QPushButton *m_transpondBtn = nullptr;
    QPushButton *m_backBtn = nullptr;
    QPointer<TaskChangeHistoryView> m_historyView;
    QPointer<TaskHandOverBox::Layer> m_backgroundView;
    QPointer<QListWidget> m_transpondNameTabel;
    QPointer<DIYTextField> m_transpondNameTextField;
    QPointer<QPlainTextEdit> m_reasonTextView;
    QPointer<ProgressHud> m_waitHud;
};
