#pragma once

#include "ViewController.h"

#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class AnswerEnvelope;
class ProgressHud;
class QAbstractButton;
class QLabel;
class RowTable;
class RowsModel;
class TouchScrollArea;

// The bar of installed terminals: the share in the bar blue over a grey track, with the share
// written in it; "—" while there is no share to show (a total of 0).
class ScheduleProgressView : public QWidget
{
public:
    explicit ScheduleProgressView(QWidget *parent = nullptr);
    // 0 to 1; negative: no progress.
    double progress() const { return m_progress; }
    void setProgress(double progress);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress = -1;
};

// Where one merchant application stands: its status, the merchant's name, how many of its
// terminals are installed out of how many (as numbers and as a bar), and two lists that fold:
// the application's processing steps ("协议进度列表") and the installation work orders of its
// branches ("任务进度列表"). The progress search opens it and hands over the application's id, the
// merchant's name and the date of joining.
class ScheduleInfoViewController : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QString protocolId READ protocolId WRITE setProtocolId)
    Q_PROPERTY(QString merchantName READ merchantName WRITE setMerchantName)
    Q_PROPERTY(QString merchantDate READ merchantDate WRITE setMerchantDate)

public:
    explicit ScheduleInfoViewController(QWidget *parent = nullptr);

    QString protocolId() const { return m_protocolId; }
    void setProtocolId(const QString &protocolId) { m_protocolId = protocolId; }
    QString merchantName() const { return m_merchantName; }
    void setMerchantName(const QString &merchantName) { m_merchantName = merchantName; }
    QString merchantDate() const { return m_merchantDate; }
    void setMerchantDate(const QString &merchantDate) { m_merchantDate = merchantDate; }

    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *dateLabel() const { return m_dateLabel; }
    QLabel *statusLabel() const { return m_statusLabel; }
    QLabel *merchantNameLabel() const { return m_merchantNameLabel; }
    QLabel *InstalledLabel() const { return m_installedLabel; }
    QLabel *TotalLabel() const { return m_totalLabel; }
    ScheduleProgressView *progressView() const { return m_progressView; }
    QAbstractButton *commerceBtn() const { return m_commerceBtn; }
    QAbstractButton *terminalBtn() const { return m_terminalBtn; }
    RowTable *commertable() const { return m_commertable; }
    RowTable *termianltable() const { return m_termianltable; }
    TouchScrollArea *termiscrol() const { return m_termiscrol; }
    bool tab1isOpen() const { return m_tab1isOpen; }
    bool tab2isOpen() const { return m_tab2isOpen; }
    QVariantMap merdict() const { return m_merdict; }
    QVariantList comerArr() const;
    QVariantList terminArr() const;

public Q_SLOTS:
    void commerceBtnTouch();
    void terminalBtnTouch();
    void getScheduleInfo();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildView();
    void layoutViews();
    void progressReceived(const AnswerEnvelope &answer);
    void showAlert(const QString &message);

    QString m_protocolId;
    QString m_merchantName;
    QString m_merchantDate;
    QVariantMap m_merdict;
    bool m_tab1isOpen = false;
    bool m_tab2isOpen = false;

    QLabel *m_nameLabel = nullptr;
    QLabel *m_dateLabel = nullptr;
    QLabel *m_statusLabel = nullptr;
    QLabel *m_merchantNameLabel = nullptr;
    QLabel *m_installedLabel = nullptr;
    QLabel *m_totalLabel = nullptr;
    QList<QLabel *> m_captions;
    // The value beside each caption, in the same order.
    QList<QWidget *> m_values;
    ScheduleProgressView *m_progressView = nullptr;
    QAbstractButton *m_commerceBtn = nullptr;
    QAbstractButton *m_terminalBtn = nullptr;
    TouchScrollArea *m_commerScrol = nullptr;
    TouchScrollArea *m_termiscrol = nullptr;
    RowTable *m_commertable = nullptr;
    RowTable *m_termianltable = nullptr;
    RowsModel *m_comerModel = nullptr;
    RowsModel *m_terminModel = nullptr;
    QPointer<ProgressHud> m_hud;
};
