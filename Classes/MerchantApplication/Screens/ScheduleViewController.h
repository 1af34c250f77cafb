#pragma once

#include "DIYMessageGetBox.h"
#include "DIYSelectField.h"
#include "DatePicker.h"
#include "RemoteCall.h"
#include "ViewController.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

class AnswerEnvelope;
class DIYTextField;
class ProgressHud;
class QLabel;
class RemoteListModel;
class RowTable;
class SearchDatePicker;

// The application progress search: the user types a merchant name and picks a start and an end
// date in a pop-up search box; the applications found are listed one row each (merchant name,
// date of joining, address), and a tapped row opens the progress of that application.
class ScheduleViewController : public ViewController, public DIYMessageGetBoxDelegate, public DIYSelectFieldDelegate
{
    Q_OBJECT

public:
    explicit ScheduleViewController(QWidget *parent = nullptr);

    // The date fields' tags; an open picker carries its field's tag + 1.
    enum Tag { StartTag = 100, EndTag = 200 };

    DIYMessageGetBox *msgBox() const { return m_msgBox; }
    DIYTextField *nameTextField() const { return m_nameTextField; }
    DIYSelectField *startTextField() const { return m_startTextField; }
    DIYSelectField *endTextField() const { return m_endTextField; }
    // The last date picker opened, open or closed.
    DatePicker *datePicker() const;
    // The dimmed control behind an open date picker; null while none is open.
    QWidget *backGroundView() const;
    RowTable *tableView() const { return m_tableView; }
    // The applications of the last answer, in its order.
    QVariantList merchantArray() const;

    // DIYMessageGetBoxDelegate: the box's "查询".
    void ClickBtnEvent() override;
    // DIYSelectFieldDelegate: a date field opens the date picker.
    void selectedDIYSelectField(DIYSelectField *field) override;

public Q_SLOTS:
    void openSearchView();
    void dateDidSelected();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void prepareForSegue(StoryboardSegue &segue, QObject *sender) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createSearchMsgBox();
    void merchantsReceived(const RemoteCall::Result &result);
    void rowTapped(int row);

    QPointer<ProgressHud> m_searchHub;
    DIYMessageGetBox *m_msgBox = nullptr;
    DIYTextField *m_nameTextField = nullptr;
    DIYSelectField *m_startTextField = nullptr;
    DIYSelectField *m_endTextField = nullptr;
    SearchDatePicker *m_dates = nullptr;
    RowTable *m_tableView = nullptr;
    RemoteListModel *m_model = nullptr;
    // Said over the empty table after a search that found nothing.
    QLabel *m_emptyNote = nullptr;
    int m_selectedRow = -1;
};
