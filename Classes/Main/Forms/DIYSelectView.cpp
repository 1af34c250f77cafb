/*
 * Shows a pop-up picker: a white panel over a dimmed backdrop, holding either a flat list with
 * check images or, above GroupThreshold entries, a list grouped under initial letters with a
 * touchable letter strip at its right. The constructor and ReloadWithDate store m_dataArr. For
 * long lists, sortWithArray also fills m_firstNamelist and m_nameDict. createShow then rebuilds
 * the panel, table, model and row painter from these. A row click reports an IndexPath to the
 * delegate and hides the view; a press on the backdrop calls OnlyReturn and hides it. A scroller
 * hook remembers a touch that dragged the table, so the click it ends in is dropped.
 */
#include "DIYSelectView.h"

#include "Image.h"
#include "Theme.h"
#include "TouchScroll.h"
#include "hanziInitialLetter.h"

#include <QAbstractListModel>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QScroller>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <array>

namespace {

const QColor HeaderColor(244, 245, 247);
const QColor SeparatorColor(228, 228, 230);
const QColor EmptyTextColor(130, 130, 130);

constexpr int HeaderHeight = 28;
constexpr int TextLeft = 15;
constexpr int TextGap = 8;
constexpr int LongFontSize = 12;
constexpr int NormalFontSize = 15;

// Used as the section for entries whose initial is not A to Z, and as the initial of an empty
// name.
const QString NoLetter = QStringLiteral("#");

// Three cities whose first character the table reads otherwise (厦 sha, 长 zhang, 重 zhong): the
// user looks for them under X and C.
const QString Xiamen = QStringLiteral("厦门");
const QString Changsha = QStringLiteral("长沙");
const QString Chongqing = QStringLiteral("重庆");

using Theme::systemFont;

} // namespace

// The rows the table shows: in a flat list the entries themselves, in a grouped one a header row
// per section followed by that section's entries.
class SelectListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // Every row is an entry in section 0. selectedRow is stored as given, so -1 checks no row.
    void setFlat(const QStringList &entries, int selectedRow)
    {
        beginResetModel();
        m_rows.clear();
        m_headerRows.clear();
        m_grouped = false;
        m_selectedRow = selectedRow;
        m_rows.reserve(entries.size());
        for (const QString &entry : entries)
            m_rows.push_back({entry, 0, false});
        endResetModel();
    }

    // For example, letters {A, C} with two A entries and one C entry give the rows A-header, a1,
    // a2, C-header, c1, and m_headerRows {0, 3}. A letter missing from sections gets a header with
    // no entries.
    void setGrouped(const QStringList &letters, const QHash<QString, QStringList> &sections)
    {
        beginResetModel();
        m_rows.clear();
        m_headerRows.clear();
        m_grouped = true;
        for (int s = 0; s < letters.size(); ++s) {
            m_headerRows.push_back(int(m_rows.size()));
            m_rows.push_back({letters[s], s, true});
            for (const QString &entry : sections.value(letters[s]))
                m_rows.push_back({entry, s, false});
        }
        endResetModel();
    }

    // Moves the check image (flat lists only).
    void setSelectedRow(int row)
    {
        // Grouped lists store the row, but CheckedRole stays false there. The whole range is
        // refreshed because the old checked row is not kept.
        m_selectedRow = row;
        if (!m_grouped && !m_rows.empty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {DIYSelectView::CheckedRole});
    }

    QModelIndex headerIndex(int section) const
    {
        // An out-of-range section yields an invalid index.
        return section >= 0 && section < int(m_headerRows.size()) ? index(m_headerRows[section]) : QModelIndex();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(m_rows.size()))
            return {};
        const Row &row = m_rows[index.row()];
        switch (role) {
        case Qt::DisplayRole:
            return row.text;
        case Qt::FontRole:
            if (row.header)
                return systemFont(NormalFontSize, true);
            // Entries longer than LongEntryLength get the smaller font. The painter tells long
            // rows apart by this pixel size alone, so the two sizes must stay different.
            return systemFont(row.text.size() > DIYSelectView::LongEntryLength ? LongFontSize : NormalFontSize);
        case DIYSelectView::HeaderRole:
            return row.header;
        case DIYSelectView::CheckedRole:
            // Compares the model row with the stored selection; in a flat model, rows and entry
            // indexes are the same.
            return !m_grouped && index.row() == m_selectedRow;
        case DIYSelectView::SectionRole:
            return row.section;
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Headers can be neither pressed nor selected; rowClicked also checks HeaderRole.
        if (!index.isValid() || m_rows[index.row()].header)
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    }

private:
    struct Row
    {
        QString text;
        int section;
        bool header;
    };
    // Rows in display order. m_headerRows holds, per section number, the row of that section's
    // header.
    std::vector<Row> m_rows;
    std::vector<int> m_headerRows;
    bool m_grouped = false;
    int m_selectedRow = 0;
};

namespace {

// Paints the rows: 40-point entries (one line at 15 points, or up to two at 12 for long texts) with
// a check image in flat lists, and the letter headers of grouped lists.
class SelectRowPainter : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool header = index.data(DIYSelectView::HeaderRole).toBool();
        // Headers are HeaderHeight tall and entries RowHeight tall, which is why uniform item
        // sizes are used only for flat lists.
        return QSize(option.rect.width(), header ? HeaderHeight : DIYSelectView::RowHeight);
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        const QRect r = option.rect;
        const QString text = index.data(Qt::DisplayRole).toString();
        const QFont font = index.data(Qt::FontRole).value<QFont>();

        if (index.data(DIYSelectView::HeaderRole).toBool()) {
            painter->fillRect(r, HeaderColor);
            painter->setFont(font);
            painter->setPen(Theme::ActionBlue);
            painter->drawText(r.adjusted(TextLeft, 0, -TextLeft, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
            painter->restore();
            return;
        }

        // A selected or pressed row is shaded grey.
        const bool pressed = option.state & (QStyle::State_Selected | QStyle::State_Sunken);
        painter->fillRect(r, pressed ? Theme::PanelGrey : QColor(Qt::white));

        // The check image's left edge lies 30 points from the table's right edge.
        const int tableWidth = option.widget ? option.widget->width() : r.width();
        int textRight = r.right() - TextLeft;
        if (!m_grouped) {
            // The image is placed from the table widget's width, not the row rect, and centred
            // vertically in the row.
            const QRect imageRect(tableWidth - DIYSelectView::CheckImageRight,
                                  r.top() + (r.height() - DIYSelectView::CheckImageSize) / 2,
                                  DIYSelectView::CheckImageSize, DIYSelectView::CheckImageSize);
            const bool checked = index.data(DIYSelectView::CheckedRole).toBool();
            const QPixmap image = checked ? m_selectImage : m_unselectImage;
            if (!image.isNull()) {
                painter->setRenderHint(QPainter::SmoothPixmapTransform);
                painter->drawPixmap(imageRect, image);
            }
            // Flat rows stop their text TextGap before the image; grouped rows run to TextLeft
            // from the right edge.
            textRight = imageRect.left() - TextGap;
        }

        painter->setPen(QPen(SeparatorColor, 1));
        // The separator starts at the text indent and runs to the row's right end on its bottom
        // pixel.
        painter->drawLine(r.left() + TextLeft, r.bottom(), r.right(), r.bottom());

        painter->setFont(font);
        painter->setPen(Qt::black);
        const QRect textRect(r.left() + TextLeft, r.top(), textRight - r.left() - TextLeft, r.height());
        // Only the long-entry font takes the two-line path; other rows are elided on one line.
        if (font.pixelSize() == LongFontSize)
            drawTwoLines(painter, textRect, text, font);
        else
            painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              QFontMetrics(font).elidedText(text, Qt::ElideRight, textRect.width()));
        painter->restore();
    }

    void setGrouped(bool grouped) { m_grouped = grouped; }

private:
    // Wraps the text onto at most two lines, the second cut short with an ellipsis when the text
    // goes on, and centres them vertically.
    static void drawTwoLines(QPainter *painter, const QRect &rect, const QString &text, const QFont &font)
    {
        QTextLayout layout(text, font);
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(textOption);
        layout.beginLayout();
        QList<QTextLine> lines;
        // At most two lines are laid out; any text beyond them is left unlaid.
        while (lines.size() < 2) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(rect.width());
            lines << line;
        }
        layout.endLayout();
        if (lines.isEmpty())
            return;

        const QFontMetricsF metrics(font);
        const qreal lineHeight = metrics.height();
        // Centres the block of lines vertically. For example, in a 40-point rect with two 15-point
        // lines, the first line starts 5 points down.
        qreal y = rect.top() + (rect.height() - lineHeight * lines.size()) / 2;
        for (int i = 0; i < lines.size(); ++i) {
            const QTextLine &line = lines[i];
            QString lineText = text.mid(line.textStart(), line.textLength());
            // If the text goes on past the last laid line, that line is redrawn as the rest of the
            // text elided to the width.
            if (i == lines.size() - 1 && line.textStart() + line.textLength() < text.size())
                lineText = metrics.elidedText(text.mid(line.textStart()), Qt::ElideRight, rect.width());
            // Text is drawn at the baseline; trimming drops the space left at a wrap.
            painter->drawText(QPointF(rect.left(), y + metrics.ascent()), lineText.trimmed());
            y += lineHeight;
        }
    }

    // Each painter loads its own images; a null image is simply not drawn.
    QPixmap m_selectImage = Image::named(QStringLiteral("select.png"));
    QPixmap m_unselectImage = Image::named(QStringLiteral("unselect.png"));
    bool m_grouped = false;
};

// The table itself; it leaves a margin at its right for the letter strip of a grouped list.
class SelectTableView : public QListView
{
public:
    using QListView::QListView;
    // Shrinks the viewport so rows never run under the letter strip.
    void reserveRight(int width) { setViewportMargins(0, 0, width, 0); }
};

} // namespace

// --- SectionIndexBar ---------------------------------------------------------------------------

SectionIndexBar::SectionIndexBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sectionIndex"));
}

void SectionIndexBar::setTitles(const QStringList &titles)
{
    m_titles = titles;
    update();
}

qreal SectionIndexBar::slotHeight() const
{
    if (m_titles.isEmpty())
        return 0;
    // Each slot is at most 16 high; otherwise the height less 8 is shared out. For example, 300
    // high with 27 titles gives 292/27 ≈ 10.8, while 10 titles give 16.
    return qMin<qreal>(16, qreal(height() - 8) / m_titles.size());
}

qreal SectionIndexBar::top() const
{
    // Centres the slots: 10 slots of 16 in 300 points start at 70.
    return (height() - slotHeight() * m_titles.size()) / 2;
}

QRect SectionIndexBar::titleRect(int i) const
{
    if (i < 0 || i >= m_titles.size())
        return {};
    // An index out of range gives an empty rect.
    return QRectF(0, top() + i * slotHeight(), width(), slotHeight()).toRect();
}

void SectionIndexBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // While a finger is down, a translucent rounded shade marks the strip.
    if (m_pressed) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 22));
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 2, -3, -2), 10, 10);
    }
    const qreal slot = slotHeight();
    // The font is the slot height less 3, kept between 9 and 12: a 16 slot gives 12, and a 10.8
    // slot gives 9.
    painter.setFont(systemFont(int(qBound<qreal>(9, slot - 3, 12)), true));
    painter.setPen(Theme::ActionBlue);
    for (int i = 0; i < m_titles.size(); ++i)
        painter.drawText(QRectF(0, top() + i * slot, width(), slot), Qt::AlignCenter, m_titles[i]);
}

void SectionIndexBar::touchAt(qreal y)
{
    if (m_titles.isEmpty())
        return;
    // Maps y to a slot and clamps it, so touches above or below the titles pick the first or last.
    // For example, top 70, slot 16 and y 100 give (30/16) → 1. A signal goes out only when the
    // slot changes, so moving within one letter does not scroll again.
    const int section = qBound(0, int((y - top()) / slotHeight()), int(m_titles.size()) - 1);
    if (section == m_lastTouched)
        return;
    m_lastTouched = section;
    Q_EMIT sectionTouched(section);
}

void SectionIndexBar::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    // Reset so that the first touch of a gesture always emits, even on the letter touched last
    // time.
    m_lastTouched = -1;
    update();
    touchAt(event->position().y());
}

void SectionIndexBar::mouseMoveEvent(QMouseEvent *event)
{
    // Moves count only between press and release.
    if (m_pressed)
        touchAt(event->position().y());
}

void SectionIndexBar::mouseReleaseEvent(QMouseEvent *)
{
    m_pressed = false;
    update();
}

// --- DIYSelectView -----------------------------------------------------------------------------

DIYSelectView::DIYSelectView(const QStringList &data, const QSize &superSize, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DIYSelectView"));
    // Grouped data must be sorted before createShow reads the letter lists.
    if (data.size() > GroupThreshold)
        sortWithArray(data);
    // A new list checks its first row.
    m_selectedRow = 0;
    m_dataArr = data;
    setGeometry(0, 0, superSize.width(), superSize.height());
    createShow();
    if (parent)
        show();
}

DIYSelectView::~DIYSelectView() = default;

void DIYSelectView::ReloadWithDate(const QStringList &data)
{
    if (data.size() > GroupThreshold)
        sortWithArray(data);
    m_dataArr = data;
    // A reload also resets the check to the first row, whatever was chosen before.
    m_selectedRow = 0;
    createShow();
}

void DIYSelectView::setSelectedRow(int row)
{
    // Any row outside the data, including a negative one, becomes -1, and no row is checked.
    m_selectedRow = row >= 0 && row < m_dataArr.size() ? row : -1;
    if (m_model)
        m_model->setSelectedRow(m_selectedRow);
}

QString DIYSelectView::getFirstNameWithName(const QString &name)
{
    if (name.isEmpty())
        return NoLetter;
    // Any character at or above 0x80 makes the entry non-ASCII.
    bool ascii = true;
    for (const QChar c : name) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    const char16_t first = name.front().unicode();
    // A Latin first letter counts only in an all-ASCII entry: "A区分店" has no pinyin initial.
    const char16_t letter = ascii ? first : char16_t(hanziInitialLetter(first));
    // An ASCII entry starting with a digit or a sign keeps that character, so sortWithArray files
    // it under NoLetter.
    return QString(QChar(letter)).toUpper();
}

void DIYSelectView::sortWithArray(const QStringList &data)
{
    // One bucket per letter A..Z and a last one for everything else; filling them in one pass in
    // array order keeps the owner's order inside every section.
    std::array<QStringList, 27> buckets;
    for (const QString &entry : data) {
        int bucket;
        // These prefixes are matched before the initial-letter lookup and override it.
        if (entry.startsWith(Xiamen)) {
            bucket = 'X' - 'A';
        } else if (entry.startsWith(Changsha) || entry.startsWith(Chongqing)) {
            bucket = 'C' - 'A';
        } else {
            const char16_t initial = getFirstNameWithName(entry).front().unicode();
            // Anything outside A to Z goes to the last bucket, 26.
            bucket = initial >= u'A' && initial <= u'Z' ? initial - u'A' : 26;
        }
        buckets[bucket] << entry;
    }
    m_firstNamelist.clear();
    m_nameDict.clear();
    // Only non-empty buckets become sections, in alphabet order with NoLetter last. For example,
    // "Apple" and "123" give the sections A and #.
    for (int b = 0; b < 27; ++b) {
        if (buckets[b].isEmpty())
            continue;
        const QString letter = b < 26 ? QString(QChar(u'A' + b)) : NoLetter;
        m_firstNamelist << letter;
        m_nameDict.insert(letter, buckets[b]);
    }
}

void DIYSelectView::createShow()
{
    if (m_panel) {
        // Deferred: this may run from inside the old table's own click signal.
        m_panel->hide();
        m_panel->deleteLater();
    }
    // These pointed into the old panel and go with it, so they are cleared before anything new is
    // built.
    m_tableView = nullptr;
    m_model = nullptr;
    m_sectionIndex = nullptr;

    const int n = int(m_dataArr.size());
    // Uses the same test as the constructor and ReloadWithDate, so grouped views always have
    // sorted letter lists.
    m_grouped = n > GroupThreshold;
    // A grouped list takes the full width; a flat one is narrowed by FlatInset. The height is one
    // row per entry, capped at MaxVisibleRows rows, or a single row holding the empty-list label
    // when there are no entries.
    const qreal w = m_grouped ? width() : width() - FlatInset;
    const qreal h = n == 0 ? RowHeight : qMin(n, MaxVisibleRows) * RowHeight;
    m_panelFrame = QRectF(0, 0, w, h);
    m_panelFrame.moveCenter(QRectF(rect()).center());

    auto *panel = new QWidget(this);
    m_panel = panel;
    panel->setObjectName(QStringLiteral("show"));
    panel->setGeometry(m_panelFrame.toRect());
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);

    // An empty list shows a label instead of a table, so m_tableView and m_model stay null.
    if (n == 0) {
        auto *label = new QLabel(QStringLiteral("没有获取到数据"), panel);
        label->setObjectName(QStringLiteral("emptyLabel"));
        label->setGeometry(QRectF(10, 10, w - 20, 20).toRect());
        label->setFont(systemFont(15));
        label->setAlignment(Qt::AlignCenter);
        QPalette labelPalette = label->palette();
        labelPalette.setColor(QPalette::WindowText, EmptyTextColor);
        label->setPalette(labelPalette);
    } else {
        auto *table = new SelectTableView(panel);
        m_tableView = table;
        m_tableView->setObjectName(QStringLiteral("tableView"));
        m_tableView->setGeometry(0, 0, panel->width(), panel->height());
        m_tableView->setFrameShape(QFrame::NoFrame);
        m_tableView->setSelectionMode(QAbstractItemView::SingleSelection);
        m_tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_tableView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        // Grouped rows differ in height between headers and entries, so uniform sizes are used
        // only for flat lists.
        m_tableView->setUniformItemSizes(!m_grouped);
        m_tableView->setFocusPolicy(Qt::NoFocus);
        // A thin indicator instead of a desktop scroll bar; fingers scroll the table directly.
        m_tableView->verticalScrollBar()->setStyleSheet(QStringLiteral(
            "QScrollBar:vertical { width: 4px; background: transparent; margin: 2px 0; }"
            "QScrollBar::handle:vertical { background: rgba(0, 0, 0, 70); border-radius: 2px; min-height: 24px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
        TouchScroll::enable(m_tableView);
        // The finger that dragged the list lifts over a row that it never meant to choose: the
        // table reports that as a click, so a touch that scrolled is remembered until the next.
        m_dragged = false;
        // Pressed clears the flag and Dragging sets it; other states leave it, so it is still set
        // when the clicked signal arrives.
        connect(QScroller::scroller(m_tableView->viewport()), &QScroller::stateChanged, this,
                [this](QScroller::State state) {
                    if (state == QScroller::Pressed)
                        m_dragged = false;
                    else if (state == QScroller::Dragging)
                        m_dragged = true;
                });

        // The model and painter are children of the table and go with the panel on the next
        // rebuild.
        m_model = new SelectListModel(m_tableView);
        auto *rowPainter = new SelectRowPainter(m_tableView);
        rowPainter->setGrouped(m_grouped);
        m_tableView->setItemDelegate(rowPainter);
        if (m_grouped)
            m_model->setGrouped(m_firstNamelist, m_nameDict);
        else
            m_model->setFlat(m_dataArr, m_selectedRow);
        // The model is filled before it is set, so the table never shows it half-built.
        m_tableView->setModel(m_model);
        connect(m_tableView, &QAbstractItemView::clicked, this, &DIYSelectView::rowClicked);

        if (m_grouped) {
            // The strip takes the right margin; the scroll position shows in it, no bar needed.
            m_tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            table->reserveRight(SectionIndexBar::Width);
            m_sectionIndex = new SectionIndexBar(m_tableView);
            // The strip is a child of the table, placed over the reserved right margin at the
            // table's full height.
            m_sectionIndex->setGeometry(m_tableView->width() - SectionIndexBar::Width, 0, SectionIndexBar::Width,
                                        m_tableView->height());
            m_sectionIndex->setTitles(m_firstNamelist);
            connect(m_sectionIndex, &SectionIndexBar::sectionTouched, this, &DIYSelectView::scrollToSection);
        }
    }

    // Border lines on the panel's edges, over the table.
    const int pw = panel->width();
    const int ph = panel->height();
    // Four one-point strips along the panel's edges. Created last, they paint over the table, and
    // they let presses through.
    for (const QRect &line : {QRect(0, 0, pw, 1), QRect(0, ph - 1, pw, 1), QRect(0, 0, 1, ph), QRect(pw - 1, 0, 1, ph)}) {
        auto *border = new QWidget(panel);
        border->setGeometry(line);
        border->setAutoFillBackground(true);
        QPalette borderPalette = border->palette();
        borderPalette.setColor(QPalette::Window, Theme::BorderGrey);
        border->setPalette(borderPalette);
        border->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    panel->show();
}

void DIYSelectView::rowClicked(const QModelIndex &index)
{
    // Header rows never report.
    if (!index.isValid() || index.data(DIYSelectView::HeaderRole).toBool())
        return;
    // The dragged touch is dropped and its selection cleared so no row stays shaded; the list
    // stays open.
    if (m_dragged) {
        m_dragged = false;
        m_tableView->clearSelection();
        return;
    }
    IndexPath indexPath;
    // The second IndexPath value tells a flat click (0) from a grouped one (1). A grouped text not
    // found in m_dataArr leaves indexPath default-built, and the delegate is still called.
    if (!m_grouped) {
        m_selectedRow = index.row();
        indexPath = IndexPath(index.row(), 0);
    } else {
        // The owner knows its entries by their index in its own array; a text given twice is
        // reported at its first place.
        const int found = int(m_dataArr.indexOf(index.data(Qt::DisplayRole).toString()));
        if (found >= 0) {
            m_selectedRow = found;
            indexPath = IndexPath(found, 1);
        }
    }

    // The delegate may delete this view, so it is checked before anything else is touched.
    QPointer<DIYSelectView> self(this);
    if (m_delegate)
        m_delegate->DIYSelectView(this, indexPath);
    if (!self)
        return;
    // The delegate may have reloaded the list, which replaces the model; then the clicked index
    // belongs to the old one and is left alone.
    if (m_model && index.model() == m_model) {
        m_tableView->clearSelection();
        m_model->setSelectedRow(m_selectedRow);
    }
    hide();
}

void DIYSelectView::scrollToSection(int section)
{
    // Brings the section's header to the top of the table.
    if (m_model && m_tableView)
        m_tableView->scrollTo(m_model->headerIndex(section), QAbstractItemView::PositionAtTop);
}

void DIYSelectView::mousePressEvent(QMouseEvent *event)
{
    // Presses inside the panel that the table does not take (its border, an empty list's label)
    // end up here too; only the backdrop closes the list. The panel's edge counts as inside.
    event->accept();
    // Presses on the panel, including its edge, keep the list open.
    if (m_panelFrame.contains(event->position()))
        return;
    QPointer<DIYSelectView> self(this);
    if (m_delegate)
        m_delegate->OnlyReturn();
    if (self)
        hide();
}

void DIYSelectView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Theme::paintDimmedBackdrop(painter, rect());
}

void DIYSelectView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Raising on every show keeps the picker above siblings created after it.
    raise();
}
