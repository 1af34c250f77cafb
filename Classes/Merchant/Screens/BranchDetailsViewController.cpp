/*
 * Shows the branch record from branchDictory as captioned rows, with its terminals in a list under
 * them. It passes the record and tempId on to the material-change screen through
 * ChangMaterialSegue. Both properties must be set before the view loads, because neither is read
 * again after that.
 */
#include "BranchDetailsViewController.h"

#include "BarButton.h"
#include "DetailCard.h"
#include "HandOver.h"
#include "Log.h"
#include "MerchantValues.h"
#include "RowPainter.h"
#include "RowTable.h"
#include "RowsModel.h"
#include "ScreenLook.h"
#include "TabletLayout.h"
#include "TouchScrollArea.h"

#include <QPushButton>

BranchDetailsViewController::BranchDetailsViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("BranchDetailsViewController"));
    setTitle(QStringLiteral("分店详情"));
}

void BranchDetailsViewController::viewDidLoad()
{
    // Taken before buildView, because both the list's height and its model rows come from this
    // count.
    m_terminalInfoArr = MerchantValues::terminals(m_branchDictory);
    QPushButton *change = BarButton::item(QStringLiteral("Changebutton"), QStringLiteral("资料变更"));
    connect(change, &QPushButton::clicked, this, &BranchDetailsViewController::Changebutton);
    setRightBarButtons({change});
    buildView();
    // Only the branch id and the terminal count go to the log, not the record.
    qCInfo(lcApp).noquote() << "branchDictory"
                            << MerchantValues::shown(m_branchDictory, QStringLiteral("submerchantId"))
                            << m_terminalInfoArr.size() << "terminals";
}

void BranchDetailsViewController::buildView()
{
    ScreenLook::fill(this, Qt::white);
    const int layoutHeight = TabletLayout::layoutHeight(height());
    m_branchScrollView = new TouchScrollArea(this, QStringLiteral("branchScrollView"));
    // Starts 66 layout pixels down and fills the rest of the layout height below that.
    m_branchScrollView->setGeometry(0, TabletLayout::placedY(66), width(), layoutHeight - 66);
    auto *content = new QWidget;
    const DetailCard card = DetailCard::forCard(layoutHeight, width());
    auto text = [this](const char *key) {
        return MerchantValues::shown(m_branchDictory, QLatin1String(key));
    };
    m_fields = card.addRows(
        content,
        {{QStringLiteral("分店名称"), text("briefName"), QStringLiteral("briefNameTextField")},
         {QStringLiteral("分店地址"), text("addr"), QStringLiteral("addrTextField")},
         {QStringLiteral("发展人"), text("developingPerson"), QStringLiteral("developingPersonTextField")},
         {QStringLiteral("联系人"), text("contactPerson"), QStringLiteral("contactPersonTextField")},
         {QStringLiteral("联系电话"), text("tel"), QStringLiteral("telTextField")},
         {QStringLiteral("维护人"), text("clientManager"), QStringLiteral("clientManagerTextField")}});

    // The terminals: the header over the rows, as high as they need up to TerminalAreaHeight,
    // beyond which the rows scroll under the header; no row is ever out of reach.
    auto *table = new RowTable(content, TerminalHeaderHeight);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    // Moved by finger and wheel like the page around it; a bar would also narrow the rows against
    // the header's columns.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_tableView = table;
    m_tableView->setObjectName(QStringLiteral("tableView"));
    // Parented to the controller, so the model lives as long as the screen rather than the table.
    m_model = new RowsModel(QStringLiteral("terminalId"), this);
    m_model->setRows(m_terminalInfoArr);
    m_tableView->setModel(m_model);
    table->setRowPainter(terminalPainter(table));
    const int tableY = qRound(card.below(6, 6));
    // Five terminals give 38*5+48 = 238 pixels and are shown in full; ten give 428, which is cut
    // to 400 so the rest scroll.
    const int fullHeight = TerminalRowHeight * int(m_terminalInfoArr.size()) + TerminalHeaderHeight;
    const QRect field = card.field(0).toRect();
    // The list takes the first field's left edge and width, so it lines up under the card's
    // column.
    m_tableView->setGeometry(field.x(), tableY, field.width(), qMin(fullHeight, TerminalAreaHeight));
    // QRect::bottom() is one less than y plus height, hence the +1; the 10 more pixels keep the
    // list off the content's lower edge.
    content->resize(width(), m_tableView->geometry().bottom() + 1 + 10);
    m_branchScrollView->setWidget(content);
}

RowPainter *BranchDetailsViewController::terminalPainter(QObject *parent)
{
    // Three equal columns: the model, the number and the state of each terminal under its title.
    constexpr int third = TerminalLayoutWidth / 3;
    // 450/3 = 150, so the three columns start at 0, 150 and 300.
    return new RowPainter({{QStringLiteral("终端型号"), QStringLiteral("terterModel"), 0, third, 2},
                           {QStringLiteral("终端编号"), QStringLiteral("terminalId"), third, third, 2},
                           {QStringLiteral("终端状态"), QStringLiteral("state"), 2 * third, third, 1}},
                          TerminalLayoutWidth, TerminalRowHeight, parent);
}

void BranchDetailsViewController::Changebutton()
{
    performSegue(QStringLiteral("ChangMaterialSegue"), nullptr);
}

void BranchDetailsViewController::prepareForSegue(StoryboardSegue &segue, QObject *)
{
    if (segue.identifier() != QLatin1String("ChangMaterialSegue"))
        return;
    // The property names must be the ones the destination reads; ChangeMaterialViewController
    // builds its form from changeDictory and tempId.
    HandOver::set(segue.destinationViewController(), "changeDictory", m_branchDictory);
    HandOver::set(segue.destinationViewController(), "tempId", m_tempId);
}
