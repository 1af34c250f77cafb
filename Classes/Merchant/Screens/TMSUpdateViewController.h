#pragma once

#include "DIYMessageGetBox.h"
#include "DIYSelectField.h"
#include "DIYSelectView.h"
#include "RemoteCall.h"
#include "RowTable.h"
#include "ViewController.h"

#include <QPointer>
#include <QVariantList>

class DIYTextField;
class ProgressHud;
class QListView;
class QPushButton;
class RemoteListModel;
class SearchDatePicker;
class TMSTableViewCell;
class TouchScrollArea;

// The terminal-management requests: the user's requests of a merchant number, a date range and a
// status, filtered in a pop-up search box, one row each with its status; a request whose
// processing failed can be sent again ("重传"), and "新增" opens the new request. The list is
// asked for whenever the screen is about to appear, so a new request shows on return.
class TMSUpdateViewController : public ViewController,
                                public DIYMessageGetBoxDelegate,
                                public DIYSelectFieldDelegate,
                                public DIYSelectViewDelegate
{
    Q_OBJECT

public:
    explicit TMSUpdateViewController(QWidget *parent = nullptr);

    // Field and list tags.
    static constexpr int StartTimeTag = 100;
    static constexpr int EndTimeTag = 101;
    static constexpr int StatusTag = 102;
    static constexpr int StatusListTag = 202;
    static QString retransmittedText() { return QStringLiteral("TMS申请已重传"); }

    DIYMessageGetBox *msgBox() const { return m_msgBox; }
    DIYTextField *merchantNoTextField() const { return m_merchantNoTextField; }
    DIYSelectField *startTimeSelectField() const { return m_startTimeSelectField; }
    DIYSelectField *endTimeSelectField() const { return m_endTimeSelectField; }
    DIYSelectField *statusSelectField() const { return m_statusSelectField; }
    ::DIYSelectView *statusSelectView() const { return m_statusSelectView; }
    QListView *tableView() const { return m_tableView; }
    TMSTableViewCell *cell() const { return m_cell; }
    QVariantList TMSArr() const;

    void ClickBtnEvent() override;
    void selectedDIYSelectField(DIYSelectField *field) override;
    void DIYSelectView(::DIYSelectView *selectView, const IndexPath &indexPath) override;
    void OnlyReturn() override;

public Q_SLOTS:
    void newBtn();
    void rigthTopSearchBtn();
    void getTMS();
    // Sends the request of the row (0-based) again; only a failed request goes.
    void retransmission(int row);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildView();
    void layoutViews();
    void openDatePicker(int tag);
    void rowTapped(int row, const QPoint &inRow);
    // The list query; quietly, it neither says that it asks nor shows the answer's text, so that
    // what the overlay says meanwhile stays (its failures are still said).
    void queryList(bool quietly);

    QPointer<ProgressHud> m_waitHud;
    DIYMessageGetBox *m_msgBox = nullptr;
    DIYTextField *m_merchantNoTextField = nullptr;
    DIYSelectField *m_startTimeSelectField = nullptr;
    DIYSelectField *m_endTimeSelectField = nullptr;
    DIYSelectField *m_statusSelectField = nullptr;
    ::DIYSelectView *m_statusSelectView = nullptr;
    SearchDatePicker *m_dates = nullptr;
    TouchScrollArea *m_backScrollView = nullptr;
    RowTable *m_tableView = nullptr;
    TMSTableViewCell *m_cell = nullptr;
    // Only the answer to the latest query fills the list: an older one arriving late must not
    // bring back the rows of other filters.
    RemoteListModel *m_model = nullptr;
    QPushButton *m_createBtn = nullptr;
};
