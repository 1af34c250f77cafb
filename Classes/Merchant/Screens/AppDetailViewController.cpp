/*
 * Shows one application record as eight captioned rows inside a scrolling area. buildView reads
 * the dictionary only once, so setAppInfoDic must be called before the view loads; a later call
 * changes no shown field. The rows are sized from the usable screen height at that moment.
 */
#include "AppDetailViewController.h"

#include "DetailCard.h"
#include "MerchantValues.h"
#include "ScreenLook.h"
#include "TabletLayout.h"
#include "TouchScrollArea.h"

AppDetailViewController::AppDetailViewController(QWidget *parent) : ViewController(parent)
{
    setObjectName(QStringLiteral("AppDetailViewController"));
    setTitle(QStringLiteral("应用详情"));
}

void AppDetailViewController::viewDidLoad()
{
    buildView();
}

void AppDetailViewController::buildView()
{
    ScreenLook::fill(this, Qt::white);
    m_backScrollView = new TouchScrollArea(this, QStringLiteral("backScrollView"));
    // Sized to the screen as it is when the view loads; nothing in this class resizes it
    // afterwards.
    m_backScrollView->setGeometry(rect());
    auto *content = new QWidget;
    // Rows sized by the tablet's screen height less its bars and bottom margin.
    const double h = TabletLayout::layoutHeight(height()) - 68;
    // The caption height is a sixteenth and the field height a twelfth of the usable height: with
    // 836 usable pixels they are 52.25 and about 69.7.
    const DetailCard card(h / 16, h / 12, width());
    auto text = [this](const char *key) {
        return MerchantValues::shown(m_appInfoDic, QLatin1String(key));
    };
    m_fields = card.addRows(
        content,
        {{QStringLiteral("应用类型"), text("apptypeName"), QStringLiteral("appTypeTextField")},
         {QStringLiteral("开户行"), text("depositBank"), QStringLiteral("depositBankTextField")},
         {QStringLiteral("开户行分支机构名称"), text("subdepositBank"), QStringLiteral("bankBranchTextField")},
         {QStringLiteral("结算账户名称"), text("settlementaccntName"), QStringLiteral("balanceAccountNameTextField")},
         {QStringLiteral("结算账号"), text("settlementaccntNo"), QStringLiteral("balanceAccountNumberTextField")},
         // As the back end sends it (0.0055 reads "0.0055"): its unit is the back end's.
         {QStringLiteral("境内费率"), text("fixedrate"), QStringLiteral("churchyardRateTextField")},
         {QStringLiteral("境内最低收费金额"), text("leastmoney"), QStringLiteral("churchyardMinChargeTextField")},
         {QStringLiteral("境内最高收费金额"), text("mostmoney"), QStringLiteral("churchyardMaxChargeTextField")}});
    // The content's height is card.below(8, 8), rounded; the area scrolls only when this is taller
    // than the area itself.
    content->resize(width(), qRound(card.below(8, 8)));
    m_backScrollView->setWidget(content);
}
