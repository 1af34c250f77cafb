#pragma once

#include "ViewController.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

class ProgressHud;
class QListView;
class RemoteListModel;

// A merchant's applications, one row per application named by its type; a touched row opens its
// bank, settlement and fee details. Read-only: the list is asked for once, when the screen loads.
class MoreAppViewController : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QString merchantId READ merchantId WRITE setMerchantId)
    Q_PROPERTY(QString orgCode READ orgCode WRITE setOrgCode)

public:
    explicit MoreAppViewController(QWidget *parent = nullptr);

    static constexpr int RowHeight = 50;

    QString merchantId() const { return m_merchantId; }
    void setMerchantId(const QString &merchantId) { m_merchantId = merchantId; }
    // The merchant's own organisation, which the query sends as "orgCode".
    QString orgCode() const { return m_orgCode; }
    void setOrgCode(const QString &orgCode) { m_orgCode = orgCode; }

    QVariantList appListArr() const;
    QVariantMap selectAppDic() const { return m_selectAppDic; }
    QListView *tableView() const { return m_tableView; }

public Q_SLOTS:
    void getAppMsg();

protected:
    void viewDidLoad() override;
    void prepareForSegue(StoryboardSegue &segue, QObject *sender) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rowTapped(int row);

    QString m_merchantId;
    QString m_orgCode;
    QVariantMap m_selectAppDic;
    QPointer<ProgressHud> m_waitHud;
    QListView *m_tableView = nullptr;
    // Fetches the applications itself.
    RemoteListModel *m_model = nullptr;
};
