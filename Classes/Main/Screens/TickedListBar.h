#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QPushButton;
class ViewController;

// The bar of a list whose rows the user ticks and deletes at the back end (the returned work
// orders, the returned applications): "全选" / "取消全选" and "删除" on the screen's right, the
// select-all flag with the title that follows it, and the question before a deletion that the
// back end cannot undo.
//
//     m_bar = new TickedListBar(this, [this](bool all) { m_model->setAllTicks(all); },
//                               [this] { deleteTicked(); });
//     ... m_bar->confirmDeletion(QStringLiteral("确定删除选中的工单？"), [this, ids] { sendDelete(ids); });
class TickedListBar : public QObject
{
    Q_OBJECT

public:
    // Both buttons on screen's bar ("selectAllBtn", "deleteBtn"). "全选" flips the flag and hands
    // the new one to selectAll; "删除" runs deleteTicked.
    TickedListBar(ViewController *screen, std::function<void(bool all)> selectAll, std::function<void()> deleteTicked);

    QPushButton *selectAllBtn() const { return m_selectAllBtn; }
    QPushButton *deleteBtn() const { return m_deleteBtn; }

    bool isSelectAll() const { return m_selectAll; }
    // Sets the flag and the title that says what the next press does.
    void setSelectAll(bool selectAll);
    // Flips the flag, as a press does, and hands it on.
    void toggleSelectAll();

    // Asks question with "取消" and "确定"; confirmed runs on "确定", while the screen lives.
    void confirmDeletion(const QString &question, std::function<void()> confirmed);

private:
    QPushButton *m_selectAllBtn;
    QPushButton *m_deleteBtn;
    std::function<void(bool)> m_onSelectAll;
    bool m_selectAll = false;
};
