/*
 * Keeps a painted button at the bottom of a PhotoSection that names the document types after the
 * page in view, and scrolls one page down when tapped. pageInView turns the scroll bar's value
 * into a page index. update reads the section's type list and strips, hides the button when there
 * is nothing below, and otherwise fits the text to the section's width and places the button.
 * Scrolling refreshes the button through the scroll bar's valueChanged signal.
 */
#include "PhotoTypesBelow.h"

#include "PhotoSection.h"
#include "ScreenLook.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

// Height is the button's height and also the padding on each side of its text (2 * Height in the
// width sums); Margin is the gap to the section's sides and bottom.
constexpr int Height = 40;
constexpr int Margin = 12;

} // namespace

PhotoTypesBelow::PhotoTypesBelow(PhotoSection *section) : QObject(section), m_section(section)
{
    m_button = ScreenLook::paintedButton(QString(), {QColor(0, 0, 0, 150), QColor(0, 0, 0, 200), Qt::white, QColor(), 16},
                                         section);
    m_button->setObjectName(QStringLiteral("morePhotoTypes"));
    m_button->hide();
    QScrollBar *bar = section->mainScrollView()->verticalScrollBar();
    connect(m_button, &QPushButton::clicked, this, [this, bar] {
        // Goes to the top of the next page, held at the bar's maximum: with pages 600 high on page
        // 1 the value becomes 1200, or less if the content ends sooner.
        bar->setValue(std::min(bar->maximum(), (pageInView() + 1) * m_section->mainScrollView()->height()));
    });
    connect(bar, &QScrollBar::valueChanged, this, [this] { update(); });
}

QString PhotoTypesBelow::text(const QStringList &names)
{
    return QStringLiteral("下面还有：%1").arg(names.join(QStringLiteral("、")));
}

int PhotoTypesBelow::pageInView() const
{
    const QScrollArea *area = m_section->mainScrollView();
    const int page = area->height();
    // Half a page is added before dividing, so the page rounds to the nearest: with pages 600
    // high, a value of 350 gives (350 + 300) / 600 = 1. A zero height (not laid out yet) gives
    // page 0 instead of dividing by zero.
    return page > 0 ? (area->verticalScrollBar()->value() + page / 2) / page : 0;
}

void PhotoTypesBelow::update()
{
    const QVariantList types = m_section->documentTypeList();
    const qsizetype first = pageInView() + 1;
    // Hidden before buildView has made strips, and on the last type, where first equals the number
    // of types.
    if (m_section->photoViews().isEmpty() || first >= types.size()) {
        m_button->hide();
        return;
    }
    // As wide as its text, within the section, over the bottom of the slots. Only the names that
    // can show are read: a list of thousands of types ends in "…" long before its end.
    const QFontMetrics metrics(m_button->font());
    const QString arrow = QStringLiteral("  ↓");
    const int width = m_section->width();
    // The width left for the text once the margins, the padding and the arrow are taken off; it is
    // held at 0 for a very narrow section.
    const int room = std::max(0, width - 2 * Margin - 2 * Height - metrics.horizontalAdvance(arrow));
    QStringList below;
    int advance = metrics.horizontalAdvance(text({}));
    // Stops as soon as the measured width passes room, so at most one name beyond what fits is
    // read.
    for (qsizetype i = first; i < types.size() && advance <= room; ++i) {
        below << types.at(i).toMap().value(QStringLiteral("documentTypeName")).toString();
        advance += metrics.horizontalAdvance(below.last()) + metrics.horizontalAdvance(QStringLiteral("、"));
    }
    // "、…" marks that the loop stopped before the last type.
    const QString shown = text(below) + (below.size() < types.size() - first ? QStringLiteral("、…") : QString());
    const int w = std::min(width - 2 * Margin, metrics.horizontalAdvance(shown + arrow) + 2 * Height);
    // The text is elided to the width that is left once the padding and the arrow are taken off,
    // so the arrow always stays visible.
    m_button->setText(metrics.elidedText(shown, Qt::ElideRight, w - 2 * Height - metrics.horizontalAdvance(arrow))
                      + arrow);
    // Centred, Margin above the section's bottom edge; raise keeps it above the scroll area, its
    // sibling.
    m_button->setGeometry((width - w) / 2, m_section->height() - Height - Margin, w, Height);
    m_button->show();
    m_button->raise();
}
