/*
 * Checks a laid-out widget tree by walking it depth first from root, recording problems as plain
 * text. visit checks that each visible child stays inside its parent or scroll area and checks
 * label text. It records each control with its frame in the nearest scrolled content and its
 * visible part in root, and it stops descending at controls. checkOverlaps then compares every
 * pair of recorded controls, so problems must run visit before checkOverlaps.
 */
#include "LayoutCheck.h"

#include "DIYSelectField.h"
#include "SegmentedControl.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace LayoutCheck {

namespace {

bool isControl(const QWidget *w)
{
    // Widgets of these types are treated as leaves: the walk does not look inside them.
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QAbstractButton *>(w)
        || qobject_cast<const QLineEdit *>(w) || qobject_cast<const QPlainTextEdit *>(w)
        || qobject_cast<const QTextEdit *>(w) || qobject_cast<const DIYSelectField *>(w)
        || qobject_cast<const SegmentedControl *>(w);
}

QString describe(const QWidget *w)
{
    QString text;
    if (auto *label = qobject_cast<const QLabel *>(w))
        text = label->text();
    else if (auto *button = qobject_cast<const QAbstractButton *>(w))
        text = button->text();
    // Falls back to the class name and adds at most 20 characters of text. An unnamed label "Save"
    // at (10, 20), 80 by 30, reads: QLabel "Save" (10, 20, 80 x 30).
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (!text.isEmpty())
        name += QStringLiteral(" \"%1\"").arg(text.left(20));
    const QRect g = w->geometry();
    return QStringLiteral("%1 (%2, %3, %4 x %5)").arg(name).arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height());
}

// The scroll area whose content w is, or null.
const QScrollArea *scrollAreaOfContent(const QWidget *w)
{
    // Content sits in the viewport, which sits in the area; requiring widget() == w leaves out the
    // viewport's other children.
    const QWidget *viewport = w->parentWidget();
    const QWidget *area = viewport ? viewport->parentWidget() : nullptr;
    auto *scroll = qobject_cast<const QScrollArea *>(area);
    return scroll && scroll->widget() == w ? scroll : nullptr;
}

struct Control
{
    QWidget *widget;
    const QWidget *content; // the nearest scrolled content it lies in, or root
    QRect inContent; // its frame in that content
    QRect shown; // the part of it that shows, in root's coordinates
};

class Walk
{
public:
    explicit Walk(QWidget *root) : m_root(root) { }

    void visit(QWidget *w, const QWidget *content, const QRect &clip)
    {
        const auto children = w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *child : children) {
            // Skips widgets hidden relative to root, separate top-level windows and scroll bars.
            if (!child->isVisibleTo(m_root) || child->isWindow() || qobject_cast<QScrollBar *>(child))
                continue;
            checkInside(child);
            const QRect inRoot(child->mapTo(m_root, QPoint(0, 0)), child->size());
            // The clip narrows with each ancestor, so shown keeps only the part of a control that
            // no enclosing frame cuts off.
            const QRect childClip = clip & inRoot;
            if (isControl(child)) {
                // Empty controls are not compared for overlap, but their text is still checked.
                if (!child->size().isEmpty())
                    m_controls.append(
                        {child, content, QRect(child->mapTo(content, QPoint(0, 0)), child->size()), childClip});
                checkText(child);
                continue;
            }
            // A scroll area's content becomes the reference content for everything beneath it.
            visit(child, scrollAreaOfContent(child) ? child : content, childClip);
        }
    }

    void checkInside(QWidget *child)
    {
        const QWidget *parent = child->parentWidget();
        const QRect frame = child->geometry();
        if (const QScrollArea *area = scrollAreaOfContent(child)) {
            // For scroll content the parent is the viewport, so the size limit is the visible
            // area.
            const QRect viewport = parent->rect();
            // An area without bars that a finger drags (TouchScroll) scrolls all the same.
            const bool dragged = QScroller::hasScroller(area->viewport());
            if (dragged)
                return;
            if (frame.width() > viewport.width() && area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                m_problems
                    << QStringLiteral("%1 is wider than its area, which does not scroll sideways").arg(describe(child));
            if (frame.height() > viewport.height() && area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
                m_problems << QStringLiteral("%1 is taller than its area, which does not scroll").arg(describe(child));
            return;
        }
        // Empty frames are exempt, since they show nothing.
        if (!parent->rect().contains(frame) && !frame.isEmpty())
            m_problems << QStringLiteral("%1 lies outside %2").arg(describe(child), describe(parent));
    }

    void checkText(QWidget *w)
    {
        auto *label = qobject_cast<QLabel *>(w);
        // Only one-line text labels are measured; wrapped labels, empty labels and labels with a
        // pixmap are skipped.
        if (!label || label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull())
            return;
        const QFontMetrics metrics(label->font());
        const QRect area = label->contentsRect();
        // A rich-text caption (a coloured mark before it) shows its text, not its markup.
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        // Flags 0 lay the text out on one line (line breaks excepted), giving the width it needs
        // unwrapped.
        const QSize text
            = metrics.size(0, rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text());
        if (text.width() > area.width() || metrics.height() > area.height())
            m_problems << QStringLiteral("%1 cuts its text (needs %2 x %3)")
                              .arg(describe(w))
                              .arg(text.width())
                              .arg(metrics.height());
    }

    void checkOverlaps()
    {
        for (int i = 0; i < m_controls.size(); ++i) {
            for (int j = i + 1; j < m_controls.size(); ++j) {
                const Control &a = m_controls.at(i);
                const Control &b = m_controls.at(j);
                const bool overlap
                    = a.content == b.content ? a.inContent.intersects(b.inContent) : a.shown.intersects(b.shown);
                if (overlap)
                    m_problems << QStringLiteral("%1 overlaps %2").arg(describe(a.widget), describe(b.widget));
            }
        }
    }

    QStringList problems() const { return m_problems; }

private:
    QWidget *m_root;
    QList<Control> m_controls;
    QStringList m_problems;
};

} // namespace

QStringList problems(QWidget *root)
{
    Walk walk(root);
    // Root is its own content, and its own rectangle is the first clip.
    walk.visit(root, root, root->rect());
    walk.checkOverlaps();
    return walk.problems();
}

} // namespace LayoutCheck
