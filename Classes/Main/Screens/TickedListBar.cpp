/*
 * Puts 全选 and 删除 on a screen's navigation bar and asks before deleting. The select-all button
 * flips m_selectAll, relabels itself and tells selectAll the new state. setSelectAll changes the
 * state and the label without calling selectAll. The delete button only calls deleteTicked, which
 * can use confirmDeletion to ask first.
 */
#include "TickedListBar.h"

#include "AlertView.h"
#include "BarButton.h"
#include "ViewController.h"

#include <QPushButton>

namespace {

const QString SelectAllTitle = QStringLiteral("全选");
const QString UnselectAllTitle = QStringLiteral("取消全选");

} // namespace

TickedListBar::TickedListBar(ViewController *screen, std::function<void(bool all)> selectAll,
                             std::function<void()> deleteTicked)
    : QObject(screen)
    , m_selectAllBtn(BarButton::item(QStringLiteral("selectAllBtn"), SelectAllTitle))
    , m_deleteBtn(BarButton::item(QStringLiteral("deleteBtn"), QStringLiteral("删除")))
    , m_onSelectAll(std::move(selectAll))
{
    connect(m_selectAllBtn, &QPushButton::clicked, this, &TickedListBar::toggleSelectAll);
    connect(m_deleteBtn, &QPushButton::clicked, this, [deleteTicked = std::move(deleteTicked)] {
        if (deleteTicked)
            deleteTicked();
    });
    screen->setRightBarButtons({m_selectAllBtn, m_deleteBtn});
}

void TickedListBar::setSelectAll(bool selectAll)
{
    m_selectAll = selectAll;
    m_selectAllBtn->setText(selectAll ? UnselectAllTitle : SelectAllTitle);
}

void TickedListBar::toggleSelectAll()
{
    // The state flips first, so selectAll hears the new value: true after the first touch.
    setSelectAll(!m_selectAll);
    if (m_onSelectAll)
        m_onSelectAll(m_selectAll);
}

void TickedListBar::confirmDeletion(const QString &question, std::function<void()> confirmed)
{
    auto *alert = new AlertView(QStringLiteral("提示"), question, QStringLiteral("取消"), {QStringLiteral("确定")});
    connect(alert, &AlertView::clickedButtonAtIndex, this, [confirmed = std::move(confirmed)](int index) {
        // Only index 1 runs confirmed; any other button leaves the ticked rows alone.
        if (index == 1 && confirmed)
            confirmed();
    });
    alert->show();
}
