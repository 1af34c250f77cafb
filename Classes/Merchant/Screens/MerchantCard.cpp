/*
 * Builds the read-only cards of the merchant screens. Each row gets a caption at the CardLayout's
 * caption frame and a DIYTextField at its field frame. Captions and fields share one pixel size
 * but use two greys. addRows goes through addCaption, and addCaption places its label through
 * addCaptionAt, so every caption has the same look whether or not it follows the card's rows.
 */
#include "MerchantCard.h"

#include "CardLayout.h"
#include "DIYTextField.h"
#include "ScreenLook.h"

#include <QLabel>

namespace MerchantCard {

namespace {

const QColor CaptionColor {60, 60, 60};
const QColor ValueColor {110, 110, 110};
constexpr int PixelSize = 17;

} // namespace

QLabel *addCaptionAt(QWidget *content, const QRectF &frame, const QString &text)
{
    QLabel *label = ScreenLook::plainLabel(text, content);
    ScreenLook::setTextLook(label, CaptionColor, PixelSize);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setGeometry(frame.toRect());
    return label;
}

QLabel *addCaption(QWidget *content, const CardLayout &card, int k, const QString &text)
{
    return addCaptionAt(content, card.caption(k), text);
}

QList<DIYTextField *> addRows(QWidget *content, const CardLayout &card, const QList<Row> &rows)
{
    QList<DIYTextField *> fields;
    for (int k = 0; k < rows.size(); ++k) {
        const Row &row = rows.at(k);
        addCaption(content, card, k, row.caption);
        auto *field = new DIYTextField(card.field(k).toRect(), content);
        field->setObjectName(row.name);
        field->setText(row.value);
        // The cursor goes to the start so that a value longer than the field shows its beginning,
        // not its end.
        field->setCursorPosition(0);
        field->setReadOnly(true);
        // Shown, not edited: a touch neither focuses it nor brings up a keyboard.
        field->setFocusPolicy(Qt::NoFocus);
        // The field ignores mouse events, so a touch reaches the widget beneath it, such as the
        // scroll area that drags the card.
        field->setAttribute(Qt::WA_TransparentForMouseEvents);
        ScreenLook::setTextLook(field, ValueColor, PixelSize);
        fields << field;
    }
    return fields;
}

} // namespace MerchantCard
