#include "TaskScreens.h"

#include "AnswerEnvelope.h"
#include "ExitToLogin.h"
#include "LocationManager.h"
#include "NavigationController.h"
#include "ProgressHud.h"
#include "ScreenRequest.h"
#include "Theme.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QTimer>

#include <memory>

namespace TaskScreens {

void fill(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    widget->setPalette(p);
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel *detailLabel(const QString &text, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-size: 17px; color: rgb(60, 60, 60);"));
    return label;
}

QPlainTextEdit *detailValueView(const QString &name, QWidget *parent)
{
    auto *value = new QPlainTextEdit(parent);
    value->setObjectName(name);
    value->setReadOnly(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setFocusPolicy(Qt::NoFocus);
    value->setStyleSheet(QStringLiteral("QPlainTextEdit { background: white; border: 1px solid rgb(200, 200, 200);"
                                        " color: rgb(120, 120, 120); font-size: 17px; }"));
    value->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return value;
}

QPushButton *actionButton(const QString &title, QWidget *parent, int pixelSize)
{
    auto *button = new QPushButton(title, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; font-size: %2px; }"
                                         "QPushButton:pressed { background: #4063a8; }")
                              .arg(Theme::ActionBlue.name())
                              .arg(pixelSize));
    return button;
}

QScrollArea *touchScrollArea(QWidget *parent, const QString &name)
{
    auto *area = new QScrollArea(parent);
    area->setObjectName(name);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(false);
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    QScroller::grabGesture(area->viewport(), QScroller::TouchGesture);
    return area;
}

LocationManager *siteLocation(QObject *owner, PositionFix onFix)
{
    auto *manager = new LocationManager(owner);
    manager->requestWhenInUseAuthorization();
    manager->setDesiredAccuracy(LocationManager::AccuracyBest);
    manager->setDistanceFilter(50);
    QObject::connect(manager, &LocationManager::didUpdateToLocation, owner,
                     [manager, onFix = std::move(onFix)](const QGeoPositionInfo &newLocation,
                                                         const QGeoPositionInfo &oldLocation) {
                         onFix(manager, newLocation, oldLocation);
                     });
    return manager;
}

QVariantList listRows(const AnswerEnvelope &answer)
{
    QVariantList rows;
    const QJsonArray list = answer.list(QStringLiteral("taskList"));
    rows.reserve(list.size());
    for (const QJsonValue &row : list)
        rows << AnswerEnvelope::replacingNulls(row.toObject().toVariantMap());
    return rows;
}

void showRefusals(ScreenRequest &request, ViewController *screen, ProgressHud *hud, const QString &textKey)
{
    request.handlesExpired = false;
    request.statusInfoKey = textKey;
    // The request road calls these only while the screen lives; its overlay may have gone.
    const auto overlay = std::make_shared<QPointer<ProgressHud>>(hud);
    request.onOtherStatus = [screen, overlay, textKey](const AnswerEnvelope &answer) {
        if (answer.expired())
            ::exitToLogin(screen);
        showOverlayText(*overlay, answer.statusInfo(textKey), AnswerDelay);
    };
    request.onFailure = [overlay](const QString &) {
        showOverlayText(*overlay, QStringLiteral("请求出错"), FailureDelay);
    };
}

void popAfter(ViewController *screen, int delayMs)
{
    const ViewController::KeepAlive hold = screen->keepAlive();
    QTimer::singleShot(delayMs, screen, [screen, hold] {
        NavigationController *navigation = screen->navigationController();
        if (navigation && navigation->topViewController() == screen)
            navigation->popViewController(true);
    });
}

void acceptListWithoutStatus(ScreenRequest &request, const QString &listKey)
{
    request.listWithoutStatus = listKey;
}

} // namespace TaskScreens
