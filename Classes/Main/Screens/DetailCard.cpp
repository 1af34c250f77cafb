#include "DetailCard.h"

#include "ScreenLook.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace DetailCard {

QLabel *label(const QString &text, QWidget *parent)
{
    QLabel *label = ScreenLook::plainLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-size: 17px; color: rgb(60, 60, 60);"));
    return label;
}

QPlainTextEdit *valueView(const QString &name, QWidget *parent)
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

} // namespace DetailCard
