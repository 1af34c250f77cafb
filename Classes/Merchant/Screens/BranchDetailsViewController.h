#pragma once

#include "ViewController.h"

#include <QList>
#include <QVariantList>
#include <QVariantMap>

class DIYTextField;
class QListView;
class RowPainter;
class RowsModel;
class TouchScrollArea;

// One branch of a merchant, as the merchant detail received it: a read-only card with the
// branch's terminals below it, and the way on to the change of the branch's material. It asks the
// back end for nothing.
class BranchDetailsViewController : public ViewController
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap branchDictory READ branchDictory WRITE setBranchDictory)
    Q_PROPERTY(QString tempId READ tempId WRITE setTempId)

public:
    explicit BranchDetailsViewController(QWidget *parent = nullptr);

    static constexpr int TerminalRowHeight = 38;
    static constexpr int TerminalHeaderHeight = 48;
    // The terminal list shows this much of itself at most; more terminals scroll inside it.
    static constexpr int TerminalAreaHeight = 400;
    // The terminal columns are given for a list this wide, and placed in proportion.
    static constexpr int TerminalLayoutWidth = 450;
    // The painter of the terminal list's rows and header.
    static RowPainter *terminalPainter(QObject *parent);

    QVariantMap branchDictory() const { return m_branchDictory; }
    void setBranchDictory(const QVariantMap &branch) { m_branchDictory = branch; }
    QString tempId() const { return m_tempId; }
    void setTempId(const QString &tempId) { m_tempId = tempId; }

    QVariantList terminalInfoArr() const { return m_terminalInfoArr; }
    QList<DIYTextField *> fields() const { return m_fields; }
    TouchScrollArea *branchScrollView() const { return m_branchScrollView; }
    QListView *tableView() const { return m_tableView; }

public Q_SLOTS:
    void Changebutton();

protected:
    void viewDidLoad() override;
    void prepareForSegue(StoryboardSegue &segue, QObject *sender) override;

private:
    void buildView();

    QVariantMap m_branchDictory;
    QString m_tempId;
    QVariantList m_terminalInfoArr;
    TouchScrollArea *m_branchScrollView = nullptr;
    QList<DIYTextField *> m_fields;
    QListView *m_tableView = nullptr;
    RowsModel *m_model = nullptr;
};
