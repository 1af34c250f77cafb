#pragma once

#include "DIYMessageGetBox.h"
#include "RemoteCall.h"
#include "RowTable.h"
#include "ViewController.h"

#include <QPointer>
#include <QVariantList>

class DIYTextField;
class ProgressHud;
class QListView;
class RemoteListModel;
class TouchScrollArea;

// The merchant search: a merchant's name, merchant number or terminal number (any of them, or
// none) typed into a pop-up search box finds the matching merchants of the user's organisation,
// one row each; a tapped row opens the merchant's detail with the row's values.
class MerchantViewController : public ViewController, public DIYMessageGetBoxDelegate
{
    Q_OBJECT

public:
    explicit MerchantViewController(QWidget *parent = nullptr);

    DIYMessageGetBox *msgBox() const { return m_msgBox; }
    DIYTextField *nameTextField() const { return m_nameTextField; }
    DIYTextField *merchantIdentifierTextField() const { return m_merchantIdentifierTextField; }
    DIYTextField *terminalIdentifierTextField() const { return m_terminalIdentifierTextField; }
    QListView *tableView() const { return m_tableView; }
    QVariantList merchantListArr() const;

    // The values of the row last tapped, held for the detail.
    QString merchantId() const { return m_merchantId; }
    QString merchantCode() const { return m_merchantCode; }
    QString merchantName() const { return m_merchantName; }

    // DIYMessageGetBoxDelegate: the box's "查询" runs the search.
    void ClickBtnEvent() override;

public Q_SLOTS:
    // Shows the search box when it is hidden, hides it when it is shown.
    void searchBtn();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void prepareForSegue(StoryboardSegue &segue, QObject *sender) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildView();
    void layoutViews();
    void rowTapped(int row);

    QPointer<ProgressHud> m_searchHub;
    DIYMessageGetBox *m_msgBox = nullptr;
    DIYTextField *m_nameTextField = nullptr;
    DIYTextField *m_merchantIdentifierTextField = nullptr;
    DIYTextField *m_terminalIdentifierTextField = nullptr;
    TouchScrollArea *m_backScrollView = nullptr;
    RowTable *m_tableView = nullptr;
    // Only the answer to the latest search is shown: an older one arriving late must not put
    // the rows of other criteria on screen.
    RemoteListModel *m_model = nullptr;

    QString m_merchantId;
    QString m_merchantCode;
    QString m_merchantName;
    QString m_orgId;
    QString m_phoneNum;
    QString m_developingPerson;
    QString m_tempId;
};
