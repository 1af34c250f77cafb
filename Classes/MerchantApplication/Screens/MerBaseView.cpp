#include "MerBaseView.h"

#include "AnswerEnvelope.h"
#include "DIYTextField.h"
#include "DatePicker.h"
#include "EndEditing.h"
#include "Formats.h"
#include "Geocoder.h"
#include "Image.h"
#include "LocationManager.h"
#include "MerSectionLook.h"
#include "ProgressHud.h"
#include "SearchDatePicker.h"
#include "Theme.h"
#include "TouchScroll.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

#include <optional>

// The dots under the pages: where the user is, and (a tap on a dot) a way there without a swipe.
class MerBasePageDots : public QWidget
{
public:
    MerBasePageDots(QWidget *parent, std::function<void(int)> tapped) : QWidget(parent), m_tapped(std::move(tapped))
    {
        setObjectName(QStringLiteral("pageDots"));
    }
    void setCurrent(int page)
    {
        if (page != m_current) {
            m_current = page;
            update();
        }
    }
    int current() const { return m_current; }
    QRect dotRect(int page) const
    {
        const int left = (width() - MerBaseView::PageCount * Pitch) / 2;
        return QRect(left + page * Pitch + (Pitch - Dot) / 2, (height() - Dot) / 2, Dot, Dot);
    }

    static constexpr int Pitch = 24;
    static constexpr int Dot = 9;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int page = 0; page < MerBaseView::PageCount; ++page) {
            painter.setBrush(page == m_current ? Theme::ActionBlue : QColor(200, 200, 200));
            painter.drawEllipse(dotRect(page));
        }
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Each dot owns its stretch of the strip.
        const int left = (width() - MerBaseView::PageCount * Pitch) / 2;
        const int x = int(event->position().x()) - left;
        if (x >= 0 && x < MerBaseView::PageCount * Pitch)
            m_tapped(x / Pitch);
    }

private:
    std::function<void(int)> m_tapped;
    int m_current = 0;
};

namespace {

const char *const PageTitles[MerBaseView::PageCount] = {"商户及地址", "联系人", "结算账户", "证照信息"};

// Page geometry: the rows of every section, and the dots under the pages.
using namespace MerSectionLook;
constexpr int DotsHeight = 28;
using BaseFieldKind = CollectFields::Kind;

using Theme::systemFont;

} // namespace

MerBaseView *MerBaseView::merBaseView(QWidget *parent)
{
    auto *view = new MerBaseView(parent);
    view->hide();
    return view;
}

QRect MerBaseView::frameIn(const QSize &formSize)
{
    return MerSectionLook::frameIn(formSize);
}

MerBaseView::MerBaseView(QWidget *parent) : QWidget(parent), m_region(new RegionCascade(this))
{
    setUpSection(this, QStringLiteral("MerBaseView"), parent);

    buildPages();
    layoutPages();
    bindRegion();

    // The section's one overlay: up from the start, while the first lists (and, for a new
    // application, the position) are looked up.
    m_waitHud = new ProgressHud(this);
    m_waitHud->setObjectName(QStringLiteral("waitHud"));
    m_waitHud->setLabelText(QStringLiteral("正在查询位置信息"));
    m_waitHud->show(false);
    m_regionPicker = new RegionFields(
        m_region, m_regionFields, [this] { return parentWidget() ? parentWidget() : static_cast<QWidget *>(this); },
        m_waitHud, this);
}

MerBaseView::~MerBaseView()
{
    // The picker lives on the form's view and writes into this view's fields: it goes with them
    // (the region pop-ups go with their RegionFields).
    delete m_dates;
}

void MerBaseView::buildPages()
{
    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setWidgetResizable(false);
    m_contentView = new QWidget;
    m_contentView->setObjectName(QStringLiteral("contentView"));
    m_scrollView->setWidget(m_contentView);
    TouchScroll::enable(m_scrollView);
    // The pager turns whole pages only: a horizontal wheel (or a touchpad's swipe) turns one, and
    // whatever else moves it (a drag let go halfway, the focus moving to a field on another
    // page) ends on a page.
    m_scrollView->viewport()->installEventFilter(this);
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(0);
    connect(m_settle, &QTimer::timeout, this, &MerBaseView::settleOnPage);
    connect(QScroller::scroller(m_scrollView->viewport()), &QScroller::stateChanged, this,
            [this](QScroller::State state) {
                if (state == QScroller::Inactive)
                    m_settle->start();
            });
    connect(m_scrollView->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        notePage(currentPage());
        if (QScroller::scroller(m_scrollView->viewport())->state() == QScroller::Inactive)
            m_settle->start();
    });

    static const char *const scrollerNames[PageCount] = {"shScrollView", "lxrScrollView", "cwScrollView", "zjScrollView"};
    static const char *const contentNames[PageCount] = {"shScrollViewContent", "lxrScrollViewContent",
                                                        "cwScrollViewContent", "zjScrollViewContent"};
    for (int page = 0; page < PageCount; ++page) {
        auto *scroller = new QScrollArea(m_contentView);
        scroller->setObjectName(QLatin1String(scrollerNames[page]));
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroller->setWidgetResizable(false);
        TouchScroll::enable(scroller);
        auto *content = new QWidget;
        content->setObjectName(QLatin1String(contentNames[page]));
        content->setAutoFillBackground(true);
        content->setPalette(palette());
        // A tap beside the fields closes the keyboard.
        EndEditing::onBackgroundTap(content);

        addHeading(content, QString::fromUtf8(PageTitles[page]));
        auto *hint = new QLabel(QStringLiteral("第 %1 页，共 %2 页 · 左右滑动翻页").arg(page + 1).arg(PageCount), content);
        hint->setObjectName(QStringLiteral("pageHint"));
        hint->setFont(systemFont(14));
        hint->setStyleSheet(QStringLiteral("color: rgb(140, 140, 140);"));
        hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

        m_pageScrollers.append(scroller);
        m_pageContents.append(content);
        m_pageHeights.append(0);
    }

    // The fields' rows, page by page, each below the one before.
    QList<int> nextTop(PageCount, FirstRowTop);
    for (const CollectFields::Field &field : CollectFields::of(CollectSection::Base)) {
        const int page = std::clamp(field.page, 0, PageCount - 1);
        const int top = nextTop[page];
        QWidget *control = addFieldRow(m_pageContents.at(page), field, top, this);
        if (!control)
            continue;
        switch (field.kind) {
        case BaseFieldKind::Text:
            m_inputControls.append(control);
            connect(static_cast<DIYTextField *>(control), &QLineEdit::textChanged, this, &MerBaseView::valuesChanged);
            break;
        case BaseFieldKind::Remark:
            m_remarkText = static_cast<QPlainTextEdit *>(control);
            m_inputControls.append(control);
            connect(m_remarkText, &QPlainTextEdit::textChanged, this, &MerBaseView::valuesChanged);
            break;
        case BaseFieldKind::Region:
            m_regionFields[regionLevel(field)] = static_cast<DIYSelectField *>(control);
            break;
        case BaseFieldKind::Date:
        case BaseFieldKind::Choice:
        case BaseFieldKind::Photos:
            break;
        }
        nextTop[page] = top + rowHeight(field) + RowPitch - FieldHeight;
        m_pageHeights[page] = std::max(m_pageHeights[page], top + rowHeight(field) + BottomMargin);
    }

    for (int page = 0; page < PageCount; ++page)
        m_pageScrollers.at(page)->setWidget(m_pageContents.at(page));

    m_pageDots = new MerBasePageDots(this, [this](int page) { showPage(page); });
}

void MerBaseView::layoutPages()
{
    const int w = width();
    const int h = height();
    m_scrollView->setGeometry(0, 0, w, h);
    m_contentView->resize(PageCount * w, h);
    // The pager snaps from page to page and never moves vertically.
    if (QScroller *scroller = QScroller::scroller(m_scrollView->viewport())) {
        QList<qreal> snaps;
        for (int page = 0; page < PageCount; ++page)
            snaps.append(page * w);
        scroller->setSnapPositionsX(snaps);
    }
    const int fieldWidth = MerSectionLook::fieldWidth(w);
    for (int page = 0; page < PageCount; ++page) {
        QScrollArea *scroller = m_pageScrollers.at(page);
        scroller->setGeometry(page * w, 0, w, h);
        QWidget *content = m_pageContents.at(page);
        // A page taller than the section scrolls; a shorter one fills it and does not. Beside a
        // scrolling page's bar the content is only as wide as the view the bar leaves: wider, it
        // would move sideways under a drag meant to turn the page.
        const bool scrolls = m_pageHeights.at(page) > h;
        QScrollBar *bar = scroller->verticalScrollBar();
        const int barWidth = scrolls && !scroller->style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar)
            ? scroller->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar)
            : 0;
        content->resize(w - barWidth, std::max(h, m_pageHeights.at(page)));
        for (QWidget *child : content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->objectName() == QLatin1String("pageHint")) {
                child->setGeometry(FieldX, HeadingTop, fieldWidth, HeadingHeight);
                continue;
            }
            const QVariant top = child->property("rowTop");
            if (!top.isValid())
                continue;
            const QRect frame(FieldX, top.toInt(), fieldWidth,
                              child == m_remarkText ? MerSectionLook::RemarkHeight : FieldHeight);
            if (auto *select = qobject_cast<DIYSelectField *>(child))
                select->setFrame(frame);
            else
                child->setGeometry(frame);
        }
    }
    m_pageDots->setGeometry(0, h - DotsHeight, w, DotsHeight);
    m_pageDots->raise();
    if (m_waitHud)
        m_waitHud->raise();
}

void MerBaseView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int page = m_pageDots ? m_pageDots->current() : 0;
    layoutPages();
    showPage(page);
}

int MerBaseView::currentPage() const
{
    const int w = std::max(1, width());
    return std::clamp((m_scrollView->horizontalScrollBar()->value() + w / 2) / w, 0, PageCount - 1);
}

void MerBaseView::showPage(int page)
{
    page = std::clamp(page, 0, PageCount - 1);
    m_scrollView->horizontalScrollBar()->setValue(page * width());
    notePage(page);
}

void MerBaseView::notePage(int page)
{
    m_pageDots->setCurrent(page);
    if (page == m_page)
        return;
    m_page = page;
    Q_EMIT pageChanged(page);
}

bool MerBaseView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel || watched != m_scrollView->viewport())
        return QWidget::eventFilter(watched, event);
    // Reaches the pager when the page under the pointer did not take it. Sideways, it turns one
    // page per notch (a touchpad's swipe, many small steps, turns one page per swipe); up and
    // down it has nothing to move.
    const auto *wheel = static_cast<QWheelEvent *>(event);
    const QPoint delta = wheel->angleDelta();
    if (std::abs(delta.x()) > std::abs(delta.y())) {
        if (!m_wheelQuiet.isValid() || m_wheelQuiet.elapsed() > WheelPauseMs || wheel->phase() == Qt::ScrollBegin) {
            m_wheelTravel = 0;
            m_wheelTurned = false;
        }
        m_wheelQuiet.start();
        m_wheelTravel += delta.x();
        if (std::abs(m_wheelTravel) >= WheelNotch && !m_wheelTurned) {
            m_wheelTurned = true;
            showPage(currentPage() + (m_wheelTravel < 0 ? 1 : -1));
        }
        if (wheel->phase() == Qt::ScrollEnd || wheel->phase() == Qt::NoScrollPhase) {
            m_wheelTravel = 0;
            m_wheelTurned = false;
        }
    }
    return true;
}

void MerBaseView::settleOnPage()
{
    if (QScroller::scroller(m_scrollView->viewport())->state() != QScroller::Inactive)
        return;
    const int w = std::max(1, width());
    const int x = m_scrollView->horizontalScrollBar()->value();
    if (x % w == 0)
        return;
    // The page of the field in focus, when the focus moved the pager; the nearest page otherwise.
    int page = currentPage();
    for (int p = 0; p < PageCount; ++p)
        if (QApplication::focusWidget() && m_pageContents.at(p)->isAncestorOf(QApplication::focusWidget()))
            page = p;
    showPage(page);
}

DIYTextField *MerBaseView::textField(const QString &objectName) const
{
    for (QWidget *control : m_inputControls)
        if (control->objectName() == objectName)
            return qobject_cast<DIYTextField *>(control);
    return nullptr;
}

DIYSelectField *MerBaseView::selectField(const QString &objectName) const
{
    return findChild<DIYSelectField *>(objectName);
}

int MerBaseView::regionLevel(const CollectFields::Field &field)
{
    // The region fields' tags are 100, 200 and 300: province, city, county.
    return std::clamp(field.tag / 100 - 1, 0, int(RegionCascade::LevelCount) - 1);
}

QVariantMap MerBaseView::values() const
{
    QVariantMap values;
    for (const CollectFields::Field &field : CollectFields::of(CollectSection::Base)) {
        values.insert(field.key, shownText(findChild<QWidget *>(field.control)));
        if (field.kind == BaseFieldKind::Region)
            values.insert(field.codeKey, m_region->choice(RegionCascade::Level(regionLevel(field))).code);
    }
    return values;
}

void MerBaseView::setValues(const QVariantMap &values)
{
    std::array<std::optional<RegionCascade::Entry>, RegionCascade::LevelCount> regions;
    for (const CollectFields::Field &field : CollectFields::of(CollectSection::Base)) {
        const QString text = AnswerEnvelope::textOf(values.value(field.key));
        if (field.kind != BaseFieldKind::Region) {
            showText(findChild<QWidget *>(field.control), text);
        } else if (values.contains(field.codeKey)) {
            regions[regionLevel(field)] = RegionCascade::Entry {text, AnswerEnvelope::textOf(values.value(field.codeKey))};
        }
    }
    // The codes of the lower levels first: the province code may load the lists, which go on
    // with the codes held.
    for (int level = RegionCascade::LevelCount - 1; level > RegionCascade::Province; --level)
        if (regions[level])
            m_region->setChoice(RegionCascade::Level(level), *regions[level]);
    if (const std::optional<RegionCascade::Entry> &province = regions[RegionCascade::Province]) {
        // The lists follow a province code held anew; the same one again (a refill with what
        // the section shows) loads nothing.
        if (!province->code.isEmpty() && province->code == provinceId()) {
            m_region->setChoice(RegionCascade::Province, *province);
        } else {
            m_region->setChoice(RegionCascade::Province, {province->name, provinceId()});
            setProvinceId(province->code);
        }
    }
}

void MerBaseView::selectedDIYSelectField(DIYSelectField *field)
{
    if (m_regionPicker->open(field))
        return;
    openDatePicker(field);
}

void MerBaseView::openDatePicker(DIYSelectField *field)
{
    // The kit's picker over the form's view, made with the first opening: the view is in place
    // by then. It opens at the field's date (today when the field holds none) and changes the
    // field only on "确定": a touch beside it leaves what the field holds.
    if (!m_dates)
        m_dates = new SearchDatePicker(parentWidget() ? parentWidget() : this, QStringLiteral("background"),
                                       SearchDatePicker::halfGrey(), SearchDatePicker::CoverTouch::Cancels);
    QPointer<DIYSelectField> chosenField = field;
    const QDate shown = QDate::fromString(field->title(), Formats::Day);
    const QPointer<MerBaseView> self(this);
    m_dates->open(QStringLiteral("datePicker"), field->tag() + 1, shown, [self, chosenField](const QDate &date) {
        if (!chosenField)
            return;
        chosenField->setTitle(Formats::day(date));
        if (self)
            Q_EMIT self->valuesChanged();
    });
}

DatePicker *MerBaseView::datePicker() const
{
    DatePicker *picker = m_dates ? m_dates->picker(QStringLiteral("datePicker")) : nullptr;
    return picker && !picker->isHidden() ? picker : nullptr;
}

void MerBaseView::backgroudTap()
{
    EndEditing::endEditing(this);
}
