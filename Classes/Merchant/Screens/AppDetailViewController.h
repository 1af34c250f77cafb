#pragma once

#include "ViewController.h"

#include <QList>
#include <QVariantMap>

class DIYTextField;
class TouchScrollArea;

// One of a merchant's applications, read-only: its type, settlement bank and account, and the
// domestic fee terms, numbers in plain decimal form.
class AppDetailViewController : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap appInfoDic READ appInfoDic WRITE setAppInfoDic)

public:
    explicit AppDetailViewController(QWidget *parent = nullptr);

    QVariantMap appInfoDic() const { return m_appInfoDic; }
    void setAppInfoDic(const QVariantMap &app) { m_appInfoDic = app; }

    // The eight fields in order, from appTypeTextField to churchyardMaxChargeTextField.
    QList<DIYTextField *> fields() const { return m_fields; }
    TouchScrollArea *backScrollView() const { return m_backScrollView; }

protected:
    void viewDidLoad() override;

private:
    void buildView();

    QVariantMap m_appInfoDic;
    QList<DIYTextField *> m_fields;
    TouchScrollArea *m_backScrollView = nullptr;
};
