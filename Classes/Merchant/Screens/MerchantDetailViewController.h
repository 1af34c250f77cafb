#pragma once

#include "RemoteCall.h"
#include "ViewController.h"

#include <QList>
#include <QPointer>
#include <QVariantList>

class DIYTextField;
class RowPainter;
class ProgressHud;
class QListView;
class QPushButton;
class RemoteListModel;
class TouchScrollArea;

// A merchant the search found, as a read-only card with the list of its branches. A tapped branch
// opens its detail; "更多应用" opens the merchant's other applications once the back end has said
// that the user develops or maintains the merchant; "创建临时工单" opens the work orders'
// temporary work order for the merchant.
class MerchantDetailViewController : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QString merchantId READ merchantId WRITE setMerchantId)
    Q_PROPERTY(QString merchantName READ merchantName WRITE setMerchantName)
    Q_PROPERTY(QString merchantCode READ merchantCode WRITE setMerchantCode)
    Q_PROPERTY(QString orgId READ orgId WRITE setOrgId)
    Q_PROPERTY(QString developingPerson READ developingPerson WRITE setDevelopingPerson)
    Q_PROPERTY(QString phoneNum READ phoneNum WRITE setPhoneNum)
    Q_PROPERTY(QString tempId READ tempId WRITE setTempId)

public:
    explicit MerchantDetailViewController(QWidget *parent = nullptr);

    QString merchantId() const { return m_merchantId; }
    void setMerchantId(const QString &value) { m_merchantId = value; }
    QString merchantName() const { return m_merchantName; }
    void setMerchantName(const QString &value) { m_merchantName = value; }
    QString merchantCode() const { return m_merchantCode; }
    void setMerchantCode(const QString &value) { m_merchantCode = value; }
    // The merchant's own organisation (the search row's "orgCode").
    QString orgId() const { return m_orgId; }
    void setOrgId(const QString &value) { m_orgId = value; }
    QString developingPerson() const { return m_developingPerson; }
    void setDevelopingPerson(const QString &value) { m_developingPerson = value; }
    QString phoneNum() const { return m_phoneNum; }
    void setPhoneNum(const QString &value) { m_phoneNum = value; }
    QString tempId() const { return m_tempId; }
    void setTempId(const QString &value) { m_tempId = value; }

    // The card's five fields, in order: name, number, organisation, developer, telephone.
    QList<DIYTextField *> fields() const { return m_fields; }
    QListView *tableView() const { return m_tableView; }
    TouchScrollArea *backScrollView() const { return m_backScrollView; }
    QPushButton *searchMoreAppBtn() const { return m_searchMoreAppBtn; }
    QPushButton *createTemporaryTaskBtn() const { return m_createTemporaryTaskBtn; }
    QVariantList subbranchListArr() const;
    // Where branch row `row` sits in the table's viewport.
    QRect branchRowRect(int row) const;

    // The alert of a check the back end refused with status 3.
    static QString noRightsTitle() { return QStringLiteral("没有发展人或维护人权限"); }

public Q_SLOTS:
    void SearchMoreApp();
    void CreateTemporaryTask();

protected:
    void viewDidLoad() override;
    void prepareForSegue(StoryboardSegue &segue, QObject *sender) override;

private:
    void bulidView();
    void getMerchantDetailInfo();
    void branchesReceived(const QVariantList &branches);
    void branchTapped(int row);

    QString m_merchantId;
    QString m_merchantName;
    QString m_merchantCode;
    QString m_orgId;
    QString m_developingPerson;
    QString m_phoneNum;
    QString m_tempId;

    QPointer<ProgressHud> m_waitHud;
    TouchScrollArea *m_backScrollView = nullptr;
    QWidget *m_content = nullptr;
    QList<DIYTextField *> m_fields;
    QPushButton *m_searchMoreAppBtn = nullptr;
    QPushButton *m_createTemporaryTaskBtn = nullptr;
    QListView *m_tableView = nullptr;
    RemoteListModel *m_model = nullptr;
    RowPainter *m_cell = nullptr;
    // One check at a time: a second tap while it is out would open the list twice.
    OneAtATime m_branchCheck;
    // The branch row last tapped, handed to the branch detail.
    int m_selectedRow = -1;
};
