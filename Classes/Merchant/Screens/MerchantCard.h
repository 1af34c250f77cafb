#pragma once

#include <QList>
#include <QString>

class CardLayout;
class DIYTextField;
class QLabel;
class QRectF;
class QWidget;

// The read-only cards of the merchant screens: captions over fields the user cannot touch, each
// field a DIYTextField in a light-grey border, placed by a CardLayout inside the card's content.
namespace MerchantCard {

struct Row
{
    QString caption;
    QString value;
    // The field's objectName.
    QString name;
};

// Caption and field k for rows[k]; returns the fields in order.
QList<DIYTextField *> addRows(QWidget *content, const CardLayout &card, const QList<Row> &rows);
// A caption without a field at row k (a list follows it).
QLabel *addCaption(QWidget *content, const CardLayout &card, int k, const QString &text);
// A caption of the same look at frame (a form whose rows do not follow the card's rule).
QLabel *addCaptionAt(QWidget *content, const QRectF &frame, const QString &text);

} // namespace MerchantCard
