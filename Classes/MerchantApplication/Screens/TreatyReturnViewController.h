#pragma once

#include "RemoteCall.h"
#include "TreatyInfo.h"
#include "ViewController.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QVariantList>

class ProgressHud;
class QPushButton;
class QScrollArea;
class RowTable;
class TickedListBar;
class TreatyReturnListModel;

// The applications the back office returned to the signed-in user, with its reasons: rows can be
// ticked (one by one or all at once) and the ticked ones deleted at the back end; a tapped row is
// reopened in the collection form, where the user corrects it and sends it back. Nothing of it is
// kept on the device: every showing asks the list again. The list is 500 points wide and scrolls
// sideways on a narrower screen; on a wider one it takes the width.
class TreatyReturnViewController : public ViewController
{
    Q_OBJECT

public:
    explicit TreatyReturnViewController(QWidget *parent = nullptr);

    QScrollArea *backScrollView() const { return m_backScrollView; }
    RowTable *tableView() const { return m_tableView; }
    QPushButton *selectAllBtn() const;
    QPushButton *deleteButton() const;

    QVariantList returnTreatyArr() const;
    QList<int> selectArr() const;
    bool isSelectAll() const;
    // The record the collection form was last handed.
    TreatyInfo treatyInfo() const { return m_treatyInfo; }

    // Where a row's tick box is, in the table's viewport.
    QRect checkBtnRect(int row) const;

    // What deleting ticked rows asks first, and what it says with nothing ticked.
    static QString deleteQuestion() { return QStringLiteral("确定删除选中的协议？"); }
    static QString nothingTickedText() { return QStringLiteral("请选择要删除的协议"); }

    // The collection form's mode for a returned application.
    static constexpr int ReturnedOperatingFlag = 2;

public Q_SLOTS:
    void getReturnTreaty();
    void selectTreaty(int row);
    void selectAll();
    void deleteBtn();
    void didSelectRow(int row);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    void prepareForSegue(StoryboardSegue &segue, QObject *sender) override;

private:
    enum class Listing { Announced, Quiet };
    void loadList(Listing listing);
    void layoutViews();
    void rowTapped(int row, const QPoint &inRow);
    void sendDelete(const QStringList &protocolIds);

    QPointer<ProgressHud> m_waitHud;
    QScrollArea *m_backScrollView = nullptr;
    RowTable *m_tableView = nullptr;
    TreatyReturnListModel *m_model = nullptr;
    TickedListBar *m_bar = nullptr;
    TreatyInfo m_treatyInfo;
    QString m_returnReason; // of the application opened
    // One reopening at a time: a double tap opens one form.
    OneAtATime m_detail;
    OneAtATime m_delete;
};
