#include "MerPhotoView.h"

#include "ScreenLook.h"
#include "Theme.h"
#include "Window.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

constexpr int NoteHeight = 120;
constexpr int MoreHeight = 40;
constexpr int MoreMargin = 12;

} // namespace

MerPhotoView *MerPhotoView::merPhotoView(QWidget *parent)
{
    return new MerPhotoView(parent);
}

MerPhotoView::MerPhotoView(QWidget *parent) : PhotoSection(parent)
{
    setObjectName(QStringLiteral("MerPhotoView"));
    const QSize screen
        = Window::exists() ? Window::instance()->size() : QSize(Window::DefaultWidth, Window::DefaultHeight);
    setFrame(QRect(0, Top, screen.width(), screen.height() - Top - Bottom));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Theme::ScreenBackground);
    setPalette(p);

    const QColor clear(0, 0, 0, 0);
    m_note = ScreenLook::paintedButton(QString(), {clear, QColor(0, 0, 0, 20), QColor(120, 120, 120), QColor()}, this);
    m_note->setObjectName(QStringLiteral("photoPageNote"));
    m_note->setFocusPolicy(Qt::NoFocus);
    m_note->hide();
    connect(m_note, &QPushButton::clicked, this, [this] {
        if (m_noteRetries)
            Q_EMIT noteTapped();
    });

    m_more = ScreenLook::paintedButton(QString(), {QColor(0, 0, 0, 150), QColor(0, 0, 0, 200), Qt::white, QColor(), 16},
                                       this);
    m_more->setObjectName(QStringLiteral("morePhotoTypes"));
    m_more->hide();
    connect(m_more, &QPushButton::clicked, this, [this] {
        QScrollBar *bar = mainScrollView()->verticalScrollBar();
        bar->setValue(std::min(bar->maximum(), (pageInView() + 1) * mainScrollView()->height()));
    });
    connect(mainScrollView()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateMoreTypes(); });
}

QString MerPhotoView::moreTypesText(const QStringList &names)
{
    return QStringLiteral("下面还有：%1").arg(names.join(QStringLiteral("、")));
}

void MerPhotoView::buildView()
{
    PhotoSection::buildView();
    updateMoreTypes();
}

int MerPhotoView::pageInView() const
{
    const int page = mainScrollView()->height();
    return page > 0 ? (mainScrollView()->verticalScrollBar()->value() + page / 2) / page : 0;
}

void MerPhotoView::updateMoreTypes()
{
    QStringList below;
    const QVariantList types = documentTypeList();
    for (qsizetype i = pageInView() + 1; i < types.size() && !photoViews().isEmpty(); ++i)
        below << types.at(i).toMap().value(QStringLiteral("documentTypeName")).toString();
    m_more->setVisible(!below.isEmpty());
    if (below.isEmpty())
        return;
    // As wide as its text, within the section (many names end in "…"), over the bottom of the
    // slots.
    const QFontMetrics metrics(m_more->font());
    const QString arrow = QStringLiteral("  ↓");
    const QString text = moreTypesText(below);
    const int w = std::min(width() - 2 * MoreMargin, metrics.horizontalAdvance(text + arrow) + 2 * MoreHeight);
    m_more->setText(metrics.elidedText(text, Qt::ElideRight, w - 2 * MoreHeight - metrics.horizontalAdvance(arrow)) + arrow);
    m_more->setGeometry((width() - w) / 2, height() - MoreHeight - MoreMargin, w, MoreHeight);
    m_more->raise();
}

void MerPhotoView::showNote(const QString &text, bool retry)
{
    m_note->setText(text);
    // Kept enabled either way: a disabled note would be painted as a greyed button.
    m_noteRetries = retry;
    m_note->setCursor(retry ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_note->setGeometry(0, 0, width(), NoteHeight);
    m_note->setVisible(!text.isEmpty());
    m_note->raise();
}

void MerPhotoView::resizeEvent(QResizeEvent *event)
{
    PhotoSection::resizeEvent(event);
    m_note->setGeometry(0, 0, width(), NoteHeight);
    updateMoreTypes();
}
