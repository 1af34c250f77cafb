#pragma once

#include "IndexPath.h"

#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

class DIYSelectView;
class QLabel;
class QListView;
class SelectListModel;

// Receives the choice of a DIYSelectView. Both operations are called unconditionally, so every
// owner implements both.
//
// The first operation carries the list's class name: inside a class that implements it, that name
// means the member function, so write the list type there as ::DIYSelectView.
class DIYSelectViewDelegate
{
public:
    virtual ~DIYSelectViewDelegate() = default;
    // An entry was chosen: indexPath.row is its index in the list's dataArr() (for a grouped list
    // the first index holding the same text); section is 0 in a flat list and 1 in a grouped one.
    // Called before the list hides.
    virtual void DIYSelectView(::DIYSelectView *selectView, const IndexPath &indexPath) = 0;
    // The list was closed by a touch on the backdrop, without a choice.
    virtual void OnlyReturn() = 0;
};

// The letter strip at the side of a grouped list: touching or dragging over a letter jumps to
// its section.
class SectionIndexBar : public QWidget
{
    Q_OBJECT

public:
    explicit SectionIndexBar(QWidget *parent = nullptr);

    QStringList titles() const { return m_titles; }
    void setTitles(const QStringList &titles);
    // Where title i is drawn (and can be touched), in the strip.
    QRect titleRect(int i) const;

    static constexpr int Width = 26;

Q_SIGNALS:
    void sectionTouched(int section);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qreal slotHeight() const;
    qreal top() const;
    void touchAt(qreal y);

    QStringList m_titles;
    bool m_pressed = false;
    int m_lastTouched = -1;
};

// The pop-up list from which the user picks one text out of many. It covers the area it is given
// with a dimmed backdrop and shows a bordered panel in the middle. Up to 20 entries are a plain
// list with a check image on the current choice; 21 or more are grouped by the first letter of
// their pinyin, A to Z, then "#" for entries that begin with anything else, with a letter strip at
// the side. The owner's order is kept within each section.
//
// A choice is reported to the delegate by its index in dataArr(), then the list hides; a touch on
// the backdrop hides it and calls OnlyReturn(). The list stays alive (hidden) for the owner to
// show() again, or to ReloadWithDate() with new entries.
class DIYSelectView : public QWidget
{
    Q_OBJECT

public:
    // Covers (0, 0, superSize) of parent (the owner's main view), visible, the first entry checked.
    DIYSelectView(const QStringList &data, const QSize &superSize, QWidget *parent = nullptr);
    ~DIYSelectView() override;

    // Replaces the entries, regroups them from 21 on, checks the first entry again and rebuilds
    // the panel. Whether the list is hidden does not change.
    void ReloadWithDate(const QStringList &data);

    // The upper-case initial by which an entry is grouped: the first character of an all-ASCII
    // entry, else the pinyin letter of its first character ("#" when that is not a Chinese
    // character). "#" for an empty entry.
    static QString getFirstNameWithName(const QString &name);

    // Builds firstNamelist() and nameDict() from the entries.
    void sortWithArray(const QStringList &data);

    // Builds the panel for the current dataArr(), replacing any panel there was.
    void createShow();

    QListView *tableView() const { return m_tableView; }
    QWidget *panel() const { return m_panel; }
    // The panel's exact frame in the list (the widget sits there rounded to whole points).
    QRectF panelFrame() const { return m_panelFrame; }
    // The letter strip of a grouped list; null for a flat or empty one.
    SectionIndexBar *sectionIndex() const { return m_sectionIndex; }

    QStringList dataArr() const { return m_dataArr; }
    void setDataArr(const QStringList &data) { m_dataArr = data; }

    // Not owned; must outlive the list or be reset.
    DIYSelectViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(DIYSelectViewDelegate *delegate) { m_delegate = delegate; }

    // Index in dataArr() of the checked entry; -1 for none (an owner whose field shows no choice
    // yet). Flat lists show the check.
    int selectedRow() const { return m_selectedRow; }
    void setSelectedRow(int row);
    bool isGrouped() const { return m_grouped; }

    // The section letters in order (A to Z, then "#") and the entries of each, in dataArr order.
    // Kept from the last grouping.
    QStringList firstNamelist() const { return m_firstNamelist; }
    QHash<QString, QStringList> nameDict() const { return m_nameDict; }

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // What the table's model answers besides the text and font of a row.
    enum Role {
        HeaderRole = Qt::UserRole + 1, // bool: a section's letter row (grouped lists)
        CheckedRole,                   // bool: the row shows "select.png" (flat lists)
        SectionRole,                   // int: the row's section
    };

    static constexpr int GroupThreshold = 20; // more entries than this are grouped
    static constexpr int RowHeight = 40;
    static constexpr int MaxVisibleRows = 8;
    static constexpr int FlatInset = 50;      // a flat panel is this much narrower than the list
    static constexpr int LongEntryLength = 12;
    static constexpr int CheckImageSize = 25;
    static constexpr int CheckImageRight = 30; // check image's left edge, from the table's right edge

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rowClicked(const QModelIndex &index);
    void scrollToSection(int section);

    QStringList m_dataArr;
    DIYSelectViewDelegate *m_delegate = nullptr;
    int m_selectedRow = 0;
    bool m_grouped = false;
    QStringList m_firstNamelist;
    QHash<QString, QStringList> m_nameDict;
    QPointer<QWidget> m_panel;
    QRectF m_panelFrame;
    QListView *m_tableView = nullptr;
    SelectListModel *m_model = nullptr;
    SectionIndexBar *m_sectionIndex = nullptr;
    // The current touch scrolled the table (its lift is no choice).
    bool m_dragged = false;
    int m_tag = 0;
};
