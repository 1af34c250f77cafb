#pragma once

#include "DIYSelectView.h"
#include "FaultFeedBackView.h"
#include "TaskFeedBackView.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class DIYSelectField;

// The choice lists of the perform screen's construction and fault pages. The pages do not open
// lists themselves: they ask their delegate (this object), which opens a pop-up list over the
// whole screen, writes the choice back into the field or the page, and keeps each list for its
// next opening.
//
//   list                      opened by                         items                 tag
//   construction state        the state field (tag 100)         stateArr              201
//   a device row's operation  the row's field (tag 300 + row)   the type's operations field tag + 100
//   visit on site             the fault page's to-door field    isToDoorArr           600
//   fault explanation         the fault-explanation field       the server's reasons  601
//   fault type                the fault-type field              the server's types    602
//
// Widget names: "stateSelectView", "operateSelectView", "IsToDoorSelectView",
// "FaultExplainSelectView", "FaultTypeSelectView".
class TaskChoiceLists : public QObject,
                        public TaskFeedBackDelegate,
                        public FaultFeedBackDelegate,
                        public DIYSelectViewDelegate
{
    Q_OBJECT

public:
    // view: the screen's view, which the lists cover. operateArr: the operations the work order's
    // type offers (none: the operation fields open nothing).
    TaskChoiceLists(QWidget *view, const QStringList &operateArr);

    // The pages whose lists this opens; each becomes the page's delegate and gets its first title
    // ("完成" for the state, "是" for the visit).
    void setTaskFeedBackView(TaskFeedBackView *page);
    void setFaultFeedBackView(FaultFeedBackView *page);

    // The server's fault lists arrived: they replace the earlier ones, the fields show their first
    // name (no title when a list is empty) and open lists are reloaded.
    void setFaultNames(const QStringList &faultExplainNames, const QStringList &faultTypeNames);

    QStringList operateArr() const { return m_operateArr; }
    QStringList faultExplainNameArr() const { return m_faultExplainNameArr; }
    QStringList faultTypeNameArr() const { return m_faultTypeNameArr; }
    static QStringList stateArr();
    static QStringList isToDoorArr();

    // The lists made so far (null until first opened).
    ::DIYSelectView *stateSelectView() const { return m_stateSelectView; }
    ::DIYSelectView *operateSelectView() const { return m_operateSelectView; }
    ::DIYSelectView *isToDoorSelectView() const { return m_isToDoorSelectView; }
    ::DIYSelectView *faultExplainSelectView() const { return m_faultExplainSelectView; }
    ::DIYSelectView *faultTypeSelectView() const { return m_faultTypeSelectView; }

    static constexpr int StateListTag = 201;
    static constexpr int OperateListTagOffset = 100;
    static constexpr int IsToDoorListTag = 600;
    static constexpr int FaultExplainListTag = 601;
    static constexpr int FaultTypeListTag = 602;

    // TaskFeedBackDelegate
    void ClickStateSelectField() override;
    void ClickCellSelectField(DIYSelectField *field) override;
    // FaultFeedBackDelegate
    void ClickIsToDoorSelectField() override;
    void ClickFaultExplainSelectField() override;
    void ClickFaultTypeSelectField() override;
    // DIYSelectViewDelegate
    void DIYSelectView(::DIYSelectView *selectView, const IndexPath &indexPath) override;
    void OnlyReturn() override;

private:
    // Shows the list held in slot, making it on first use.
    void open(QPointer<::DIYSelectView> &slot, const QStringList &items, int tag, const char *name,
              DIYSelectField *field);
    static void setOpen(DIYSelectField *field, bool open);

    QPointer<QWidget> m_view;
    QStringList m_operateArr;
    QStringList m_faultExplainNameArr;
    QStringList m_faultTypeNameArr;
    QPointer<TaskFeedBackView> m_taskPage;
    QPointer<DIYSelectField> m_stateSelectField;
    QPointer<DIYSelectField> m_operateSelectField;
    QPointer<DIYSelectField> m_isToDoorSelectField;
    QPointer<DIYSelectField> m_faultExplainSelectField;
    QPointer<DIYSelectField> m_faultTypeSelectField;
    QPointer<::DIYSelectView> m_stateSelectView;
    QPointer<::DIYSelectView> m_operateSelectView;
    QPointer<::DIYSelectView> m_isToDoorSelectView;
    QPointer<::DIYSelectView> m_faultExplainSelectView;
    QPointer<::DIYSelectView> m_faultTypeSelectView;
};
